#pragma once
// MD5 of text read as ASCII.
#include <string>
#include <string_view>

class MD5Helper {
 public:
  // MD5 of the ASCII bytes of input as 32 upper-case hex digits; every character outside ASCII
  // (one UTF-8 sequence, or a stray byte) counts as "?".
  static std::string CreateMD5(std::string_view input);
};
