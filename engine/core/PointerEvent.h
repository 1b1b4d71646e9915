#pragma once
// Data of one pointer (touch or mouse) event as the UI event system delivers it.
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class GameObject;

struct PointerEventData {
  Vector2 position;       // screen position now
  Vector2 pressPosition;  // where the press began
  Vector2 delta;          // movement since the last event
  int pointerId = 0;
  int button = 0;  // 0 left, 1 right, 2 middle
  int clickCount = 0;
  bool dragging = false;
  Ref<GameObject> pointerPress;  // the object that received the press
  Ref<GameObject> pointerDrag;   // the object being dragged
};

}  // namespace engine
