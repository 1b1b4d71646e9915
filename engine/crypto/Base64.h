#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding). Bytes are std::string (binary-safe).
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// One line, no line breaks.
std::string Base64Encode(std::string_view bytes);

// Decodes padded standard Base64. ASCII whitespace (space, tab, CR, LF) is skipped; anything
// else outside the alphabet, a length that is not a multiple of 4 or misplaced "=" gives nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace engine::crypto
