/*
 * Hashes text with MD5 after reducing it to ASCII: CreateMD5 passes the input through ToAscii,
 * then digests, hex-encodes and upper-cases the result.
 */
#include "content/MD5Helper.h"

#include "engine/base/Ascii.h"
#include "engine/crypto/Digest.h"
#include "engine/crypto/Hex.h"

namespace {

// Length of the well-formed UTF-8 sequence starting at s[i], or 1 for a stray byte.
size_t SequenceLength(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
  // A sequence that would run past the end counts as one byte, which also keeps the loop below
  // inside s.
  if (n == 1 || i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

std::string ToAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      out.push_back(s[i++]);
    } else {
      out.push_back('?');
      // "é1" holds three bytes and becomes "?1": i moves by 2 past "é".
      i += SequenceLength(s, i);
    }
  }
  return out;
}

}  // namespace

std::string MD5Helper::CreateMD5(std::string_view input) {
  return engine::AsciiToUpper(engine::crypto::HexEncode(engine::crypto::Md5Digest(ToAscii(input))));
}
