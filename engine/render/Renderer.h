#pragma once
// Turns draw lists into pixels through SDL2's renderer. Two targets, one code path: an
// off-screen surface drawn by SDL's software renderer (headless runs, screenshots; no display
// needed) or a desktop window (accelerated renderer, software as fallback).
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Color.h"
#include "engine/render/DrawList.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {
class Texture2D;
}

namespace engine::render {

class Renderer {
 public:
  // Null with `error` set when SDL cannot make the target.
  static std::unique_ptr<Renderer> CreateOffscreen(int width, int height, std::string& error);
  static std::unique_ptr<Renderer> CreateWindow(const std::string& title, int width, int height, std::string& error);
  ~Renderer();

  // Starts a frame: the copies of released textures freed, then every pixel `color` (off
  // screen, only when `paint`: false when the frame covers every pixel anyway).
  void Clear(Color color, bool paint = true);
  // From command `fromCommand` on, that command from its index `fromIndex` (counted from its
  // first): what a later cover leaves visible.
  void Draw(const DrawList& list, size_t fromCommand = 0, uint32_t fromIndex = 0);
  void Present();
  // The target's pixels (RGBA, rows top to bottom).
  std::shared_ptr<Texture2D> ReadPixels();

  int width() const { return width_; }
  int height() const { return height_; }
  bool isWindow() const { return window_ != nullptr; }
  bool isSoftware() const { return software_; }
  uint32_t windowId() const;
  // Off-screen: a new surface of this size; window: the drawing size (the window scales it).
  bool Resize(int width, int height, std::string& error);
  size_t cachedTextures() const { return textures_.size(); }

 private:
  Renderer() = default;
  SDL_Texture* Upload(const Texture& texture);
  void FreeReleased();

  struct Cached {
    SDL_Texture* texture = nullptr;
    uint64_t version = 0;
  };
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool software_ = true;
  int width_ = 0, height_ = 0;
  std::unordered_map<uint64_t, Cached> textures_;
};

}  // namespace engine::render
