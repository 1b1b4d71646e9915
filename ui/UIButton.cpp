/*
 * Turns pointer events into sprite swaps and callback lists. Down sets Isclick, and while it stays
 * set a returning pointer counts as a renewed press; Up or an accepted Click clears it. Each
 * accepted event changes the sprite before its callbacks run, so they see the new state.
 */
#include "ui/UIButton.h"

#include <exception>

#include "engine/base/Debug.h"

using engine::classic::PointerEventType;

void UIButton::SetInteractable(bool on) {
  Interactable = on;
  Show(on ? NormaleSprite : DisabledSprite);
}

// Callbacks accumulate: registering the same one twice makes it run twice per event.
void UIButton::RegistBtnEvent(voiddelegate Enter, voiddelegate Exit, voiddelegate Down, voiddelegate Click) {
  if (Enter) TouchEnter.push_back(std::move(Enter));
  if (Exit) TouchExit.push_back(std::move(Exit));
  if (Down) TouchDown.push_back(std::move(Down));
  if (Click) TouchClick.push_back(std::move(Click));
}

bool UIButton::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::Enter || type == PointerEventType::Exit || type == PointerEventType::Down ||
         type == PointerEventType::Up || type == PointerEventType::Click;
}

void UIButton::OnPointerEvent(PointerEventType type, engine::PointerEventData&) {
  if (type == PointerEventType::Up) {
    // If this were skipped while disabled, a press begun earlier would still look held after
    // re-enabling.
    Isclick = false;  // always, also while disabled
    return;
  }
  if (!Interactable) return;
  switch (type) {
    case PointerEventType::Enter:
      // Plain hovering, with no press held, changes nothing and calls nobody.
      if (!Isclick) return;
      Show(PressedSprite);
      Call(TouchEnter, "TouchEnter");
      break;
    case PointerEventType::Exit:
      Show(NormaleSprite);
      Call(TouchExit, "TouchExit");
      break;
    case PointerEventType::Down:
      Show(PressedSprite);
      Isclick = true;
      Call(TouchDown, "TouchDown");
      break;
    case PointerEventType::Click:
      Isclick = false;
      Show(NormaleSprite);
      Call(TouchClick, "TouchClick");
      break;
    default: break;
  }
}

void UIButton::Show(const engine::classic::SpritePtr& sprite) {
  // A missing sprite leaves the current picture in place instead of blanking the image.
  if (auto* img = Target.get(); img != nullptr && sprite) img->SetSprite(sprite);
}

void UIButton::Call(const std::vector<voiddelegate>& list, const char* which) {
  const auto copy = list;  // callbacks may register more
  for (const auto& f : copy) {
    // One callback's std::exception is logged and the rest still run.
    try {
      f();
    } catch (const std::exception& e) { engine::Debug::LogError(std::string("UIButton.") + which + ": " + e.what()); }
  }
}

// Callbacks and the held state are not copied, and Target stays the source's image until Remap.
void UIButton::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<UIButton>();
  c->EventTrigger = EventTrigger;
  c->Target = Target;
  c->NormaleSprite = NormaleSprite;
  c->PressedSprite = PressedSprite;
  c->DisabledSprite = DisabledSprite;
  c->Interactable = Interactable;
  map.Add(this, c);
}

void UIButton::Remap(const engine::classic::CloneMap& map) {
  EventTrigger = map.Map(EventTrigger);
  Target = map.Map(Target);
}

void UIButton::Awake() {
  UIBehaviour::Awake();
  if (!Target) Target = engine::Ref<engine::classic::Image>(gameObject()->GetComponent<engine::classic::Image>());
}
