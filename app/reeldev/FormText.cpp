/*
 * Reads URL-encoded form text into a list of name and value pairs that keeps order and duplicates.
 * Pairs are split before decoding, so an encoded "%26" or "%3D" stays part of its value.
 */
#include "app/reeldev/FormText.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string FormText::Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      // A real plus has to arrive as "%2B": "a%2Bb+c" becomes "a+b c".
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);  // a stray "%" stays as it is
    }
  }
  return out;
}

FormText::Fields FormText::Parse(std::string_view body) {
  Fields fields;
  while (!body.empty()) {
    auto amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    // Splits at the first "=", so Base64 padding survives: "data=ab==" gives "ab==".
    auto eq = pair.find('=');
    if (eq == std::string_view::npos) fields.emplace_back(Decode(pair), "");
    else fields.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
  }
  return fields;
}

// The first of several equal names wins; a missing field and an empty one look the same.
std::string FormText::Get(const Fields& fields, std::string_view name) {
  for (const auto& [k, v] : fields)
    if (k == name) return v;
  return "";
}
