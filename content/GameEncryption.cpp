/*
 * Encrypts, decrypts, digests and escapes strings and draws random 16-character strings, leaving
 * the cipher, MD5, Base64 and random bytes to engine::crypto. The functions share no state and can
 * be called in any order. Failures differ: the AES pair answers nullopt, while RandomStr throws
 * when no random bytes come.
 */
#include "content/GameEncryption.h"

#include <stdexcept>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"
#include "engine/crypto/Random.h"

std::optional<std::string> GameEncryption::AesEncryptor_Base64(std::string_view EncryptStr, std::string_view Key) {
  return engine::crypto::AesEcbEncryptBase64(Key, EncryptStr);
}

std::optional<std::string> GameEncryption::AesDecryptor_Base64(std::string_view DecryptStr, std::string_view Key) {
  auto cipher = engine::crypto::Base64Decode(DecryptStr);
  if (!cipher) return std::nullopt;
  return engine::crypto::AesEcbDecrypt(Key, *cipher);
}

std::string GameEncryption::MD5EncryptString(std::string_view str) { return engine::crypto::Md5Hex(str); }

std::string GameEncryption::UrlEncode(std::string_view str) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(str.size() * 3);
  for (char ch : str) {
    auto b = static_cast<unsigned char>(ch);
    out.push_back('%');
    // A byte below 16 gets a single digit, so 0x0A gives "%a" and 0x41 gives "%41"; three
    // characters is the longest form, which the reserve above covers.
    if (b >= 16) out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0x0F]);
  }
  return out;
}

std::string GameEncryption::RandomStr() {
  // Base64 of 16 bytes has 22 data characters; removing "+" can leave fewer than 16 (about
  // once in 25 million draws), in which case a new GUID is drawn.
  for (;;) {
    unsigned char guid[16];
    if (!engine::crypto::RandomFill(guid, sizeof guid))
      throw std::runtime_error("GameEncryption->RandomStr: the random generator failed");
    guid[7] = static_cast<unsigned char>((guid[7] & 0x0F) | 0x40);  // version 4 (byte order of a GUID's bytes)
    guid[8] = static_cast<unsigned char>((guid[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text = engine::crypto::Base64Encode(std::string_view(reinterpret_cast<char*>(guid), sizeof guid));
    std::string kept;
    for (char c : text)
      if (c != '=' && c != '+') kept.push_back(c);
    // Each "+" costs one of the 22 data characters, so up to six may go before a redraw; "/" is
    // kept.
    if (kept.size() >= 16) return kept.substr(0, 16);
  }
}
