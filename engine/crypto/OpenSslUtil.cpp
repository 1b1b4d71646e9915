#include "engine/crypto/OpenSslUtil.h"

#include <openssl/err.h>

#include <string>

#include "engine/base/Debug.h"

namespace engine::crypto::detail {
namespace {

// Fetching an algorithm is costly in OpenSSL 3; each is fetched once and kept for the process.
struct Algorithms {
  const EVP_CIPHER* aes[3][3] = {};
  const EVP_MD* md5 = nullptr;
  const EVP_MD* sha1 = nullptr;
  const EVP_MD* sha256 = nullptr;

  Algorithms() {
    static const char* names[3][3] = {{"AES-128-ECB", "AES-192-ECB", "AES-256-ECB"},
                                      {"AES-128-CBC", "AES-192-CBC", "AES-256-CBC"},
                                      {"AES-128-GCM", "AES-192-GCM", "AES-256-GCM"}};
    for (int k = 0; k < 3; ++k)
      for (int s = 0; s < 3; ++s) aes[k][s] = EVP_CIPHER_fetch(nullptr, names[k][s], nullptr);
    md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  }
};

const Algorithms& Algos() {
  static const Algorithms* algos = new Algorithms();  // lives for the process
  return *algos;
}

}  // namespace

const EVP_CIPHER* AesCipher(AesKind kind, size_t keyLength) {
  int size = keyLength == 16 ? 0 : keyLength == 24 ? 1 : keyLength == 32 ? 2 : -1;
  if (size < 0) return nullptr;
  return Algos().aes[static_cast<int>(kind)][size];
}

const EVP_MD* Md5() { return Algos().md5; }
const EVP_MD* Sha1() { return Algos().sha1; }
const EVP_MD* Sha256() { return Algos().sha256; }

void LogOpenSslError(std::string_view what) {
  unsigned long code = ERR_get_error();
  std::string text = "crypto->" + std::string(what);
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    text += ": ";
    text += buf;
  }
  ERR_clear_error();
  Debug::LogError(text);
}

}  // namespace engine::crypto::detail
