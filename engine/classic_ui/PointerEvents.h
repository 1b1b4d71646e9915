#pragma once
// Pointer events of the classic UI and the components that take them. The event system finds,
// for each event, the nearest object (the one hit, then its parents) with a handler for that
// event, and sends it to every such handler of that object.
#include <functional>
#include <map>
#include <string>

#include "engine/classic_ui/Listeners.h"
#include "engine/classic_ui/UIBehaviour.h"
#include "engine/core/PointerEvent.h"

namespace engine::classic {

enum class PointerEventType { Down = 0, Up, Enter, Exit, Click, BeginDrag, Drag, EndDrag };

const char* PointerEventName(PointerEventType type);

// Implemented by components that take pointer events. Positions are screen pixels (y down).
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool HandlesPointer(PointerEventType type) const = 0;
  virtual void OnPointerEvent(PointerEventType type, PointerEventData& data) = 0;
};

// Takes typed text and keys while selected (text inputs).
class TextReceiver {
 public:
  virtual ~TextReceiver() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
  virtual void OnText(const std::string& text) = 0;
  virtual void OnKey(const std::string& key) = 0;
};

// Pointer events handed to function lists (scripts, widgets built by composition).
class PointerListener : public UIBehaviour, public PointerHandler {
 public:
  PointerListener() : UIBehaviour("PointerListener") {}
  using Fn = std::function<void(PointerEventData*)>;
  Listeners<PointerEventData*>& On(PointerEventType type) { return lists_[type]; }
  bool HandlesPointer(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void CopyTo(GameObject& target, CloneMap& map) const override;

 private:
  std::map<PointerEventType, Listeners<PointerEventData*>> lists_;
};

// Entries of (event, callbacks), like PointerListener; a separate type so widgets can hold one
// as a field and templates can name it.
class EventTrigger : public UIBehaviour, public PointerHandler {
 public:
  EventTrigger() : UIBehaviour("EventTrigger") {}
  int AddListener(PointerEventType type, std::function<void(PointerEventData*)> f);
  void RemoveAllListeners(PointerEventType type);
  int count(PointerEventType type) const;
  bool HandlesPointer(PointerEventType type) const override;
  void OnPointerEvent(PointerEventType type, PointerEventData& data) override;
  void CopyTo(GameObject& target, CloneMap& map) const override;

 private:
  std::map<PointerEventType, Listeners<PointerEventData*>> entries_;
};

}  // namespace engine::classic
