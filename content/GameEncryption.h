#pragma once
// Cipher and digest helpers of the HTTP envelope. The AES helpers swallow every failure and
// give nullopt.
#include <optional>
#include <string>
#include <string_view>

class GameEncryption {
 public:
  // AES-ECB with PKCS#7 under the key's bytes (16 give AES-128), standard Base64 out.
  static std::optional<std::string> AesEncryptor_Base64(std::string_view EncryptStr, std::string_view Key);
  // Base64 in, AES-ECB with PKCS#7; nullopt for bad Base64, a wrong key or bad padding.
  static std::optional<std::string> AesDecryptor_Base64(std::string_view DecryptStr, std::string_view Key);
  // MD5 as 32 lower-case hex digits.
  static std::string MD5EncryptString(std::string_view str);
  // Every byte as "%" + lower-case hex without a leading zero ("\t" -> "%9", "A" -> "%41").
  static std::string UrlEncode(std::string_view str);
  // 16 characters: the Base64 of a fresh random (version 4) GUID's bytes, "=" and "+" removed.
  static std::string RandomStr();
};
