/*
 * Converts bytes to Base64 and back. Encoding sizes the result up front and lets OpenSSL fill it
 * in pieces. Decoding is done by hand with a lookup table, collecting four symbols at a time, so
 * that whitespace can be skipped and misplaced padding rejected.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace engine::crypto {

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Every started group of 3 bytes takes 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.resize((bytes.size() + 2) / 3 * 4);
  // EVP_EncodeBlock takes an int length: feed it whole groups of 3 bytes.
  constexpr size_t kChunk = size_t{3} << 28;
  size_t in = 0, at = 0;
  while (in < bytes.size()) {
    size_t n = std::min(kChunk, bytes.size() - in);
    // EVP_EncodeBlock also writes a closing zero that its return value doesn't count. The next
    // piece overwrites it, and the last one lands on the string's own terminator.
    int w = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()) + at,
                            reinterpret_cast<const unsigned char*>(bytes.data()) + in, static_cast<int>(n));
    at += static_cast<size_t>(w);
    in += n;
  }
  return out;
}

namespace {

constexpr signed char kSkip = -2;
constexpr signed char kBad = -1;
// Just above the symbol values 0 to 63, so it can't be confused with data.
constexpr signed char kPad = 64;

constexpr std::array<signed char, 256> MakeTable() {
  std::array<signed char, 256> t{};
  for (auto& v : t) v = kBad;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  t['='] = kPad;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = kSkip;
  return t;
}
constexpr std::array<signed char, 256> kTable = MakeTable();

}  // namespace

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  unsigned char quad[4];
  int filled = 0;
  int pads = 0;
  bool ended = false;  // a padded quad was seen: only whitespace may follow
  for (char ch : text) {
    signed char v = kTable[static_cast<unsigned char>(ch)];
    if (v == kSkip) continue;
    // Once a padded quad is complete, even another "=" is refused.
    if (v == kBad || ended) return std::nullopt;
    if (v == kPad) {
      if (filled < 2) return std::nullopt;  // "=" only in the last two places of a quad
      ++pads;
    } else if (pads > 0) {
      return std::nullopt;  // data after "="
    }
    quad[filled++] = static_cast<unsigned char>(v == kPad ? 0 : v);
    if (filled == 4) {
      // Packs four 6-bit values into 24 bits. For "TQ==" the values 19, 16, 0, 0 give 0x4D0000,
      // and with two pads only the top byte 0x4D, "M", is kept.
      unsigned int bits = (quad[0] << 18) | (quad[1] << 12) | (quad[2] << 6) | quad[3];
      out.push_back(static_cast<char>(bits >> 16));
      if (pads < 2) out.push_back(static_cast<char>((bits >> 8) & 0xFF));
      if (pads < 1) out.push_back(static_cast<char>(bits & 0xFF));
      filled = 0;
      ended = pads > 0;
    }
  }
  // Leftover symbols mean the text stopped inside a quad. Empty or all-whitespace text passes and
  // gives an empty string.
  if (filled != 0) return std::nullopt;
  return out;
}

}  // namespace engine::crypto
