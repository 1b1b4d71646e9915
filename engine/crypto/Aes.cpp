/*
 * Encrypts and decrypts strings with AES through OpenSSL's EVP interface. The ECB and CBC
 * functions all go through BlockInto, which checks key, IV and input length, then runs a context
 * kept per thread. GCM calls make their own context, feed the additional data first and the text
 * second, and finish with the tag. Misuse and library errors are logged, while bad padding or a
 * tag mismatch just gives an empty result.
 */
#include "engine/crypto/Aes.h"

#include <openssl/err.h>

#include <algorithm>
#include <string>

#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/OpenSslUtil.h"

namespace engine::crypto {
namespace {

using detail::AesKind;
using detail::U8;

constexpr size_t kBlock = 16;
// 2^30 fits in an int and is a multiple of the 16-byte block, so longer inputs are fed in
// whole-block pieces.
constexpr size_t kChunk = size_t{1} << 30;  // EVP lengths are int

const EVP_CIPHER* CipherFor(AesKind kind, std::string_view key, const char* op) {
  const EVP_CIPHER* c = detail::AesCipher(kind, key.size());
  if (c == nullptr)
    Debug::LogError(std::string("crypto->") + op + ": AES key must be 16, 24 or 32 bytes, got " +
                    std::to_string(key.size()));
  return c;
}

// Feeds input through an initialised context into out starting at *written.
bool Update(EVP_CIPHER_CTX* ctx, std::string_view input, unsigned char* out, size_t* written) {
  // An empty input skips the loop, so its pointer, which may be null, isn't passed on. *written
  // grows by what OpenSSL reports, which can be less than the input while a block is being held
  // back.
  size_t pos = 0;
  while (pos < input.size()) {
    size_t n = std::min(kChunk, input.size() - pos);
    int outl = 0;
    if (EVP_CipherUpdate(ctx, out + *written, &outl, U8(input) + pos, static_cast<int>(n)) != 1) return false;
    *written += static_cast<size_t>(outl);
    pos += n;
  }
  return true;
}
// The string must already be resized to hold the output; this overload writes into it and doesn't
// grow it.
bool Update(EVP_CIPHER_CTX* ctx, std::string_view input, std::string& out, size_t* written) {
  return Update(ctx, input, reinterpret_cast<unsigned char*>(out.data()), written);
}

// One context per thread for the block modes: made once, set up again with each call's key and
// IV (the cipher is only handed over when it changes), so a small message costs no allocation.
struct ThreadContext {
  detail::CipherCtxPtr ctx;
  const EVP_CIPHER* cipher = nullptr;
};
thread_local ThreadContext tContext;

// Clears the remembered cipher together with the context, so the next call starts with a full
// setup.
void DropContext() {
  tContext.ctx.reset();
  tContext.cipher = nullptr;
}

// Returns a context owned by the thread, valid until the next call or DropContext; callers must
// not free it. Null means that creation or setup failed.
EVP_CIPHER_CTX* ReusedContext(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, bool encrypt) {
  ThreadContext& t = tContext;
  if (!t.ctx) {
    t.ctx.reset(EVP_CIPHER_CTX_new());
    t.cipher = nullptr;
    if (!t.ctx) return nullptr;
  }
  // A null cipher tells OpenSSL to keep the one already set. Going from a 16-byte to a 32-byte key
  // selects another cipher, so that one is handed over.
  const EVP_CIPHER* give = t.cipher == cipher ? nullptr : cipher;
  if (EVP_CipherInit_ex2(t.ctx.get(), give, U8(key), iv.empty() ? nullptr : U8(iv), encrypt ? 1 : 0, nullptr) != 1) {
    DropContext();
    return nullptr;
  }
  // Recorded only after a successful setup, so the next comparison matches what the context really
  // holds.
  t.cipher = cipher;
  return t.ctx.get();
}

// One ECB/CBC pass with PKCS#7 padding into out, which has room for input.size() + 16 bytes.
// Returns the bytes written, or -1.
long BlockInto(AesKind kind, std::string_view key, std::string_view iv, std::string_view input, bool encrypt,
               const char* op, unsigned char* out) {
  const EVP_CIPHER* cipher = CipherFor(kind, key, op);
  if (cipher == nullptr) return -1;
  if (kind == AesKind::Cbc && iv.size() != kBlock) {
    Debug::LogError(std::string("crypto->") + op + ": AES-CBC IV must be 16 bytes, got " + std::to_string(iv.size()));
    return -1;
  }
  // Padding makes every valid ciphertext a nonzero multiple of 16 bytes. Lengths such as 0 or 15
  // depend on the data, so they fail without a log line.
  if (!encrypt && (input.empty() || input.size() % kBlock != 0)) return -1;
  EVP_CIPHER_CTX* ctx = ReusedContext(cipher, key, kind == AesKind::Cbc ? iv : std::string_view(), encrypt);
  if (ctx == nullptr) {
    detail::LogOpenSslError(op);
    return -1;
  }
  size_t written = 0;
  if (!Update(ctx, input, out, &written)) {
    detail::LogOpenSslError(op);
    DropContext();
    return -1;
  }
  int finl = 0;
  // Encryption writes the padded last block here; decryption checks and strips the padding. The
  // context is kept on failure, because the next call sets it up again anyway.
  if (EVP_CipherFinal_ex(ctx, out + written, &finl) != 1) {
    ERR_clear_error();  // bad padding: an expected outcome of a wrong key or altered data
    return -1;
  }
  return static_cast<long>(written + static_cast<size_t>(finl));
}

std::optional<std::string> Block(AesKind kind, std::string_view key, std::string_view iv, std::string_view input,
                                 bool encrypt, const char* op) {
  std::string out;
  // PKCS#7 adds 1 to 16 bytes: 5 bytes of input become 16, and 16 become 32. One extra block is
  // therefore enough, and the string is cut to the real length afterwards.
  out.resize(input.size() + kBlock);
  long n = BlockInto(kind, key, iv, input, encrypt, op, reinterpret_cast<unsigned char*>(out.data()));
  if (n < 0) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

// Small inputs are encrypted on the stack and encoded from there.
std::optional<std::string> BlockBase64(AesKind kind, std::string_view key, std::string_view iv, std::string_view plain,
                                       const char* op) {
  constexpr size_t kSmall = 4096;
  // At the limit, 4096 bytes grow to 4112, which exactly fills the buffer. Longer inputs take the
  // heap route through Block.
  if (plain.size() <= kSmall) {
    unsigned char buf[kSmall + kBlock];
    long n = BlockInto(kind, key, iv, plain, true, op, buf);
    if (n < 0) return std::nullopt;
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(buf), static_cast<size_t>(n)));
  }
  auto cipher = Block(kind, key, iv, plain, true, op);
  if (!cipher) return std::nullopt;
  return Base64Encode(*cipher);
}

}  // namespace

std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain) {
  return Block(AesKind::Ecb, key, {}, plain, true, "AesEcbEncrypt");
}
std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher) {
  return Block(AesKind::Ecb, key, {}, cipher, false, "AesEcbDecrypt");
}
std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  return Block(AesKind::Cbc, key, iv, plain, true, "AesCbcEncrypt");
}
std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  return Block(AesKind::Cbc, key, iv, cipher, false, "AesCbcDecrypt");
}
std::optional<std::string> AesEcbEncryptBase64(std::string_view key, std::string_view plain) {
  return BlockBase64(AesKind::Ecb, key, {}, plain, "AesEcbEncrypt");
}
std::optional<std::string> AesCbcEncryptBase64(std::string_view key, std::string_view iv, std::string_view plain) {
  return BlockBase64(AesKind::Cbc, key, iv, plain, "AesCbcEncrypt");
}

namespace {

// The new context belongs to the caller's ctx, and the returned raw pointer is valid only as long
// as that lives. On success, key, nonce and additional data are all in place and only the text
// remains.
EVP_CIPHER_CTX* InitGcm(detail::CipherCtxPtr& ctx, std::string_view key, std::string_view nonce, std::string_view aad,
                        bool encrypt, const char* op) {
  const EVP_CIPHER* cipher = CipherFor(AesKind::Gcm, key, op);
  if (cipher == nullptr) return nullptr;
  // 12 bytes is the default nonce length for GCM in OpenSSL, so no separate call sets it.
  if (nonce.size() != kGcmNonceSize) {
    Debug::LogError(std::string("crypto->") + op + ": AES-GCM nonce must be 12 bytes, got " +
                    std::to_string(nonce.size()));
    return nullptr;
  }
  ctx.reset(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher, U8(key), U8(nonce), encrypt ? 1 : 0, nullptr) != 1) {
    detail::LogOpenSslError(op);
    return nullptr;
  }
  size_t pos = 0;
  while (pos < aad.size()) {
    size_t n = std::min(kChunk, aad.size() - pos);
    int outl = 0;
    // A null output pointer marks the bytes as additional data, which is authenticated but not
    // encrypted. It has to be fed before any text.
    if (EVP_CipherUpdate(ctx.get(), nullptr, &outl, U8(aad) + pos, static_cast<int>(n)) != 1) {
      detail::LogOpenSslError(op);
      return nullptr;
    }
    pos += n;
  }
  return ctx.get();
}

}  // namespace

// The caller must supply a nonce not yet used with this key, since GCM loses its protection when
// one repeats. The nonce isn't part of the result, so the caller has to keep it for decryption.
std::optional<GcmSealed> AesGcmEncrypt(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad) {
  detail::CipherCtxPtr ctx;
  EVP_CIPHER_CTX* c = InitGcm(ctx, key, nonce, aad, true, "AesGcmEncrypt");
  if (c == nullptr) return std::nullopt;
  GcmSealed out;
  // GCM adds no padding, so the ciphertext is as long as the plaintext and Final writes nothing
  // more.
  out.ciphertext.resize(plain.size());
  size_t written = 0;
  int finl = 0;
  if (!Update(c, plain, out.ciphertext, &written) ||
      EVP_CipherFinal_ex(c, reinterpret_cast<unsigned char*>(out.ciphertext.data()) + written, &finl) != 1) {
    detail::LogOpenSslError("AesGcmEncrypt");
    return std::nullopt;
  }
  out.tag.resize(kGcmTagSize);
  // The tag covers the whole message and can be read only after Final.
  if (EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kGcmTagSize), out.tag.data()) != 1) {
    detail::LogOpenSslError("AesGcmEncrypt");
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> AesGcmDecrypt(std::string_view key, std::string_view nonce, std::string_view ciphertext,
                                         std::string_view tag, std::string_view aad) {
  // Checked first because the control call below is always told to read 16 bytes from the tag.
  if (tag.size() != kGcmTagSize) return std::nullopt;
  detail::CipherCtxPtr ctx;
  EVP_CIPHER_CTX* c = InitGcm(ctx, key, nonce, aad, false, "AesGcmDecrypt");
  if (c == nullptr) return std::nullopt;
  std::string out;
  out.resize(ciphertext.size());
  size_t written = 0;
  // The plaintext in out is unverified until Final succeeds, so it must not be used or returned
  // before then.
  if (!Update(c, ciphertext, out, &written)) {
    detail::LogOpenSslError("AesGcmDecrypt");
    return std::nullopt;
  }
  // The control call takes a non-const pointer, so it gets a copy instead of the caller's view.
  std::string tagCopy(tag);
  int finl = 0;
  // The expected tag must be set before Final, which does the comparison.
  if (EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kGcmTagSize), tagCopy.data()) != 1 ||
      EVP_CipherFinal_ex(c, reinterpret_cast<unsigned char*>(out.data()) + written, &finl) != 1) {
    // Empties OpenSSL's error queue so that a later, unrelated log doesn't report this failure.
    ERR_clear_error();  // tag mismatch
    return std::nullopt;
  }
  return out;
}

}  // namespace engine::crypto
