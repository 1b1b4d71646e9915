#include "engine/ui/Events.h"

#include <exception>

#include "engine/base/Debug.h"

namespace engine::ui {

int EventListeners::Add(Listener f) {
  if (!f) return 0;
  entries_.push_back({next_, std::move(f)});
  return next_++;
}

bool EventListeners::Remove(int id) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->id == id) {
      entries_.erase(it);
      return true;
    }
  return false;
}

int EventListeners::Set(Listener f) {
  entries_.clear();
  return Add(std::move(f));
}

void EventListeners::Call(EventContext& ctx) {
  if (entries_.empty()) return;
  auto copy = entries_;  // a listener may change the list (or dispose the node)
  for (auto& e : copy) {
    try {
      e.f(ctx);
    } catch (const std::exception& ex) {
      // A failing listener (a script error) does not keep the others from running.
      Debug::LogError(std::string("UI event listener failed: ") + ex.what());
    }
  }
}

}  // namespace engine::ui
