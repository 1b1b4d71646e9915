/*
 * Shows a picture chosen by URL and draws it fitted to the node's box. SetURL either resolves a
 * package item or file at once, or shows a placeholder and hands a web address to WebPictures.
 * That struct keeps one entry per address, so loaders asking for the same one join a single
 * request; when it completes, the bytes are decoded once and the result reaches the waiting
 * loaders through WebLoaded, which fires onLoaded.
 */
#include "engine/ui/GLoader.h"

#include <algorithm>
#include <filesystem>

#include <map>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/web/WebRequest.h"

namespace engine::ui {

namespace {
GLoader::Resolver& TheResolver() {
  static GLoader::Resolver r;
  return r;
}
std::string& DefaultPlaceholder() {
  static std::string url;
  return url;
}
}  // namespace

// Web pictures of the run by URL: loaded, or loading with the loaders waiting for it.
struct WebPictures {
  struct Entry {
    bool ready = false;
    GLoader::Picture picture;
    std::shared_ptr<WebRequest> request;
    std::vector<Ref<GLoader>> waiting;
  };
  std::map<std::string, Entry> entries;

  static WebPictures& Get() {
    static WebPictures w;
    return w;
  }

  // Shows the URL's picture at once when it is kept; else waits for it (starting the request).
  void Want(GLoader& loader, const std::string& url) {
    Entry& e = entries[url];
    // A kept picture calls back before Want returns, so onLoaded can fire inside the caller's
    // SetURL.
    if (e.ready) {
      loader.WebLoaded(url, &e.picture, "");
      return;
    }
    if (loader.weak_from_this().expired()) {  // not held by a shared pointer: nothing to call back
      Debug::LogError("GLoader '" + loader.name() + "': web pictures need a loader made with make_shared");
      loader.loading_ = false;
      return;
    }
    // Joins the list before the request check, so a second loader of the same URL waits on the
    // request already running.
    e.waiting.emplace_back(&loader);
    if (e.request) return;
    e.request = WebRequest::Get(url);
    e.request->OnComplete([url](WebRequest& r) { Get().Finished(url, r); });
    e.request->SendWebRequest();
  }

  void Finished(const std::string& url, WebRequest& r) {
    auto it = entries.find(url);
    if (it == entries.end() || it->second.request.get() != &r) return;  // forgotten meanwhile
    std::string error;
    GLoader::Picture pic;
    if (r.result() != WebRequest::Result::Success) {
      error = r.error().empty() ? ToString(r.result()) : r.error();
    } else {
      pic.texture = render::Texture::Decode(r.data(), url);
      // A successful request can still carry bytes that are no picture; that takes the same path
      // as a failed request.
      if (!pic.texture || pic.texture->isPlaceholder()) error = "not a PNG or JPEG picture";
      else pic.source = {0, 0, float(pic.texture->width()), float(pic.texture->height())};
    }
    // The list is moved out first because the entry may be erased below, and because listeners run
    // by WebLoaded may call SetURL and so change the entries. Erasing a failed entry lets the next
    // Want start a new request.
    std::vector<Ref<GLoader>> waiting = std::move(it->second.waiting);
    if (error.empty()) {
      it->second.ready = true;
      it->second.picture = pic;
      it->second.request.reset();
    } else {
      entries.erase(it);
      Debug::LogError("GLoader: could not load " + url + ": " + error);
    }
    for (auto& w : waiting)
      if (GLoader* l = w.get()) l->WebLoaded(url, error.empty() ? &pic : nullptr, error);
  }
};

void GLoader::SetResolver(Resolver r) { TheResolver() = std::move(r); }

bool GLoader::Resolve(const std::string& url, Picture& out) {
  // Cleared before any check, so a URL that resolves to nothing also removes the picture SetURL
  // had shown.
  out = {};
  if (url.empty()) return false;
  if (url.rfind("ui://", 0) == 0) return TheResolver() && TheResolver()(url, out);
  // With an error code the file check reports trouble as false instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(url, ec)) return false;
  out.texture = render::Texture::LoadFile(url);
  out.source = {0, 0, float(out.texture->width()), float(out.texture->height())};
  return true;
}

bool GLoader::IsWebURL(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

void GLoader::SetDefaultPlaceholder(const std::string& url) { DefaultPlaceholder() = url; }
const std::string& GLoader::defaultPlaceholder() { return DefaultPlaceholder(); }
void GLoader::ClearWebCache() {
  // Pictures still loading stay: their loaders wait for them.
  auto& e = WebPictures::Get().entries;
  for (auto it = e.begin(); it != e.end();) it = it->second.ready ? e.erase(it) : std::next(it);
}

void GLoader::SetPlaceholder(const std::string& url) {
  placeholder_ = url;
  if (showingPlaceholder_) ShowPlaceholder();
}

void GLoader::ShowPlaceholder() {
  showingPlaceholder_ = true;
  const std::string& url = placeholder_.empty() ? DefaultPlaceholder() : placeholder_;
  // A web address is skipped as a placeholder, since this needs a picture at once. Resolve writes
  // straight into picture_.
  if (!url.empty() && !IsWebURL(url) && Resolve(url, picture_)) return;
  picture_.texture = render::Texture::Placeholder();
  picture_.source = {0, 0, float(picture_.texture->width()), float(picture_.texture->height())};
  // Borders left from the previous picture would otherwise cut this one into nine slices under
  // Stretch.
  picture_.borders = {};
}

void GLoader::SetURL(const std::string& url) {
  // Setting the same URL again does nothing while its picture is shown or loading. After a failure
  // the placeholder is showing and loading_ is false, so the call goes on and asks again.
  if (url == url_ && (url.empty() || (picture_.texture && !showingPlaceholder_) || loading_)) return;
  url_ = url;
  loading_ = showingPlaceholder_ = false;
  if (IsWebURL(url)) {
    // Must precede Want: WebLoaded ignores a loader that is not loading, and the placeholder must
    // be in place before a kept picture replaces it.
    loading_ = true;
    ShowPlaceholder();
    WebPictures::Get().Want(*this, url);
    return;
  }
  if (!Resolve(url, picture_) && !url.empty()) Debug::LogWarning("GLoader '" + name() + "': nothing at " + url);
}

void GLoader::WebLoaded(const std::string& url, const Picture* picture, const std::string& error) {
  // Going from A to B and back to A while A loads lists the loader twice; the first answer clears
  // loading_, so the second stops here.
  if (IsDestroyed() || url != url_ || !loading_) return;  // the loader moved on to another URL
  loading_ = false;
  if (picture) {
    picture_ = *picture;
    showingPlaceholder_ = false;
  }
  EventContext ctx;
  ctx.sender = ctx.initiator = this;
  ctx.data = nullptr;
  ctx.text = picture ? "ok" : error;
  onLoaded.Call(ctx);
}

void GLoader::DrawContent(Canvas& canvas, const Affine& m, float alpha) {
  const auto& t = picture_.texture;
  if (!t) return;
  float pw = picture_.source.w, ph = picture_.source.h;
  render::RectF dest{0, 0, pw, ph};
  if (fill_ == LoaderFill::Stretch) {
    dest = {0, 0, width(), height()};
  } else if (fill_ == LoaderFill::Scale && pw > 0 && ph > 0) {
    // The smaller ratio fits both sides: a 50×50 picture in a 200×100 box gives k = min(4, 2) = 2,
    // drawn 100×100 at (50, 0).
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
