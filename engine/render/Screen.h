#pragma once
// The screen: its real size in pixels, the design size the game is authored for (720 x 1280
// portrait by default), orientation, safe area and DPI. A change of size or orientation calls
// the resize listeners (the UI roots follow it).
#include <functional>
#include <map>

#include "engine/core/Vector.h"
#include "engine/render/DrawList.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, LandscapeLeft = 3 };

class Screen {
 public:
  static int width();
  static int height();
  static int designWidth();
  static int designHeight();
  static float dpi();
  static ScreenOrientation orientation();
  // The part of the screen not covered by notches and bars, in screen pixels.
  static render::RectF safeArea();

  // Sizes below 1 or above the texture limit are refused with an error line.
  static bool SetSize(int width, int height);
  static bool SetDesignSize(int width, int height);
  // Landscape swaps a portrait size (and back).
  static void SetOrientation(ScreenOrientation orientation);
  static void SetSafeArea(const render::RectF& area);
  static void SetDpi(float dpi);

  // Uniform scale from design to screen pixels (the design area fits the screen, centred).
  static float designScale();
  static Vector2 ScreenToDesign(Vector2 screen);
  static Vector2 DesignToScreen(Vector2 design);

  static int AddResizeListener(std::function<void(int width, int height)> listener);
  static void RemoveResizeListener(int handle);

  // Back to the defaults (tests).
  static void Reset();

 private:
  static void Changed();
};

}  // namespace engine
