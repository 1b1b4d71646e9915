#pragma once
// Keyed event dispatch over an event-type enumeration. Presenters derive a Listener from it with
// one registration method per event.
#include <functional>
#include <utility>

#include "framework/master/SLockList.h"

namespace Master {

template <class T>
class SEventDispatch {
 public:
  using Action = std::function<void()>;

  SEventDispatch() = default;
  virtual ~SEventDispatch() = default;
  SEventDispatch(const SEventDispatch&) = delete;
  SEventDispatch& operator=(const SEventDispatch&) = delete;

  virtual void Add(const ObjKey& objKey, T eventType, Action callback) {
    items.Add(objKey, eventType, std::move(callback));
  }
  // Every callback of objKey, for all event types.
  virtual void Remove(const ObjKey& objKey) { items.Remove(objKey); }
  // Synchronous, in insertion order; a callback's exception reaches the caller.
  void EmitEvent(T eventType) { items.Emit(eventType); }

  SLockList<T, Action> items;
};

}  // namespace Master
