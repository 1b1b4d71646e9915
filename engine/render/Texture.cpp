/*
 * Builds drawable textures from decoded pictures, files, resources and bundle entries. The loaders
 * read their bytes and pass them to Decode, and each failure they detect is logged and answered
 * with the shared placeholder instead of null. A destroyed texture leaves its id in a process-wide
 * list, which TakeReleased hands over so that cached copies can be freed.
 */
#include "engine/render/Texture.h"

#include <fstream>
#include <sstream>

#include "engine/base/Debug.h"
#include "engine/base/Resources.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/image/Texture2D.h"

namespace engine::render {

namespace {
// Ids only count up, so a new texture is not mistaken for a released one whose copy is still
// cached.
uint64_t g_nextId = 1;
// Never destroyed: textures held by other statics are released after the end of main.
std::vector<uint64_t>& Released() {
  static auto* ids = new std::vector<uint64_t>();
  return *ids;
}

std::shared_ptr<Texture> MakePlaceholder() {
  const int n = 16;
  std::string px(static_cast<size_t>(n * n * 4), '\0');
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Cells are 4 pixels wide: x = 0 gives an even sum and magenta, x = 4 an odd one and black.
      bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
      char* p = px.data() + (y * n + x) * 4;
      p[0] = magenta ? char(255) : 0;
      p[1] = 0;
      p[2] = magenta ? char(255) : 0;
      p[3] = char(255);
    }
  return std::make_shared<Texture>(n, n, std::move(px));
}
}  // namespace

Texture::Texture(int width, int height, std::string rgba)
    : id_(g_nextId++), width_(width), height_(height), pixels_(std::move(rgba)) {}

Texture::~Texture() { Released().push_back(id_); }

bool Texture::opaque() const {
  // Versions start at 1 and opaqueVersion_ at 0, so the first call scans. A pixel change without
  // Touch keeps the old answer.
  if (opaqueVersion_ != version_) {
    opaque_ = true;
    // Starts at the first alpha byte, steps by whole pixels and stops at the first one below 255.
    for (size_t i = 3; i < pixels_.size() && opaque_; i += 4) opaque_ = static_cast<unsigned char>(pixels_[i]) == 255;
    opaqueVersion_ = version_;
  }
  return opaque_;
}

std::vector<uint64_t> Texture::TakeReleased() {
  std::vector<uint64_t> out;
  // The swap empties the shared list, so each id is handed out once.
  out.swap(Released());
  return out;
}

std::shared_ptr<Texture> Texture::FromImage(const Texture2D& image) {
  return std::make_shared<Texture>(image.width(), image.height(), image.pixels());
}

std::shared_ptr<Texture> Texture::Decode(std::string_view bytes, std::string_view what) {
  int w = 0, h = 0;
  // The size is checked before decoding, so an oversized picture is refused without unpacking its
  // pixels. When the size cannot be read, LoadImage decides.
  if (Texture2D::PeekSize(bytes, w, h) && (w > kMaxSize || h > kMaxSize)) {
    Debug::LogError("picture '" + std::string(what) + "' is " + std::to_string(w) + " x " + std::to_string(h) +
                    ", over the limit of " + std::to_string(kMaxSize) + " a side; drawing a placeholder");
    return Placeholder();
  }
  auto image = Texture2D::LoadImage(bytes);
  if (!image) {
    Debug::LogError("picture '" + std::string(what) + "' could not be decoded; drawing a placeholder");
    return Placeholder();
  }
  return FromImage(*image);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Debug::LogError("picture file '" + path + "' could not be opened; drawing a placeholder");
    return Placeholder();
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return Decode(ss.str(), path);
}

std::shared_ptr<Texture> Texture::LoadResource(const std::string& path) {
  auto asset = Resources::Load(path);
  // An asset of another type is reported as not found.
  if (asset && asset->type == "texture") return Decode(asset->bytes, path);
  Debug::LogError("picture resource '" + path + "' not found; drawing a placeholder");
  return Placeholder();
}

std::shared_ptr<Texture> Texture::LoadFromBundle(const std::shared_ptr<AssetBundle>& bundle, const std::string& name) {
  // A null bundle is treated like a missing entry.
  auto asset = bundle ? bundle->LoadAsset(name, "texture") : nullptr;
  if (!asset) {
    Debug::LogError("picture '" + name + "' is not in the bundle; drawing a placeholder");
    return Placeholder();
  }
  return Decode(asset->bytes, name);
}

std::shared_ptr<Texture> Texture::White() {
  // One shared instance, so a change to its pixels would show in every solid fill.
  static std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, std::string(4, char(255)));
  return white;
}

std::shared_ptr<Texture> Texture::Placeholder() {
  static std::shared_ptr<Texture> p = [] {
    auto t = MakePlaceholder();
    // Set on the one shared instance before it is handed out, so isPlaceholder identifies it
    // wherever it is used.
    t->placeholder_ = true;
    return t;
  }();
  return p;
}

}  // namespace engine::render
