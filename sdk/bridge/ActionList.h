#pragma once
// An ordered listener list that may be changed on one thread while another walks it:
// changes copy the list under the lock, walks take a snapshot and call outside it.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/SdkAction.h"

namespace sdk::bridge {

template <class F>
class ActionList {
 public:
  struct Entry {
    ActionId id;
    F action;
  };
  using Snapshot = std::shared_ptr<const std::vector<Entry>>;

  ActionId Add(F action) {
    if (!action) return 0;
    std::lock_guard lock(_lock);
    auto next = std::make_shared<std::vector<Entry>>(*_entries);
    ActionId id = ++_nextId;
    next->push_back({id, std::move(action)});
    _entries = std::move(next);
    return id;
  }

  void Remove(ActionId id) {
    std::lock_guard lock(_lock);
    auto next = std::make_shared<std::vector<Entry>>();
    for (auto& e : *_entries)
      if (e.id != id) next->push_back(e);
    _entries = std::move(next);
  }

  Snapshot Get() const {
    std::lock_guard lock(_lock);
    return _entries;
  }

  size_t Count() const { return Get()->size(); }

 private:
  mutable std::mutex _lock;
  Snapshot _entries = std::make_shared<const std::vector<Entry>>();
  ActionId _nextId = 0;
};

}  // namespace sdk::bridge
