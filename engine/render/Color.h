#pragma once
// An RGBA colour with 8 bits a channel, the vertex colour of the draw list.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::render {

struct Color {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  static constexpr Color Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) { return {r, g, b, a}; }
  // "#RRGGBB" or "#RRGGBBAA" (the leading '#' optional); nothing for anything else.
  static std::optional<Color> FromHex(std::string_view text);
  // The same for a script's argument: std::invalid_argument naming the text when it is not a colour.
  static Color FromHexArg(std::string_view text);
  // "#RRGGBB", or "#RRGGBBAA" when not opaque.
  std::string Hex() const;
  // The colour with its alpha multiplied by `alpha` in [0, 1].
  Color WithAlpha(float alpha) const;
  // Channel-wise product (tint).
  Color Modulate(Color other) const;
  bool operator==(const Color&) const = default;
};

}  // namespace engine::render
