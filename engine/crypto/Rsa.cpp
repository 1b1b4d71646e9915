#include "engine/crypto/Rsa.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/OpenSslUtil.h"

namespace engine::crypto {

struct RsaPublicKey::Impl {
  detail::PkeyPtr key;
  size_t size = 0;
};

RsaPublicKey::RsaPublicKey(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RsaPublicKey::RsaPublicKey(RsaPublicKey&&) noexcept = default;
RsaPublicKey& RsaPublicKey::operator=(RsaPublicKey&&) noexcept = default;
RsaPublicKey::~RsaPublicKey() = default;

namespace {

struct BnFree {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
struct BldFree {
  void operator()(OSSL_PARAM_BLD* b) const { OSSL_PARAM_BLD_free(b); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};

// Text between <tag> and </tag>, or nullopt.
std::optional<std::string_view> Element(std::string_view xml, std::string_view tag) {
  std::string open = "<" + std::string(tag) + ">";
  std::string close = "</" + std::string(tag) + ">";
  size_t a = xml.find(open);
  if (a == std::string_view::npos) return std::nullopt;
  a += open.size();
  size_t b = xml.find(close, a);
  if (b == std::string_view::npos) return std::nullopt;
  return xml.substr(a, b - a);
}

}  // namespace

std::optional<RsaPublicKey> RsaPublicKey::FromComponents(std::string_view modulus, std::string_view exponent) {
  std::unique_ptr<BIGNUM, BnFree> n(BN_bin2bn(detail::U8(modulus), static_cast<int>(modulus.size()), nullptr));
  std::unique_ptr<BIGNUM, BnFree> e(BN_bin2bn(detail::U8(exponent), static_cast<int>(exponent.size()), nullptr));
  if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) {
    Debug::LogError("crypto->RsaPublicKey: empty modulus or exponent");
    return std::nullopt;
  }
  std::unique_ptr<OSSL_PARAM_BLD, BldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1) {
    detail::LogOpenSslError("RsaPublicKey");
    return std::nullopt;
  }
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* raw = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params.get()) != 1) {
    detail::LogOpenSslError("RsaPublicKey");
    return std::nullopt;
  }
  auto impl = std::make_unique<Impl>();
  impl->key.reset(raw);
  impl->size = static_cast<size_t>(EVP_PKEY_get_size(raw));
  return RsaPublicKey(std::move(impl));
}

std::optional<RsaPublicKey> RsaPublicKey::FromXml(std::string_view xml) {
  auto mod = Element(xml, "Modulus");
  auto exp = Element(xml, "Exponent");
  if (!mod || !exp) {
    Debug::LogError("crypto->RsaPublicKey: key XML lacks Modulus or Exponent");
    return std::nullopt;
  }
  auto n = Base64Decode(*mod);
  auto e = Base64Decode(*exp);
  if (!n || !e) {
    Debug::LogError("crypto->RsaPublicKey: Modulus or Exponent is not valid Base64");
    return std::nullopt;
  }
  return FromComponents(*n, *e);
}

size_t RsaPublicKey::ModulusSize() const { return impl_ ? impl_->size : 0; }

std::optional<std::string> RsaPublicKey::EncryptPkcs1(std::string_view plain) const {
  if (!impl_ || !impl_->key) return std::nullopt;
  if (plain.size() + 11 > impl_->size) {
    Debug::LogError("crypto->RsaEncryptPkcs1: plaintext of " + std::to_string(plain.size()) +
                    " bytes is too long for a " + std::to_string(impl_->size * 8) + "-bit key");
    return std::nullopt;
  }
  detail::PkeyCtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, impl_->key.get(), nullptr));
  size_t outLen = 0;
  if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, detail::U8(plain), plain.size()) != 1) {
    detail::LogOpenSslError("RsaEncryptPkcs1");
    return std::nullopt;
  }
  std::string out(outLen, '\0');
  if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, detail::U8(plain),
                       plain.size()) != 1) {
    detail::LogOpenSslError("RsaEncryptPkcs1");
    return std::nullopt;
  }
  out.resize(outLen);
  return out;
}

std::optional<std::string> RsaEncryptPkcs1(std::string_view xmlKey, std::string_view plain) {
  auto key = RsaPublicKey::FromXml(xmlKey);
  if (!key) return std::nullopt;
  return key->EncryptPkcs1(plain);
}

}  // namespace engine::crypto
