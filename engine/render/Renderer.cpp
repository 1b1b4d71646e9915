/*
 * Draws lists through SDL2 into a software surface or a window and reads the result back. A frame
 * goes through Clear, then Draw for each list, then ReadPixels if the picture is wanted, and
 * Present for a window. Clear also frees SDL textures whose Texture has been released; Draw
 * uploads a texture when it is first used and again when its version changes. That cache belongs
 * to one SDL renderer, so it is emptied when the renderer is replaced.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/image/Texture2D.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {
bool ValidSize(int w, int h, std::string& error) {
  if (w < 1 || h < 1 || w > Texture::kMaxSize || h > Texture::kMaxSize) {
    error = "render target " + std::to_string(w) + " x " + std::to_string(h) + " is outside 1 to " +
            std::to_string(Texture::kMaxSize) + " a side";
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int w, int h, std::string& error) {
  if (!ValidSize(w, h, error)) return nullptr;
  // On the error returns below, the destructor run by the unique_ptr frees whatever was already
  // made.
  std::unique_ptr<Renderer> r(new Renderer());
  r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!r->surface_) {
    error = std::string("cannot make an off-screen surface: ") + SDL_GetError();
    return nullptr;
  }
  r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
  if (!r->renderer_) {
    error = std::string("cannot make the software renderer: ") + SDL_GetError();
    return nullptr;
  }
  r->width_ = w;
  r->height_ = h;
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  return r;
}

std::unique_ptr<Renderer> Renderer::CreateWindow(const std::string& title, int w, int h, std::string& error) {
  if (!ValidSize(w, h, error)) return nullptr;
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display for a window: ") + SDL_GetError();
    return nullptr;
  }
  // The window fits the display (a 720 x 1280 design on a smaller screen is scaled down).
  int ww = w, wh = h;
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    // The 1.0 prevents enlarging. For 720 x 1280 on a usable area of 1920 x 1080 the height
    // decides: 0.95 * 1080 / 1280 is about 0.80, giving a window of 577 x 1026.
    double s = std::min({1.0, 0.95 * bounds.w / w, 0.95 * bounds.h / h});
    ww = std::max(1, int(std::lround(w * s)));
    wh = std::max(1, int(std::lround(h * s)));
  }
  std::unique_ptr<Renderer> r(new Renderer());
  r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!r->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED);
  r->software_ = false;
  if (!r->renderer_) {
    Debug::LogWarning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    r->software_ = true;
  }
  if (!r->renderer_) {
    error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
    return nullptr;
  }
  // Drawing keeps using w x h coordinates; SDL scales them to the window, also after the user
  // resizes it.
  SDL_RenderSetLogicalSize(r->renderer_, w, h);
  SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
  r->width_ = w;
  r->height_ = h;
  return r;
}

// Textures go before their renderer and the renderer before its surface or window, since each
// depends on the next. The null tests let a half-made object be destroyed.
Renderer::~Renderer() {
  for (auto& [id, c] : textures_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
}

uint32_t Renderer::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

bool Renderer::Resize(int w, int h, std::string& error) {
  if (!ValidSize(w, h, error)) return false;
  if (w == width_ && h == height_) return true;
  if (window_) {
    SDL_RenderSetLogicalSize(renderer_, w, h);
  } else {
    // These textures cannot outlive the old renderer; they are uploaded again on next use.
    for (auto& [id, c] : textures_)
      if (c.texture) SDL_DestroyTexture(c.texture);
    textures_.clear();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    // After this failure the object has no usable renderer and the caller has to drop it, as
    // EnsureTarget does.
    if (!renderer_) {
      error = std::string("cannot resize the off-screen target: ") + SDL_GetError();
      return false;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  width_ = w;
  height_ = h;
  return true;
}

void Renderer::FreeReleased() {
  for (uint64_t id : Texture::TakeReleased()) {
    auto it = textures_.find(id);
    if (it == textures_.end()) continue;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
  }
}

SDL_Texture* Renderer::Upload(const Texture& t) {
  // Creates an empty entry for an unknown id, which is why a failed creation below erases it
  // again.
  Cached& c = textures_[t.id()];
  if (c.texture && c.version == t.version()) return c.texture;
  if (!c.texture) {
    // The size is fixed at this point: later versions are written into the same SDL texture, so a
    // Texture must keep its width and height.
    c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
    if (!c.texture) {
      Debug::LogError(std::string("renderer: cannot make a texture of ") + std::to_string(t.width()) + " x " +
                      std::to_string(t.height()) + ": " + SDL_GetError());
      textures_.erase(t.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  }
  // The last argument is the bytes per row, four per pixel: 1024 for a width of 256.
  SDL_UpdateTexture(c.texture, nullptr, t.pixels().data(), t.width() * 4);
  c.version = t.version();
  return c.texture;
}

void Renderer::Clear(Color c, bool paint) {
  FreeReleased();
  SDL_RenderSetClipRect(renderer_, nullptr);
  // A window is cleared whole all the same: the bars beside a scaled frame are no part of it.
  if (!paint && !window_) return;
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

namespace {
// Opaque corners suffice, as the colours in between are interpolated from them.
bool OpaqueVertices(const Vertex* v, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (v[i].color.a != 255) return false;
  return true;
}
}  // namespace

// fromCommand and fromIndex let drawing start at a cover: earlier commands are passed over, and in
// the first one drawn the leading indices are skipped.
void Renderer::Draw(const DrawList& list, size_t fromCommand, uint32_t fromIndex) {
  const auto& v = list.vertices();
  if (v.empty()) return;
  static_assert(sizeof(Color) == sizeof(SDL_Color));
  const auto& commands = list.commands();
  for (size_t i = fromCommand; i < commands.size(); ++i) {
    const DrawCommand& cmd = commands[i];
    // With 18 indices and a cover at 12, the last 6 are drawn. The min keeps the unsigned
    // subtraction below from wrapping.
    const uint32_t skip = i == fromCommand ? std::min(fromIndex, cmd.indexCount) : 0;
    if (cmd.indexCount == skip) continue;
    // Only the command's own vertices: SDL copies every vertex it is handed.
    const Vertex& first = v[cmd.firstVertex];
    const float* xy = &first.x;
    const float* uv = &first.u;
    const SDL_Color* col = reinterpret_cast<const SDL_Color*>(&first.color);
    if (cmd.clipped) {
      SDL_Rect clip{int(std::floor(cmd.clip.x)), int(std::floor(cmd.clip.y)), int(std::ceil(cmd.clip.w)),
                    int(std::ceil(cmd.clip.h))};
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &clip);
    } else {
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    SDL_Texture* tex = cmd.texture ? Upload(*cmd.texture) : nullptr;
    // Nothing shows through an opaque command: it replaces the pixels (the same result as
    // blending at full alpha, without reading them).
    const bool opaque = OpaqueVertices(&first, cmd.vertexCount) && (!cmd.texture || cmd.texture->opaque());
    const SDL_BlendMode mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // SDL takes the mode from the texture for textured triangles and from the renderer for plain
    // ones. It is set for each command because the previous one may have left another.
    if (tex) SDL_SetTextureBlendMode(tex, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometryRaw(renderer_, tex, xy, sizeof(Vertex), col, sizeof(Vertex), uv, sizeof(Vertex),
                          static_cast<int>(cmd.vertexCount), list.indices().data() + cmd.firstIndex + skip,
                          static_cast<int>(cmd.indexCount - skip), sizeof(int));
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::Present() { SDL_RenderPresent(renderer_); }

std::shared_ptr<Texture2D> Renderer::ReadPixels() {
  int w = width_, h = height_;
  // A window's real output can differ from the logical size, and the picture has the real one.
  if (window_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  // size_t comes first so that the product is not computed in int.
  std::string px(size_t(w) * h * 4, '\0');
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
    Debug::LogError(std::string("renderer: cannot read the frame back: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_shared<Texture2D>(w, h, std::move(px));
}

}  // namespace engine::render
