/*
 * Converts colours to and from hex text and scales or multiplies 8-bit channels with rounding;
 * FromHexArg wraps FromHex and throws where it returns nothing.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace engine::render {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  // Alpha starts at 255, so six digits give an opaque colour.
  uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < text.size(); i += 2) {
    // The size check made the length even, so i + 1 is in range; "80" gives 8 * 16 + 0 = 128.
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Color::WithAlpha(float alpha) const {
  float f = std::clamp(alpha, 0.0f, 1.0f);
  // The 0.5 rounds to nearest: 255 at 0.5 gives 127.5 + 0.5, so 128.
  return {r, g, b, static_cast<uint8_t>(a * f + 0.5f)};
}

Color Color::Modulate(Color o) const {
  // Adding 127 rounds the division: 128 * 128 gives 16511 / 255 = 64, and 255 leaves the other
  // channel unchanged.
  auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return {mul(r, o.r), mul(g, o.g), mul(b, o.b), mul(a, o.a)};
}

Color Color::FromHexArg(std::string_view text) {
  auto c = FromHex(text);
  if (!c) throw std::invalid_argument("bad colour '" + std::string(text) + "' (expected \"#RRGGBB\" or \"#RRGGBBAA\")");
  return *c;
}

std::string Color::Hex() const {
  char buf[12];
  if (a == 255) std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
  else std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", r, g, b, a);
  return buf;
}

}  // namespace engine::render
