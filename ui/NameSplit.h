#pragma once
// Name-length limits by character weight: the rules of CheckNameLengthScript. Text is UTF-8 and
// "characters" are code points (a cut never falls inside one); bytes that are not UTF-8 count
// as U+FFFD. Each rule keeps the characters, in order, while the weights add up to at most the
// limit.
#include <string>
#include <string_view>

namespace namesplit {

constexpr int kCharacterLimit = 10;

// The first n characters (all when shorter).
std::string FirstCharacters(std::string_view text, size_t n);
// 2 for a character the ASCII encoding turns into "?" (non-ASCII, and "?" itself), else 1.
std::string ByASCII(std::string_view text);
// 1 for a character the platform's default encoding writes as one byte, else 2. The default
// encoding here is UTF-8, so that is ASCII (with "?" weighing 1).
std::string ByGB(std::string_view text);
// 2 for a character whose UTF-16 code unit has a non-zero high byte (above U+00FF), else 1.
std::string ByUnicode(std::string_view text);
// The character's UTF-8 byte count.
std::string ByUTF8(std::string_view text);

}  // namespace namesplit
