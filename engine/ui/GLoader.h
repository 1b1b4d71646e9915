#pragma once
// A picture shown by URL: "ui://package/item" (an image item of a loaded package, through the
// resolver the packages install), a file path, or an "http://" / "https://" address. A URL that
// resolves to nothing shows nothing.
//
// Web pictures load asynchronously (engine/web) and are kept per URL for the rest of the run:
// every loader showing a URL shares one request and one texture. While a picture loads, and
// after it failed (with an error line naming the URL and the reason), the loader shows its
// placeholder: its own `placeholder` URL, else the default one, else the engine's picture for
// what could not be loaded. A failed URL is asked for again the next time a loader is given it.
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
  const char* kindName() const override { return "GLoader"; }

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
  // A web picture of the URL is being fetched.
  bool isLoading() const { return loading_; }
  // What shows while a web picture loads or after it failed ("ui://…" or a file; "" for the
  // default).
  const std::string& placeholder() const { return placeholder_; }
  void SetPlaceholder(const std::string& url);
  static void SetDefaultPlaceholder(const std::string& url);
  static const std::string& defaultPlaceholder();
  // Forgets the web pictures kept so far (pictures on screen stay until their loaders let go;
  // pictures still loading arrive as usual).
  static void ClearWebCache();
  static bool IsWebURL(const std::string& url);
  // Fired when a web picture arrived (data "ok") or failed (data the error).
  EventListeners onLoaded;
  const render::TexturePtr& texture() const { return picture_.texture; }

 protected:
  void DrawContent(Canvas& canvas, const Affine& m, float alpha) override;

 private:
  void ShowPlaceholder();
  void WebLoaded(const std::string& url, const Picture* picture, const std::string& error);
  friend struct WebPictures;

  std::string url_, placeholder_;
  Picture picture_;
  bool loading_ = false, showingPlaceholder_ = false;
  LoaderFill fill_ = LoaderFill::Scale;
  render::Color color_;
};

}  // namespace engine::ui
