#pragma once
// The classic UI's frame work: draws every root canvas (and every nested canvas that sorts on
// its own) through one render layer, turns the engine's touches into pointer events on the
// topmost graphic hit, hands typed text to the selected text input, and destroys objects whose
// delay ran out.
#include <vector>

#include "engine/classic_ui/Geometry.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"

namespace engine::classic {

class Graphic;

class EventSystem {
 public:
  // Render layer order (below the UI package toolkit's root).
  static constexpr int kLayerOrder = 500;
  // Screen pixels a pointer moves before a drag begins.
  static constexpr float kDragThreshold = 10;

  // Hooks the drawing, the touches, the text input and the frame (again after
  // Application::Reset, Input::Reset or RenderSystem::Reset); idempotent.
  static void Install();
  // Unhooks and forgets pointers, selection and pending destroys (tests, restart).
  static void Reset();

  // One graphic in drawing order with its local → screen transform and clip.
  struct Item {
    Ref<Graphic> graphic;
    Affine2 toScreen;
    bool clipped = false;
    render::RectF clip;
  };
  // Every visible graphic in drawing order (sorted canvases, then hierarchy order).
  static std::vector<Item> CollectDrawOrder();
  // Draws the classic UI into a list (the render layer calls it).
  static void Draw(render::DrawList& list);
  // The topmost touchable graphic's object under a screen point, or null.
  static GameObject* Raycast(Vector2 screen);
  // Handles one touch (Input delivers them; tests may call it directly).
  static void HandleTouch(TouchPhase phase, Vector2 screen, int pointerId);
  // Number of pointers now down.
  static int activePointers();

  // The selected object (a text input takes typed text), or null.
  static GameObject* selected();
  static void SetSelected(GameObject* go);

  // Destroys obj once `seconds` of game time have passed (≤ 0 or NaN: at the next frame).
  static void DestroyAfter(Object* obj, double seconds);
  static int pendingDestroys();

  // The object (hit or one of its parents) with a handler for the event, or null.
  static GameObject* FindHandler(GameObject* from, PointerEventType type);
  // Sends the event to every handler of that object; false when it has none.
  static bool Send(GameObject* target, PointerEventType type, PointerEventData& data);
};

}  // namespace engine::classic
