#pragma once
// A decoded picture: width, height and RGBA8 pixels, rows top to bottom.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Texture2D {
 public:
  Texture2D(int width, int height, std::string rgba) : width_(width), height_(height), pixels_(std::move(rgba)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& pixels() const { return pixels_; }
  // Pixel (x, y) as 0xRRGGBBAA.
  uint32_t GetPixel(int x, int y) const;

  // Decodes PNG or JPEG bytes; null with an error line for anything else or a damaged file.
  static std::shared_ptr<Texture2D> LoadImage(std::string_view bytes);
  // Width and height from a PNG or JPEG header without decoding; false when unreadable.
  static bool PeekSize(std::string_view bytes, int& width, int& height);
  // Encodes as PNG (tests and tools).
  std::string EncodePng() const;

 private:
  int width_, height_;
  std::string pixels_;
};

}  // namespace engine
