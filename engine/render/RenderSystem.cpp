/*
 * Keeps layers sorted by order, builds a draw list from each and hands the lists to a Renderer,
 * then saves screenshots. Install hooks EndOfFrame into the application's frame loop; EndOfFrame
 * decides whether this frame has to be drawn, calls DrawFrame, reads the pixels back for waiting
 * captures and presents the window last. renderer_ is null until a target is made and again after
 * a failed resize, so code after DrawFrame has to test it.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/image/Texture2D.h"
#include "engine/render/Screen.h"

namespace engine::render {

namespace {
// Through a temporary file, so a reader never sees half a picture.
bool WritePng(const Texture2D& pixels, const std::string& path) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    std::string png = pixels.EncodePng();
    out.write(png.data(), std::streamsize(png.size()));
    if (!out) {
      Debug::LogError("screenshot: cannot write '" + path + "'");
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  // The inner block has closed the stream, so its buffer is written out before the file takes its
  // final name.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Debug::LogError("screenshot: cannot write '" + path + "': " + ec.message());
    return false;
  }
  return true;
}
}  // namespace

RenderSystem& RenderSystem::Get() {
  static RenderSystem* s = new RenderSystem();  // SDL objects must not be freed after SDL_Quit
  return *s;
}

int RenderSystem::AddLayer(int order, std::function<void(DrawList&)> build) {
  // Reset does not restart this count, so an old handle cannot remove a newer layer.
  int h = nextHandle_++;
  // upper_bound lands behind equal orders: with 0, 5, 5 in place, a new 5 goes to position 3.
  auto at = std::upper_bound(layers_.begin(), layers_.end(), order, [](int o, const Layer& l) { return o < l.order; });
  layers_.insert(at, Layer{order, h, std::move(build)});
  return h;
}

void RenderSystem::RemoveLayer(int handle) {
  std::erase_if(layers_, [handle](const Layer& l) { return l.handle == handle; });
}

bool RenderSystem::OpenWindow(const std::string& title, std::string& error) {
  auto w = Renderer::CreateWindow(title, Screen::width(), Screen::height(), error);
  if (!w) return false;
  renderer_ = std::move(w);
  return true;
}

void RenderSystem::CloseWindow() {
  if (hasWindow()) renderer_.reset();
}

void RenderSystem::RequestCapture(const std::string& path) { pendingCaptures_.push_back(path); }

void RenderSystem::CaptureEvery(double seconds, const std::string& folder) {
  everySeconds_ = seconds;
  everyFolder_ = folder;
  everyIndex_ = 0;
  nextEvery_ = Time::time();
}

bool RenderSystem::EnsureTarget() {
  std::string error;
  if (!renderer_) {
    renderer_ = Renderer::CreateOffscreen(Screen::width(), Screen::height(), error);
  } else if (renderer_->width() != Screen::width() || renderer_->height() != Screen::height()) {
    // A failed resize can leave the renderer without a target, so it is dropped and the next frame
    // starts afresh.
    if (!renderer_->Resize(Screen::width(), Screen::height(), error)) renderer_.reset();
  }
  if (!renderer_) Debug::LogError("renderer: " + error);
  return renderer_ != nullptr;
}

void RenderSystem::DrawFrame() {
  if (!EnsureTarget()) return;
  // A builder may add or remove layers: walk a copy of the handles.
  std::vector<int> handles;
  handles.reserve(layers_.size());
  for (const Layer& l : layers_) handles.push_back(l.handle);
  // Done before the loop, since growing the vector moves the lists while builders hold references
  // to them.
  if (lists_.size() < handles.size()) lists_.resize(handles.size());
  const RectF target{0, 0, float(renderer_->width()), float(renderer_->height())};
  size_t first = 0;  // the last layer holding a cover
  for (size_t i = 0; i < handles.size(); ++i) {
    DrawList& list = lists_[i];
    list.Clear();
    list.SetCoverArea(target);
    auto it = std::find_if(layers_.begin(), layers_.end(), [h = handles[i]](const Layer& l) { return l.handle == h; });
    if (it == layers_.end()) continue;
    // A copy, as a builder that removes its own layer would otherwise destroy the function while
    // it runs.
    auto build = it->build;
    try {
      build(list);
    } catch (const std::exception& e) {
      Application::ReportException(e);
      list.Clear();
      continue;
    }
    // Covers in layers 1 and 3 leave first at 3, so layers 0 to 2 are built but not drawn.
    if (list.covered()) first = i;
  }
  // first is also 0 when no layer covers, hence the second test; the size test guards a frame
  // without layers.
  const bool covered = first < handles.size() && lists_[first].covered();
  renderer_->Clear(clear_, !covered);
  for (size_t i = first; i < handles.size(); ++i) {
    DrawList& list = lists_[i];
    if (i == first && covered) renderer_->Draw(list, list.coverCommand(), list.coverIndex());
    else renderer_->Draw(list);
  }
  // Nothing holds the frame's textures once it is drawn.
  for (DrawList& list : lists_) list.Clear();
  ++framesDrawn_;
}

std::shared_ptr<Texture2D> RenderSystem::CaptureNow() {
  DrawFrame();
  return renderer_ ? renderer_->ReadPixels() : nullptr;
}

bool RenderSystem::CaptureTo(const std::string& path) {
  auto pixels = CaptureNow();
  return pixels && WritePng(*pixels, path);
}

void RenderSystem::EndOfFrame() {
  // The 1e-9 absorbs rounding: 0.1 added ten times gives slightly less than 1 and would miss a
  // picture due at 1.
  bool every = everySeconds_ > 0 && Time::time() + 1e-9 >= nextEvery_;
  if (!hasWindow() && !drawEveryFrame_ && pendingCaptures_.empty() && !every) return;
  DrawFrame();
  if (!renderer_) return;
  if (!pendingCaptures_.empty() || every) {
    auto pixels = renderer_->ReadPixels();
    std::vector<std::string> paths;
    paths.swap(pendingCaptures_);
    // One picture is taken however many are overdue: with a step of 1, due at 1 and now 3.5, the
    // next is due at 4.
    if (every) {
      char name[32];
      std::snprintf(name, sizeof name, "shot_%04d.png", ++everyIndex_);
      paths.push_back((std::filesystem::path(everyFolder_) / name).string());
      while (nextEvery_ <= Time::time() + 1e-9) nextEvery_ += everySeconds_;
    }
    for (const std::string& p : paths)
      if (pixels) WritePng(*pixels, p);
  }
  if (hasWindow()) renderer_->Present();
}

void RenderSystem::Install() {
  auto& app = Application::Instance();
  // Removing the old hook first keeps a repeated Install from drawing the frame twice.
  if (hook_) app.RemoveFrameEndHook(hook_);
  hook_ = app.AddFrameEndHook([this] { EndOfFrame(); });
}

void RenderSystem::Reset() {
  if (hook_) Application::Instance().RemoveFrameEndHook(hook_);
  hook_ = 0;
  layers_.clear();
  pendingCaptures_.clear();
  everySeconds_ = 0;
  drawEveryFrame_ = false;
  renderer_.reset();
  lists_.clear();
}

}  // namespace engine::render
