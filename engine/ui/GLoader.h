#pragma once
// A picture shown by URL: "ui://package/item" (an image item of a loaded package, through the
// resolver the packages install) or a file path. A URL that resolves to nothing shows nothing.
#include <functional>

#include "engine/render/Texture.h"
#include "engine/ui/GObject.h"

namespace engine::ui {

enum class LoaderFill { None = 0, Scale = 1, Stretch = 2 };

class GLoader : public GObject {
 public:
  // What a "ui://" URL shows: a texture with its part and nine-slice borders.
  struct Picture {
    render::TexturePtr texture;
    render::RectF source;
    render::Borders borders;
  };
  using Resolver = std::function<bool(const std::string& url, Picture& out)>;
  // Installed by the package registry.
  static void SetResolver(Resolver r);
  static bool Resolve(const std::string& url, Picture& out);

  GLoader* asLoader() override { return this; }

  const std::string& url() const { return url_; }
  void SetURL(const std::string& url);
  std::string icon() const override { return url_; }
  void SetIcon(const std::string& url) override { SetURL(url); }
  // None: the picture at its own size at the top left; Scale: as large as fits, aspect kept,
  // centred; Stretch: over the whole box.
  LoaderFill fill() const { return fill_; }
  void SetFill(LoaderFill f) { fill_ = f; }
  render::Color color() const { return color_; }
  void SetColor(render::Color c) { color_ = c; }
  void SetTint(render::Color c) override { color_ = c; }
  bool hasPicture() const { return picture_.texture != nullptr; }
  const render::TexturePtr& texture() const { return picture_.texture; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  std::string url_;
  Picture picture_;
  LoaderFill fill_ = LoaderFill::Scale;
  render::Color color_;
};

}  // namespace engine::ui
