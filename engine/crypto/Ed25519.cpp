/*
 * Creates Ed25519 keys, derives public keys, and signs and verifies messages, with keys and
 * signatures passed as raw bytes. Each call builds its own OpenSSL key object and frees it on
 * return, so nothing is shared between calls. Problems with a private key or with signing are
 * logged, whereas verification answers false without a log line.
 */
#include "engine/crypto/Ed25519.h"

#include <openssl/err.h>

#include "engine/base/Debug.h"
#include "engine/crypto/OpenSslUtil.h"

namespace engine::crypto {
namespace {

// Returns null after logging, so callers only need to test the pointer and don't log again.
detail::PkeyPtr PrivateKey(std::string_view raw) {
  if (raw.size() != kEd25519KeySize) {
    Debug::LogError("crypto->Ed25519: private key must be 32 bytes, got " + std::to_string(raw.size()));
    return nullptr;
  }
  detail::PkeyPtr key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, detail::U8(raw), raw.size()));
  if (!key) detail::LogOpenSslError("Ed25519");
  return key;
}

std::optional<std::string> RawPublic(EVP_PKEY* key) {
  std::string out(kEd25519KeySize, '\0');
  size_t n = out.size();
  if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(out.data()), &n) != 1) {
    detail::LogOpenSslError("Ed25519");
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Ed25519KeyPair> Ed25519GenerateKeyPair() {
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EVP_PKEY* raw = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1) {
    detail::LogOpenSslError("Ed25519GenerateKeyPair");
    return std::nullopt;
  }
  // Takes ownership straight away, so the early returns below free the key.
  detail::PkeyPtr key(raw);
  Ed25519KeyPair pair;
  pair.privateKey.resize(kEd25519KeySize);
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  size_t n = kEd25519KeySize;
  if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char*>(pair.privateKey.data()), &n) != 1) {
    detail::LogOpenSslError("Ed25519GenerateKeyPair");
    return std::nullopt;
  }
  auto pub = RawPublic(key.get());
  if (!pub) return std::nullopt;
  pair.publicKey = std::move(*pub);
  return pair;
}

// The public key follows from the private one, so a caller that stores only the private key can
// recover it here.
std::optional<std::string> Ed25519PublicKey(std::string_view privateKey) {
  auto key = PrivateKey(privateKey);
  if (!key) return std::nullopt;
  return RawPublic(key.get());
}

std::optional<std::string> Ed25519Sign(std::string_view privateKey, std::string_view message) {
  auto key = PrivateKey(privateKey);
  if (!key) return std::nullopt;
  detail::MdCtxPtr ctx(EVP_MD_CTX_new());
  std::string sig(kEd25519SignatureSize, '\0');
  size_t n = sig.size();
  // The digest name is null because Ed25519 does its own hashing. It also needs the whole message
  // in a single EVP_DigestSign call, so there is no incremental update.
  if (!ctx || EVP_DigestSignInit_ex(ctx.get(), nullptr, nullptr, nullptr, nullptr, key.get(), nullptr) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &n, detail::U8(message),
                     message.size()) != 1) {
    detail::LogOpenSslError("Ed25519Sign");
    return std::nullopt;
  }
  sig.resize(n);
  return sig;
}

bool Ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature) {
  // Wrong sizes count as a failed verification, not as misuse, so they aren't logged.
  if (publicKey.size() != kEd25519KeySize || signature.size() != kEd25519SignatureSize) return false;
  detail::PkeyPtr key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, detail::U8(publicKey), publicKey.size()));
  detail::MdCtxPtr ctx(EVP_MD_CTX_new());
  // The chain stops at the first failure, so a key that OpenSSL rejects never reaches the verify
  // calls. Only a return of exactly 1 counts as valid, as errors can be negative.
  bool ok =
      key && ctx && EVP_DigestVerifyInit_ex(ctx.get(), nullptr, nullptr, nullptr, nullptr, key.get(), nullptr) == 1 &&
      EVP_DigestVerify(ctx.get(), detail::U8(signature), signature.size(), detail::U8(message), message.size()) == 1;
  // A rejected key or signature can leave entries in the thread's error queue; clearing them keeps
  // them out of later logs.
  ERR_clear_error();
  return ok;
}

}  // namespace engine::crypto
