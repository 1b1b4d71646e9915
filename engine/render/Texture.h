#pragma once
// A picture ready for drawing: RGBA8 pixels with a process-unique id. The renderer uploads it
// on first use and frees its copy once the last owner lets the texture go.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture2D;
class AssetBundle;
}  // namespace engine

namespace engine::render {

class Texture {
 public:
  // Largest side accepted; larger pictures are refused (the renderers' own limit).
  static constexpr int kMaxSize = 8192;

  Texture(int width, int height, std::string rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // From a decoded picture.
  static std::shared_ptr<Texture> FromImage(const Texture2D& image);
  // From PNG or JPEG bytes; a damaged, unknown or oversized picture logs an error naming
  // `what` and gives the placeholder.
  static std::shared_ptr<Texture> Decode(std::string_view bytes, std::string_view what);
  // From a file on disk, from the packaged resources (path without extension, ".png"/".jpg"
  // tried), same rules.
  static std::shared_ptr<Texture> LoadFile(const std::string& path);
  static std::shared_ptr<Texture> LoadResource(const std::string& path);
  // A "texture" entry of an open bundle.
  static std::shared_ptr<Texture> LoadFromBundle(const std::shared_ptr<AssetBundle>& bundle, const std::string& name);
  // A 1 × 1 white texture (solid fills) and the magenta-and-black checker shown for pictures
  // that could not be loaded.
  static std::shared_ptr<Texture> White();
  static std::shared_ptr<Texture> Placeholder();

  uint64_t id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isPlaceholder() const { return placeholder_; }
  const std::string& pixels() const { return pixels_; }
  // Writable pixels (glyph atlas pages); call Touch after a change so the renderer uploads again.
  std::string& mutablePixels() { return pixels_; }
  void Touch() { ++version_; }
  uint64_t version() const { return version_; }
  // Every pixel has full alpha (looked at once per version).
  bool opaque() const;

  // Ids of textures released since the last call (the renderer frees their copies).
  static std::vector<uint64_t> TakeReleased();

 private:
  uint64_t id_;
  int width_, height_;
  std::string pixels_;
  uint64_t version_ = 1;
  bool placeholder_ = false;
  mutable uint64_t opaqueVersion_ = 0;
  mutable bool opaque_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine::render
