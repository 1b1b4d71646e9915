/*
 * Cuts names to a weight limit without splitting a character. Decode turns the UTF-8 text into
 * code points, Keep adds up the weight function's values until the limit would be passed, and
 * Append writes each kept code point back as UTF-8. The public By functions differ only in the
 * weight they hand to Keep.
 */
#include "ui/NameSplit.h"

#include <functional>
#include <vector>

namespace namesplit {
namespace {

// Code points of UTF-8 text; a byte that does not start a valid sequence is U+FFFD.
std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past U+10FFFF: C0 AF would decode to 2F, below
    // the two-byte minimum of 80.
    if (ok) ok = cp >= kMin[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so the bytes after a bad start are looked at again: E4 BD 41
      // gives U+FFFD twice, then "A".
      i += 1;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Keep(std::string_view text, const std::function<int(char32_t)>& weight) {
  std::string out;
  int total = 0;
  for (char32_t cp : Decode(text)) {
    total += weight(cp);
    // Stops at the first character that does not fit, even if a lighter one follows: nine weights
    // of 1 and then a 2 make 11, so nine characters stay.
    if (total > kCharacterLimit) break;
    Append(out, cp);
  }
  return out;
}

// The limits must match the branches in Append.
int Utf8Bytes(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

}  // namespace

std::string FirstCharacters(std::string_view text, size_t n) {
  std::string out;
  auto cps = Decode(text);
  for (size_t i = 0; i < cps.size() && i < n; ++i) Append(out, cps[i]);
  return out;
}

std::string ByASCII(std::string_view text) {
  return Keep(text, [](char32_t c) { return (c >= 0x80 || c == U'?') ? 2 : 1; });
}

std::string ByGB(std::string_view text) {
  return Keep(text, [](char32_t c) { return Utf8Bytes(c) == 1 ? 1 : 2; });
}

std::string ByUnicode(std::string_view text) {
  return Keep(text, [](char32_t c) { return c > 0xFF ? 2 : 1; });
}

std::string ByUTF8(std::string_view text) { return Keep(text, Utf8Bytes); }

}  // namespace namesplit
