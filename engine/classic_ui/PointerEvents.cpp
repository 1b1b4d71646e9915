/*
 * Keeps callback lists per pointer event for two components, PointerListener and EventTrigger.
 * Each reports an event as handled only while that event has a listener, and passes the event data
 * to the matching list when it arrives.
 */
#include "engine/classic_ui/PointerEvents.h"

namespace engine::classic {

const char* PointerEventName(PointerEventType type) {
  // Indexed by the enum's value, so the order must match PointerEventType: Click is 4 and gives
  // kNames[4].
  static const char* kNames[] = {"Down", "Up", "Enter", "Exit", "Click", "BeginDrag", "Drag", "EndDrag"};
  int i = int(type);
  return i >= 0 && i < 8 ? kNames[i] : "?";
}

bool PointerListener::HandlesPointer(PointerEventType type) const {
  auto it = lists_.find(type);
  // On() creates an empty list just by being called, so finding an entry is not enough.
  return it != lists_.end() && it->second.count() > 0;
}

void PointerListener::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  auto it = lists_.find(type);
  if (it != lists_.end()) it->second.Invoke(&data);
}

void PointerListener::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<PointerListener>();
  // Listeners added at run time stay with the original.
  c->SetEnabled(enabled());
  map.Add(this, c);
}

int EventTrigger::AddListener(PointerEventType type, std::function<void(PointerEventData*)> f) {
  // Ids count per event type, so Down and Click can both hand out 1.
  return entries_[type].AddListener(std::move(f));
}

void EventTrigger::RemoveAllListeners(PointerEventType type) { entries_.erase(type); }

int EventTrigger::count(PointerEventType type) const {
  auto it = entries_.find(type);
  return it == entries_.end() ? 0 : it->second.count();
}

bool EventTrigger::HandlesPointer(PointerEventType type) const { return count(type) > 0; }

void EventTrigger::OnPointerEvent(PointerEventType type, PointerEventData& data) {
  auto it = entries_.find(type);
  if (it != entries_.end()) it->second.Invoke(&data);
}

void EventTrigger::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<EventTrigger>();
  // Listeners added at run time stay with the original.
  c->SetEnabled(enabled());
  map.Add(this, c);
}

}  // namespace engine::classic
