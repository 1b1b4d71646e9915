/*
 * Turns pointer events into a pressed state and click callbacks, and carries the button's settings
 * through copying and template reading.
 */
#include "engine/classic_ui/Button.h"

namespace engine::classic {

bool Button::HandlesPointer(PointerEventType type) const {
  switch (type) {
    case PointerEventType::Down:
    case PointerEventType::Up:
    case PointerEventType::Enter:
    case PointerEventType::Exit:
    case PointerEventType::Click: return true;
    default: return false;
  }
}

void Button::OnPointerEvent(PointerEventType type, PointerEventData&) {
  switch (type) {
    // Down also counts as being over the button, so isPressed holds without an Enter before it; a
    // button that is not interactable stays unpressed.
    case PointerEventType::Down: down_ = interactable, inside_ = true; break;
    case PointerEventType::Up: down_ = false; break;
    case PointerEventType::Enter: inside_ = true; break;
    case PointerEventType::Exit: inside_ = false; break;
    case PointerEventType::Click:
      if (interactable) onClick.Invoke();
      break;
    default: break;
  }
}

void Button::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Button>();
  // target_ still names the original's graphic until Remap runs.
  c->interactable = interactable, c->target_ = target_;  // listeners added at run time stay with the original
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void Button::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Bool(f, "interactable", &interactable, where);
  // Only the path is stored here; the lookup waits for ResolvePaths.
  if (fields::Path(f, "targetGraphic", &target_.path, where)) target_.pending = true;
}

}  // namespace engine::classic
