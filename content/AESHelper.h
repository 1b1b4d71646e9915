#pragma once
// AES-CBC helpers of the signed API. Failures reach the caller as exceptions
// (std::invalid_argument for a key or IV of the wrong length, std::runtime_error otherwise).
#include <string>
#include <string_view>

class AESHelper {
 public:
  // AES-CBC with PKCS#7 under the bytes of key and iv (16 characters each), standard Base64 out.
  static std::string Encrypt(std::string_view str, std::string_view key, std::string_view iv);
  // The same under the default key.
  static std::string Encrypt(std::string_view str, std::string_view iv);
  // Base64 in, AES-CBC with PKCS#7, the plaintext bytes out.
  static std::string Decrypt(std::string_view str, std::string_view key, std::string_view iv);
  // Under the default key; iv defaults to the default IV.
  static std::string Decrypt(std::string_view str, std::string_view iv);
  static std::string Decrypt(std::string_view str);

  // keyLength characters drawn uniformly from A-Z, a-z, 0-9 by the secure random generator.
  static std::string GenerateIV(int keyLength);

  // Settings shared with the server: the default key and the default (response) IV.
  static const std::string& DefaultKey();
  static void SetDefaultKey(std::string key);
  static const std::string& DefaultIV();
  static void SetDefaultIV(std::string iv);
};
