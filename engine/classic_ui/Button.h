#pragma once
// A button: click listeners, fired by a tap that begins and ends on it while interactable.
#include "engine/classic_ui/Graphic.h"
#include "engine/classic_ui/Listeners.h"
#include "engine/classic_ui/PointerEvents.h"

namespace engine::classic {

class Button : public UIBehaviour, public PointerHandler {
 public:
  Button() : UIBehaviour("Button") {}
  bool interactable = true;
  // The graphic that shows the button (its object is the one touches hit).
  Graphic* targetGraphic() const { return target_.get(); }
  void SetTargetGraphic(Graphic* g) { target_.ref = g ? Ref<Graphic>(g) : Ref<Graphic>(), target_.pending = false; }
  Event onClick;
  // Whether a pointer holds the button down and is over it.
  bool isPressed() const { return down_ && inside_; }

  bool HandlesPointer(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void CopyTo(GameObject& target, CloneMap& map) const override;
  void Remap(const CloneMap& map) override { target_.ref = map.Map(target_.ref); }
  void ReadFields(const nlohmann::json& fields, const std::string& where) override;
  void ResolvePaths() override { ResolvePath(target_, gameObject(), "Graphic"); }

 private:
  PathRef<Graphic> target_;
  bool down_ = false, inside_ = false;
};

}  // namespace engine::classic
