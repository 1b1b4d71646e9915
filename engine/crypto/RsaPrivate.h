#pragma once
// RSA key pairs for the server side of the signed API: generation, PKCS#1 v1.5 decryption,
// PEM (PKCS#8) import/export of the private key, and the public key in the XML key form.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

class RsaPrivateKey {
 public:
  // A fresh key pair; bits from 512 to 16384, exponent odd and > 1. Null (logged) on failure.
  static std::optional<RsaPrivateKey> Generate(int bits, unsigned long exponent = 65537);
  // "-----BEGIN PRIVATE KEY-----" (PKCS#8) or "-----BEGIN RSA PRIVATE KEY-----" (PKCS#1),
  // unencrypted. Null (logged) when the text is not an RSA private key.
  static std::optional<RsaPrivateKey> FromPem(std::string_view pem);

  RsaPrivateKey(RsaPrivateKey&&) noexcept;
  RsaPrivateKey& operator=(RsaPrivateKey&&) noexcept;
  ~RsaPrivateKey();

  size_t ModulusSize() const;
  int Bits() const;
  // Unencrypted PKCS#8 PEM. Holds the secret: never log it.
  std::string ToPem() const;
  // "-----BEGIN PUBLIC KEY-----" (SubjectPublicKeyInfo).
  std::string PublicPem() const;
  // "<RSAKeyValue><Modulus>b64</Modulus><Exponent>b64</Exponent></RSAKeyValue>", the form
  // RsaPublicKey::FromXml reads.
  std::string PublicXml() const;
  // PKCS#1 v1.5 decryption; nullopt when the input is not a valid block for this key.
  std::optional<std::string> DecryptPkcs1(std::string_view cipher) const;

 private:
  struct Impl;
  explicit RsaPrivateKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::crypto
