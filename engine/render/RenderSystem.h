#pragma once
// The frame's drawing. UI layers register a builder that fills a draw list; at the end of a
// frame every layer is built, then drawn in order from the last opaque quad that covers the whole
// target (what lies under it cannot show), and presented. Headless, a frame is drawn only when a
// screenshot asks for it (so a stepped run without screenshots draws nothing); with a window
// open (or with SetDrawEveryFrame), every frame is drawn.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {
class Texture2D;
}

namespace engine::render {

class RenderSystem {
 public:
  static RenderSystem& Get();

  // Layers draw in ascending order (equal orders in the order they were added).
  int AddLayer(int order, std::function<void(DrawList&)> build);
  void RemoveLayer(int handle);
  size_t layerCount() const { return layers_.size(); }

  void SetClearColor(Color c) { clear_ = c; }
  Color clearColor() const { return clear_; }

  // Opens the desktop window at the screen's size; false with `error` when no display.
  bool OpenWindow(const std::string& title, std::string& error);
  void CloseWindow();
  bool hasWindow() const { return renderer_ && renderer_->isWindow(); }

  // Writes the frame as PNG at the end of this frame.
  void RequestCapture(const std::string& path);
  // A series: a picture every `seconds` of game time into `folder` (shot_0001.png …).
  void CaptureEvery(double seconds, const std::string& folder);
  // Draws the frame now and returns its pixels (null when no target can be made).
  std::shared_ptr<Texture2D> CaptureNow();
  // Draws now and writes the PNG; false (and an error line) when it cannot.
  bool CaptureTo(const std::string& path);

  // Headless: draw every frame into the offscreen target, as a window would (frame-time
  // measurements); off by default.
  void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  bool drawEveryFrame() const { return drawEveryFrame_; }

  uint64_t framesDrawn() const { return framesDrawn_; }
  Renderer* renderer() { return renderer_.get(); }

  // Registers the end-of-frame drawing with the frame loop (again after Application::Reset).
  void Install();
  // Closes the target and forgets the layers (tests, restart).
  void Reset();

  // Called by the frame loop.
  void EndOfFrame();

 private:
  bool EnsureTarget();
  void DrawFrame();

  struct Layer {
    int order;
    int handle;
    std::function<void(DrawList&)> build;
  };
  std::vector<Layer> layers_;
  int nextHandle_ = 1;
  int hook_ = 0;
  Color clear_ = Color::Rgba(0, 0, 0);
  std::unique_ptr<Renderer> renderer_;
  std::vector<DrawList> lists_;  // one a layer, kept between frames
  std::vector<std::string> pendingCaptures_;
  double everySeconds_ = 0;
  double nextEvery_ = 0;
  int everyIndex_ = 0;
  std::string everyFolder_;
  uint64_t framesDrawn_ = 0;
  bool drawEveryFrame_ = false;
};

}  // namespace engine::render
