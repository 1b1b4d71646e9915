#pragma once
// Internal to engine/crypto: fetched algorithms kept for the process and small RAII helpers.
#include <openssl/evp.h>

#include <memory>
#include <string_view>

namespace engine::crypto::detail {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtxPtr = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

enum class AesKind { Ecb = 0, Cbc = 1, Gcm = 2 };

// AES cipher for a key of 16, 24 or 32 bytes; null for any other length.
const EVP_CIPHER* AesCipher(AesKind kind, size_t keyLength);
const EVP_MD* Md5();
const EVP_MD* Sha1();
const EVP_MD* Sha256();

// Logs "crypto-><what>: <first OpenSSL error>" as an error and clears the error queue.
void LogOpenSslError(std::string_view what);

inline const unsigned char* U8(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace engine::crypto::detail
