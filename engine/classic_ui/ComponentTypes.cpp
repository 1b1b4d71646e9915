/*
 * Ties the component names used in object templates to the code that builds them.
 * RegisterComponentTypes instantiates Type once per class, and the lambda that Type registers
 * turns one JSON entry into a component on the given GameObject, applies its enabled flag and then
 * lets the component read its own fields.
 */
#include "engine/classic_ui/ComponentTypes.h"

#include "engine/bundle/ComponentRegistry.h"
#include "engine/classic_ui/Animator.h"
#include "engine/classic_ui/Button.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/InputField.h"
#include "engine/classic_ui/PointerEvents.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/classic_ui/ScrollRect.h"
#include "engine/classic_ui/Slider.h"
#include "engine/classic_ui/Text.h"
#include "engine/classic_ui/TrackAnimation.h"

namespace engine::classic {

namespace {
template <class T>
void Type(const char* name) {
  ComponentRegistry::Register(name, [name](GameObject& go, const nlohmann::json& f) {
    // A rectangle transform may already be there (another component asked for it).
    T* c = nullptr;
    // Reusing a RectTransform makes the template's fields land on the one already in place. Other
    // types are added anew, so two "Image" entries mean two AddComponent calls.
    if constexpr (std::is_same_v<T, RectTransform>) c = go.GetComponent<RectTransform>();
    if (c == nullptr) c = go.AddComponent<T>();
    bool enabled = true;
    if (fields::Bool(f, "enabled", &enabled, go.name() + ":" + name)) c->SetEnabled(enabled);
    c->ReadFields(f, go.name() + ":" + name);
  });
}
}  // namespace

void RegisterComponentTypes() {
  Type<RectTransform>("RectTransform");
  Type<Canvas>("Canvas");
  Type<CanvasScaler>("CanvasScaler");
  Type<RectMask>("RectMask");
  Type<Image>("Image");
  Type<Text>("Text");
  Type<StyledText>("StyledText");
  Type<Button>("Button");
  Type<Slider>("Slider");
  Type<Scrollbar>("Scrollbar");
  Type<ScrollRect>("ScrollRect");
  Type<InputField>("InputField");
  Type<EventTrigger>("EventTrigger");
  Type<PointerListener>("PointerListener");
  Type<Animator>("Animator");
  Type<TrackAnimation>("TrackAnimation");
}

}  // namespace engine::classic
