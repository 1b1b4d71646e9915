#pragma once
// Ed25519 signatures with raw 32-byte keys and 64-byte signatures (std::string bytes).
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

constexpr size_t kEd25519KeySize = 32;
constexpr size_t kEd25519SignatureSize = 64;

struct Ed25519KeyPair {
  std::string privateKey;  // the 32-byte seed
  std::string publicKey;
};

std::optional<Ed25519KeyPair> Ed25519GenerateKeyPair();
std::optional<std::string> Ed25519PublicKey(std::string_view privateKey);
std::optional<std::string> Ed25519Sign(std::string_view privateKey, std::string_view message);
// False for a bad key, a bad signature or a signature of another message.
bool Ed25519Verify(std::string_view publicKey, std::string_view message, std::string_view signature);

}  // namespace engine::crypto
