/*
 * Keeps the screen's values in one process-wide State that the getters read and the setters
 * change. Changes of size, design size and orientation end in Changed, which tells the listeners;
 * the safe area and DPI are stored silently. The two point conversions share one scale and one
 * centring offset, so each undoes the other.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <string>

#include "engine/base/Debug.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
struct State {
  int width = 720, height = 1280;
  int designWidth = 720, designHeight = 1280;
  float dpi = 320;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
  bool safeAreaSet = false;
  render::RectF safeArea;
  std::map<int, std::function<void(int, int)>> listeners;
  int nextListener = 1;
};
State& S() {
  static State s;
  return s;
}
// The lower bound also keeps designScale from dividing by zero.
bool ValidSize(int w, int h, const char* what) {
  if (w < 1 || h < 1 || w > render::Texture::kMaxSize || h > render::Texture::kMaxSize) {
    Debug::LogError(std::string("Screen: ") + what + " " + std::to_string(w) + " x " + std::to_string(h) +
                    " refused (1 to " + std::to_string(render::Texture::kMaxSize) + " a side)");
    return false;
  }
  return true;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
int Screen::designWidth() { return S().designWidth; }
int Screen::designHeight() { return S().designHeight; }
float Screen::dpi() { return S().dpi; }
ScreenOrientation Screen::orientation() { return S().orientation; }
// Follows the current size until SetSafeArea is called; from then on the stored rectangle is
// returned unchanged, whatever the size, until Reset.
render::RectF Screen::safeArea() {
  return S().safeAreaSet ? S().safeArea : render::RectF{0, 0, float(S().width), float(S().height)};
}

bool Screen::SetSize(int w, int h) {
  if (!ValidSize(w, h, "size")) return false;
  if (w == S().width && h == S().height) return true;
  S().width = w;
  S().height = h;
  // A square size counts as portrait.
  S().orientation = w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
  Changed();
  return true;
}

bool Screen::SetDesignSize(int w, int h) {
  if (!ValidSize(w, h, "design size")) return false;
  S().designWidth = w;
  S().designHeight = h;
  Changed();
  return true;
}

void Screen::SetOrientation(ScreenOrientation o) {
  if (o == S().orientation) return;
  S().orientation = o;
  bool landscape = o == ScreenOrientation::LandscapeLeft;
  // Swaps only when the shape disagrees with the new orientation: 720 x 1280 becomes 1280 x 720,
  // and the design size turns with it.
  if ((S().width > S().height) != landscape) {
    std::swap(S().width, S().height);
    std::swap(S().designWidth, S().designHeight);
  }
  Changed();
}

void Screen::SetSafeArea(const render::RectF& a) {
  S().safeArea = a;
  S().safeAreaSet = true;
}
void Screen::SetDpi(float dpi) {
  if (dpi > 0) S().dpi = dpi;
}

float Screen::designScale() {
  // The smaller ratio wins: a 1440 x 1280 screen with a 720 x 1280 design gives min(2, 1) = 1,
  // leaving 360 pixels free on the left and right.
  return std::min(float(S().width) / float(S().designWidth), float(S().height) / float(S().designHeight));
}

Vector2 Screen::ScreenToDesign(Vector2 p) {
  float s = designScale();
  float ox = (float(S().width) - S().designWidth * s) / 2, oy = (float(S().height) - S().designHeight * s) / 2;
  return {(p.x - ox) / s, (p.y - oy) / s};
}

Vector2 Screen::DesignToScreen(Vector2 p) {
  float s = designScale();
  float ox = (float(S().width) - S().designWidth * s) / 2, oy = (float(S().height) - S().designHeight * s) / 2;
  return {p.x * s + ox, p.y * s + oy};
}

int Screen::AddResizeListener(std::function<void(int, int)> f) {
  int h = S().nextListener++;
  S().listeners[h] = std::move(f);
  return h;
}
void Screen::RemoveResizeListener(int h) { S().listeners.erase(h); }

void Screen::Changed() {
  // Works on a copy, so a listener may add or remove listeners during the loop. Added ones wait
  // for the next change, and the check below skips removed ones.
  auto listeners = S().listeners;
  for (auto& [h, f] : listeners) {
    if (!S().listeners.count(h)) continue;
    try {
      f(S().width, S().height);
    } catch (const std::exception& e) { Debug::LogException(e); }
  }
}

void Screen::Reset() {
  // Holds the old listeners until the new State is in place, so destructors of captured objects
  // run after the reset.
  auto listeners = std::move(S().listeners);
  S() = State{};
}

}  // namespace engine
