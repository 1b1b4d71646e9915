#include "engine/crypto/RsaPrivate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <vector>

#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/OpenSslUtil.h"

namespace engine::crypto {

struct RsaPrivateKey::Impl {
  detail::PkeyPtr key;
};

RsaPrivateKey::RsaPrivateKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RsaPrivateKey::RsaPrivateKey(RsaPrivateKey&&) noexcept = default;
RsaPrivateKey& RsaPrivateKey::operator=(RsaPrivateKey&&) noexcept = default;
RsaPrivateKey::~RsaPrivateKey() = default;

namespace {

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return n > 0 ? std::string(data, static_cast<size_t>(n)) : std::string();
}

std::string BnBytes(const EVP_PKEY* key, const char* name) {
  BIGNUM* raw = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &raw) != 1) return "";
  std::unique_ptr<BIGNUM, BnFree> bn(raw);
  std::string out(static_cast<size_t>(BN_num_bytes(bn.get())), '\0');
  BN_bn2bin(bn.get(), reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

}  // namespace

std::optional<RsaPrivateKey> RsaPrivateKey::Generate(int bits, unsigned long exponent) {
  if (bits < 512 || bits > 16384 || exponent < 3 || exponent % 2 == 0) {
    Debug::LogError("crypto->RsaPrivateKey: bad key size or exponent");
    return std::nullopt;
  }
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  std::unique_ptr<BIGNUM, BnFree> e(BN_new());
  EVP_PKEY* raw = nullptr;
  if (!ctx || !e || BN_set_word(e.get(), exponent) != 1 || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0 ||
      EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx.get(), e.get()) <= 0 || EVP_PKEY_generate(ctx.get(), &raw) != 1) {
    detail::LogOpenSslError("RsaPrivateKey::Generate");
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->key.reset(raw);
  return RsaPrivateKey(std::move(impl));
}

std::optional<RsaPrivateKey> RsaPrivateKey::FromPem(std::string_view pem) {
  BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  // A null passphrase callback that fails keeps encrypted keys from prompting on the terminal.
  auto noPass = [](char*, int, int, void*) -> int { return 0; };
  EVP_PKEY* raw = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, noPass, nullptr) : nullptr;
  if (raw == nullptr) {
    detail::LogOpenSslError("RsaPrivateKey::FromPem");
    return std::nullopt;
  }
  detail::PkeyPtr key(raw);
  if (EVP_PKEY_is_a(raw, "RSA") != 1) {
    Debug::LogError("crypto->RsaPrivateKey::FromPem: not an RSA key");
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->key = std::move(key);
  return RsaPrivateKey(std::move(impl));
}

size_t RsaPrivateKey::ModulusSize() const { return static_cast<size_t>(EVP_PKEY_get_size(impl_->key.get())); }
int RsaPrivateKey::Bits() const { return EVP_PKEY_get_bits(impl_->key.get()); }

std::string RsaPrivateKey::ToPem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), impl_->key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    detail::LogOpenSslError("RsaPrivateKey::ToPem");
    return "";
  }
  return BioText(bio.get());
}

std::string RsaPrivateKey::PublicPem() const {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), impl_->key.get()) != 1) {
    detail::LogOpenSslError("RsaPrivateKey::PublicPem");
    return "";
  }
  return BioText(bio.get());
}

std::string RsaPrivateKey::PublicXml() const {
  std::string n = BnBytes(impl_->key.get(), OSSL_PKEY_PARAM_RSA_N);
  std::string e = BnBytes(impl_->key.get(), OSSL_PKEY_PARAM_RSA_E);
  if (n.empty() || e.empty()) {
    detail::LogOpenSslError("RsaPrivateKey::PublicXml");
    return "";
  }
  return "<RSAKeyValue><Modulus>" + Base64Encode(n) + "</Modulus><Exponent>" + Base64Encode(e) +
         "</Exponent></RSAKeyValue>";
}

std::optional<std::string> RsaPrivateKey::DecryptPkcs1(std::string_view cipher) const {
  if (cipher.size() != ModulusSize()) return std::nullopt;
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, impl_->key.get(), nullptr));
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
    detail::LogOpenSslError("RsaPrivateKey::DecryptPkcs1");
    return std::nullopt;
  }
  size_t outLen = 0;
  if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, detail::U8(cipher), cipher.size()) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  std::string out(outLen, '\0');
  if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, detail::U8(cipher),
                       cipher.size()) != 1) {
    ERR_clear_error();  // bad padding is data, not misuse: quiet
    return std::nullopt;
  }
  out.resize(outLen);
  return out;
}

}  // namespace engine::crypto
