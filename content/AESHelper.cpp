/*
 * Encrypts and decrypts strings with AES-CBC through the engine's crypto functions and turns their
 * failures into exceptions. The short overloads fill in the default key or IV, which are
 * process-wide settings that can be replaced at run time. The IV is not read from the ciphertext,
 * so Decrypt must be given the one used for Encrypt.
 */
#include "content/AESHelper.h"

#include <stdexcept>

#include "engine/crypto/Aes.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Random.h"

namespace {

std::string& KeySetting() {
  static std::string key = "Qm4Tz8Wc1Hv6Pn3D";
  return key;
}
std::string& IvSetting() {
  static std::string iv = "Kv5nPa2rLx7gMe3B";
  return iv;
}

// Never puts the key or IV itself in the message.
void CheckKeyAndIv(std::string_view key, std::string_view iv, const char* op) {
  // The size counts bytes, so a non-ASCII character in UTF-8 takes more than one. The IV is 16
  // bytes whatever the key size, because it fills one AES block.
  if (key.size() != 16 && key.size() != 24 && key.size() != 32)
    throw std::invalid_argument(std::string("AESHelper->") + op + ": the key must be 16, 24 or 32 bytes, got " +
                                std::to_string(key.size()));
  if (iv.size() != 16)
    throw std::invalid_argument(std::string("AESHelper->") + op + ": the IV must be 16 bytes, got " +
                                std::to_string(iv.size()));
}

}  // namespace

std::string AESHelper::Encrypt(std::string_view str, std::string_view key, std::string_view iv) {
  CheckKeyAndIv(key, iv, "Encrypt");
  auto text = engine::crypto::AesCbcEncryptBase64(key, iv, str);
  if (!text) throw std::runtime_error("AESHelper->Encrypt: encryption failed");
  // Moves the string out of the optional; returning *text would copy it.
  return std::move(*text);
}

std::string AESHelper::Encrypt(std::string_view str, std::string_view iv) { return Encrypt(str, DefaultKey(), iv); }

std::string AESHelper::Decrypt(std::string_view str, std::string_view key, std::string_view iv) {
  CheckKeyAndIv(key, iv, "Decrypt");
  auto cipher = engine::crypto::Base64Decode(str);
  if (!cipher) throw std::runtime_error("AESHelper->Decrypt: the input is not valid Base64");
  auto plain = engine::crypto::AesCbcDecrypt(key, iv, *cipher);
  if (!plain) throw std::runtime_error("AESHelper->Decrypt: decryption failed (wrong key or IV, or bad padding)");
  return std::move(*plain);
}

std::string AESHelper::Decrypt(std::string_view str, std::string_view iv) { return Decrypt(str, DefaultKey(), iv); }

std::string AESHelper::Decrypt(std::string_view str) { return Decrypt(str, DefaultKey(), DefaultIV()); }

// Four byte values lead to each character, as 248 is 4 times 62: byte 130 gives index 6, "G". A
// length of zero or less gives an empty string; an IV for Encrypt needs 16.
std::string AESHelper::GenerateIV(int keyLength) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kCount = 62;
  constexpr unsigned kLimit = 256 / kCount * kCount;  // 248: bytes at or above are redrawn, no modulo bias
  std::string out;
  if (keyLength <= 0) return out;
  out.reserve(static_cast<size_t>(keyLength));
  unsigned char pool[64];
  while (out.size() < static_cast<size_t>(keyLength)) {
    if (!engine::crypto::RandomFill(pool, sizeof pool))
      throw std::runtime_error("AESHelper->GenerateIV: the random generator failed");
    for (unsigned char b : pool) {
      if (b >= kLimit) continue;
      out.push_back(kChars[b % kCount]);
      if (out.size() == static_cast<size_t>(keyLength)) break;
    }
  }
  return out;
}

const std::string& AESHelper::DefaultKey() { return KeySetting(); }
// Takes any length; a wrong one shows up as an exception in the next call that uses the key. Must
// not run while another thread reads the key, since the string is replaced in place.
void AESHelper::SetDefaultKey(std::string key) { KeySetting() = std::move(key); }
const std::string& AESHelper::DefaultIV() { return IvSetting(); }
void AESHelper::SetDefaultIV(std::string iv) { IvSetting() = std::move(iv); }
