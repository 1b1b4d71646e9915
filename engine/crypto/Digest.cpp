/*
 * Computes digests and HMACs through OpenSSL and compares byte strings in constant time. The
 * one-shot functions share a helper, while the MD5 hex function keeps a context per thread. The
 * incremental SHA-1 sets up its context at the first use of each message, so finishing or
 * resetting only has to clear flags. Library failures are logged and give an empty string.
 */
#include "engine/crypto/Digest.h"

#include <openssl/crypto.h>
#include <openssl/hmac.h>

#include "engine/crypto/Hex.h"
#include "engine/crypto/OpenSslUtil.h"

namespace engine::crypto {
namespace {

// size must equal the digest length of md, because OpenSSL writes that many bytes into out without
// knowing its capacity.
std::string OneShot(const EVP_MD* md, std::string_view data, size_t size, const char* op) {
  std::string out(size, '\0');
  unsigned int n = 0;
  if (md == nullptr ||
      EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &n, md, nullptr) != 1) {
    detail::LogOpenSslError(op);
    return {};
  }
  return out;
}

}  // namespace

std::string Md5Digest(std::string_view data) { return OneShot(detail::Md5(), data, kMd5Size, "Md5"); }
std::string Sha1Digest(std::string_view data) { return OneShot(detail::Sha1(), data, kSha1Size, "Sha1"); }
std::string Sha256Digest(std::string_view data) { return OneShot(detail::Sha256(), data, kSha256Size, "Sha256"); }

std::string Md5Hex(std::string_view data) {
  // One context per thread, set up again for each digest without another allocation.
  thread_local detail::MdCtxPtr ctx;
  // Tells whether ctx already has MD5 set; a null type then makes the init call reuse it instead
  // of looking it up again.
  thread_local bool ready = false;
  if (!ctx) {
    ctx.reset(EVP_MD_CTX_new());
    ready = false;
  }
  unsigned char digest[kMd5Size];
  unsigned int n = 0;
  if (!ctx || EVP_DigestInit_ex2(ctx.get(), ready ? nullptr : detail::Md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 || EVP_DigestFinal_ex(ctx.get(), digest, &n) != 1) {
    detail::LogOpenSslError("Md5");
    // Dropping the context makes the next call create a new one and clear ready, so a failed state
    // isn't carried over.
    ctx.reset();
    return {};
  }
  ready = true;
  return HexEncode(std::string_view(reinterpret_cast<const char*>(digest), n));
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  std::string out(kSha256Size, '\0');
  unsigned int n = 0;
  // A zero-length key still needs a non-null pointer.
  static const unsigned char empty = 0;
  const unsigned char* k = key.empty() ? &empty : detail::U8(key);
  if (HMAC(detail::Sha256(), k, static_cast<int>(key.size()), detail::U8(data), data.size(),
           reinterpret_cast<unsigned char*>(out.data()), &n) == nullptr) {
    detail::LogOpenSslError("HmacSha256");
    return {};
  }
  return out;
}

// started means a message is open, and failed stays set until Final or Reset, so one error voids
// the whole message and is logged once.
struct Sha1::Impl {
  detail::MdCtxPtr ctx{EVP_MD_CTX_new()};
  bool started = false;
  bool failed = false;

  void Start() {
    if (started) return;
    started = true;
    failed = !ctx || EVP_DigestInit_ex2(ctx.get(), detail::Sha1(), nullptr) != 1;
    if (failed) detail::LogOpenSslError("Sha1");
  }
};

Sha1::Sha1() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type, as unique_ptr needs in order to delete it.
Sha1::~Sha1() = default;
Sha1::Sha1(Sha1&&) noexcept = default;
Sha1& Sha1::operator=(Sha1&&) noexcept = default;

void Sha1::Update(std::string_view data) {
  impl_->Start();
  if (impl_->failed) return;
  if (EVP_DigestUpdate(impl_->ctx.get(), data.data(), data.size()) != 1) {
    impl_->failed = true;
    detail::LogOpenSslError("Sha1");
  }
}

std::string Sha1::Final() {
  // Opens a message if Update wasn't called, so the result is then the digest of empty input.
  impl_->Start();
  std::string out(kSha1Size, '\0');
  unsigned int n = 0;
  bool ok =
      !impl_->failed && EVP_DigestFinal_ex(impl_->ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n) == 1;
  if (!ok && !impl_->failed) detail::LogOpenSslError("Sha1");
  // Clearing the flags is enough to begin again, since the next Start sets the context up anew.
  impl_->started = false;
  impl_->failed = false;
  return ok ? out : std::string();
}

void Sha1::Reset() {
  impl_->started = false;
  impl_->failed = false;
}

// Different lengths return at once, so the running time can reveal the length but not where the
// contents differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine::crypto
