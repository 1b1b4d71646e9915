#pragma once
// AES over OpenSSL. Bytes are std::string throughout the crypto layer (binary-safe).
// The key length picks the variant: 16, 24 or 32 bytes give AES-128, -192 or -256.
// Failures (wrong key/IV length, bad padding, wrong tag) give std::nullopt; data-dependent
// failures are quiet, misuse is logged as an error.
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// ECB with PKCS#7 padding.
std::optional<std::string> AesEcbEncrypt(std::string_view key, std::string_view plain);
std::optional<std::string> AesEcbDecrypt(std::string_view key, std::string_view cipher);

// CBC with PKCS#7 padding; iv is 16 bytes.
std::optional<std::string> AesCbcEncrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::optional<std::string> AesCbcDecrypt(std::string_view key, std::string_view iv, std::string_view cipher);

// The same encryptions straight to standard Base64 text (no intermediate copy of the cipher
// bytes for inputs up to a few KiB).
std::optional<std::string> AesEcbEncryptBase64(std::string_view key, std::string_view plain);
std::optional<std::string> AesCbcEncryptBase64(std::string_view key, std::string_view iv, std::string_view plain);

// GCM with a 12-byte nonce and a 16-byte tag.
struct GcmSealed {
  std::string ciphertext;
  std::string tag;
};
constexpr size_t kGcmNonceSize = 12;
constexpr size_t kGcmTagSize = 16;
std::optional<GcmSealed> AesGcmEncrypt(std::string_view key, std::string_view nonce, std::string_view plain,
                                       std::string_view aad = {});
// Null when the tag does not verify (wrong key, nonce, AAD, or altered data).
std::optional<std::string> AesGcmDecrypt(std::string_view key, std::string_view nonce, std::string_view ciphertext,
                                         std::string_view tag, std::string_view aad = {});

}  // namespace engine::crypto
