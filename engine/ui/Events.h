#pragma once
// Node events: a context passed along the bubbling chain, and listener lists.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"

namespace engine::ui {

class GObject;

struct EventContext {
  GObject* sender = nullptr;     // the node whose listeners run now
  GObject* initiator = nullptr;  // where the event began (the node hit)
  GObject* data = nullptr;       // event data: the clicked item of a list
  Vector2 position;              // the touch in root units
  int pointerId = 0;
  std::string text;  // event text: a failed web picture's error …
  bool stopped = false;
  // Ancestors further up the chain do not get the event.
  void StopPropagation() { stopped = true; }
};

// The listeners of one event of one node. Listeners added or removed while the event runs take
// effect from the next call.
class EventListeners {
 public:
  using Listener = std::function<void(EventContext&)>;

  int Add(Listener f);
  bool Remove(int id);
  // Replaces every listener by one.
  int Set(Listener f);
  void Clear() { entries_.clear(); }
  size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void Call(EventContext& ctx);

 private:
  struct Entry {
    int id;
    Listener f;
  };
  std::vector<Entry> entries_;
  int next_ = 1;
};

}  // namespace engine::ui
