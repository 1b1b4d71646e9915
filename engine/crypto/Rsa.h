#pragma once
// RSA public-key encryption with PKCS#1 v1.5 padding. Bytes are std::string (binary-safe).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

class RsaPublicKey {
 public:
  // "<RSAKeyValue><Modulus>base64</Modulus><Exponent>base64</Exponent></RSAKeyValue>";
  // other elements (private parts) are ignored. Null (logged) when either part is missing or bad.
  static std::optional<RsaPublicKey> FromXml(std::string_view xml);
  // Big-endian unsigned modulus and exponent.
  static std::optional<RsaPublicKey> FromComponents(std::string_view modulus, std::string_view exponent);

  RsaPublicKey(RsaPublicKey&&) noexcept;
  RsaPublicKey& operator=(RsaPublicKey&&) noexcept;
  ~RsaPublicKey();

  // Modulus length in bytes; a plaintext may hold at most ModulusSize() - 11 bytes.
  size_t ModulusSize() const;
  // Randomised PKCS#1 v1.5 encryption; nullopt when the plaintext is too long.
  std::optional<std::string> EncryptPkcs1(std::string_view plain) const;

 private:
  struct Impl;
  explicit RsaPublicKey(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// FromXml + EncryptPkcs1 in one call.
std::optional<std::string> RsaEncryptPkcs1(std::string_view xmlKey, std::string_view plain);

}  // namespace engine::crypto
