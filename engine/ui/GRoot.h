#pragma once
// The root of the UI: covers the screen, scales the design size to it (match width, height or
// both), follows resizes, draws the tree through a render layer and turns the engine's touches
// into node events.
//
// Touches: the node hit at touch begin (visible, touchable, by sorting order, modal components
// swallowing what is below them) gets onTouchBegin, which bubbles to its ancestors until one
// stops it; every node the begin reached has captured the touch and gets onTouchMove and
// onTouchEnd wherever the finger goes. At touch end a click goes to the nearest node that holds
// both the begin and the end node, unless the click was cancelled (a drag), and bubbles up.
#include <map>

#include "engine/input/Input.h"
#include "engine/ui/GComponent.h"

namespace engine::ui {

enum class ScreenMatch { Width = 0, Height = 1, Both = 2 };

class GRoot : public GComponent {
 public:
  const char* kindName() const override { return "GRoot"; }
  // Render layer order of the UI (above the game's own layers).
  static constexpr int kLayerOrder = 1000;

  // The root; made (and hooked to the screen, the renderer and the input) on first use.
  static GRoot* inst();
  // Disposes the root and unhooks it (tests, restart).
  static void Reset();
  static bool exists();

  // UI units per screen pixel follow from the design size: match Width scales the design width
  // to the screen width, Height the heights, Both the smaller of the two (all of the design fits).
  void SetContentScale(int designWidth, int designHeight, ScreenMatch match);
  float contentScale() const { return scale_; }
  int designWidth() const { return designW_; }
  int designHeight() const { return designH_; }
  ScreenMatch match() const { return match_; }
  // Re-reads the screen size (the resize listener calls it).
  void UpdateSize();
  Vector2 center() const { return {width() / 2, height() / 2}; }

  // Screen pixels ↔ root units.
  Vector2 ScreenToRoot(Vector2 screen) const { return {screen.x / scale_, screen.y / scale_}; }
  Vector2 RootToScreen(Vector2 p) const { return {p.x * scale_, p.y * scale_}; }

  // The node a touch at a root position would reach (the root itself when nothing else).
  GObject* HitTestAt(Vector2 position);
  // Handles one touch (Input delivers them; tests may call it directly). Position in pixels.
  void HandleTouch(TouchPhase phase, Vector2 screenPosition, int pointerId);
  // The touch of that pointer makes no click when it ends (a scroll pane dragged).
  void CancelClick(int pointerId);
  // The node the touch began on (null when the pointer is up).
  GObject* touchTarget(int pointerId) const;
  // Adds a node to the nodes that get the rest of the pointer's touch (moves and end).
  void CaptureTouch(int pointerId, GObject* node);
  // The text input that takes typed text and keys (null: none).
  GTextInput* focus() const;
  void SetFocus(GTextInput* input);
  // Draws the tree into a draw list at the content scale.
  void DrawTree(render::DrawList& list);

 private:
  GRoot();
  void Hook();
  void Unhook();
  struct Pointer {
    Ref<GObject> target;
    std::vector<Ref<GObject>> captured;
    Vector2 start;
    bool clickCancelled = false;
    Ref<GObject> pressed;  // the button shown down
    Ref<GObject> input;    // the focused input the touch began on (drag selection)
  };
  void Dispatch(EventListeners GObject::*event, const std::vector<Ref<GObject>>& nodes, EventContext& ctx);

  float scale_ = 1;
  int designW_ = 720, designH_ = 1280;
  ScreenMatch match_ = ScreenMatch::Both;
  int layer_ = 0, touchListener_ = 0, resizeListener_ = 0, textListener_ = 0, keyListener_ = 0;
  Ref<GObject> focus_;
  std::map<int, Pointer> pointers_;
};

}  // namespace engine::ui
