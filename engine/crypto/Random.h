#pragma once
// Cryptographically secure random bytes from OpenSSL's generator (RAND_bytes).
#include <cstddef>
#include <optional>
#include <string>

namespace engine::crypto {

// False (logged) when the generator fails; out is then not to be used.
bool RandomFill(void* out, size_t size);
std::optional<std::string> RandomBytes(size_t size);

}  // namespace engine::crypto
