#include "engine/ui/GLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/Debug.h"

namespace engine::ui {

namespace {
GLoader::Resolver& TheResolver() {
  static GLoader::Resolver r;
  return r;
}
}  // namespace

void GLoader::SetResolver(Resolver r) { TheResolver() = std::move(r); }

bool GLoader::Resolve(const std::string& url, Picture& out) {
  out = {};
  if (url.empty()) return false;
  if (url.rfind("ui://", 0) == 0) return TheResolver() && TheResolver()(url, out);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(url, ec)) return false;
  out.texture = render::Texture::LoadFile(url);
  out.source = {0, 0, float(out.texture->width()), float(out.texture->height())};
  return true;
}

void GLoader::SetURL(const std::string& url) {
  if (url == url_ && (url.empty() || picture_.texture)) return;
  url_ = url;
  if (!Resolve(url, picture_) && !url.empty()) Debug::LogWarning("GLoader '" + name() + "': nothing at " + url);
}

void GLoader::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  const auto& t = picture_.texture;
  if (!t) return;
  float pw = picture_.source.w, ph = picture_.source.h;
  render::RectF dest{0, 0, pw, ph};
  if (fill_ == LoaderFill::Stretch) {
    dest = {0, 0, width(), height()};
  } else if (fill_ == LoaderFill::Scale && pw > 0 && ph > 0) {
    float k = std::min(width() / pw, height() / ph);
    dest = {(width() - pw * k) / 2, (height() - ph * k) / 2, pw * k, ph * k};
  }
  render::Color c = Tint(color_, alpha);
  const auto& b = picture_.borders;
  if (fill_ == LoaderFill::Stretch && (b.left > 0 || b.top > 0 || b.right > 0 || b.bottom > 0))
    canvas.NineSlice(m, t, dest, b, c);
  else canvas.Image(m, t, picture_.source, dest, c);
}

}  // namespace engine::ui
