#include "engine/image/Texture2D.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>

#include "engine/base/Debug.h"

namespace engine {

uint32_t Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(pixels_.data()) + (static_cast<size_t>(y) * width_ + x) * 4;
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

std::shared_ptr<Texture2D> Texture2D::LoadImage(std::string_view bytes) {
  bool png = bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
  bool jpeg = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
              static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
  if (!png && !jpeg) {
    Debug::LogError("Texture2D->not a PNG or JPEG image (" + std::to_string(bytes.size()) + " bytes)");
    return nullptr;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    Debug::LogError("Texture2D->image too large");
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    Debug::LogError(std::string("Texture2D->cannot decode the image: ") + (why ? why : "unknown"));
    return nullptr;
  }
  std::string rgba(reinterpret_cast<const char*>(data), static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return std::make_shared<Texture2D>(w, h, std::move(rgba));
}

bool Texture2D::PeekSize(std::string_view bytes, int& width, int& height) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  int channels = 0;
  return stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                               &width, &height, &channels) != 0;
}

std::string Texture2D::EncodePng() const {
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data,
                            int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size); },
                         &out, width_, height_, 4, pixels_.data(), width_ * 4);
  return out;
}

}  // namespace engine
