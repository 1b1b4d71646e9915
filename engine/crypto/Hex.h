#pragma once
// Hexadecimal text of bytes (std::string, binary-safe).
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// Two lower-case digits a byte, high nibble first.
std::string HexEncode(std::string_view bytes);
// Either case; an odd length or a non-hex character gives nullopt.
std::optional<std::string> HexDecode(std::string_view hex);

}  // namespace engine::crypto
