#pragma once
// Callbacks per event value in insertion order, grouped by owner key. Safe against re-entrancy:
// while a list is being walked, listeners added to it wait in _delayEventList and are linked when
// the walk ends (they are not called by that walk); removed nodes are unhooked at once but freed
// only after the walk, so a running callback (its own node included) stays alive.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Master {

// Owner keys are texts; KeyOf gives one per object.
using ObjKey = std::string;
std::string KeyOf(const void* owner);

template <class T, class Callback>
class SLockList {
 public:
  struct EventNode {
    EventNode* next = nullptr;
    EventNode* prev = nullptr;
    T eventType{};
    Callback callback;
    ObjKey objKey;
    bool removed = false;
    bool linked = false;
  };
  struct EventLinkList {
    EventNode* head = nullptr;
    EventNode* tail = nullptr;
    int32_t count = 0;
    int32_t isLock = 0;  // depth of walks in progress
  };
  struct DelayEventNode {
    T eventType{};
    EventNode* action = nullptr;
  };

  SLockList() = default;
  SLockList(const SLockList&) = delete;
  SLockList& operator=(const SLockList&) = delete;
  ~SLockList() = default;

  void Add(const ObjKey& objKey, T eventType, Callback callback) {
    auto owned = std::make_unique<EventNode>();
    EventNode* node = owned.get();
    node->eventType = eventType;
    node->callback = std::move(callback);
    node->objKey = objKey;
    _items[objKey].push_back(std::move(owned));
    EventLinkList& list = ListOf(eventType);
    if (list.isLock > 0 || _walking > 0) {
      _delayEventList.push_back(DelayEventNode{eventType, node});
    } else {
      Link(list, node);
    }
  }

  void Remove(const ObjKey& objKey) {
    auto it = _items.find(objKey);
    if (it == _items.end()) return;
    std::vector<std::unique_ptr<EventNode>> nodes = std::move(it->second);
    _items.erase(it);
    for (auto& n : nodes) {
      n->removed = true;
      if (n->linked) Unlink(ListOf(n->eventType), n.get());
    }
    if (_walking > 0) {
      for (auto& n : nodes) _graveyard.push_back(std::move(n));
    }
  }

  void Clear() {
    while (!_items.empty()) Remove(_items.begin()->first);
  }

  // Calls every callback of eventType in insertion order. Exceptions go on to the caller; the
  // list is left consistent.
  void Emit(T eventType) {
    const size_t idx = static_cast<size_t>(eventType);
    if (idx >= _callbackLinkList.size()) return;
    Walk walk(*this, idx);
    EventNode* node = _callbackLinkList[idx].head;
    while (node != nullptr) {
      EventNode* cur = node;
      if (!cur->removed && cur->callback) cur->callback();
      // A removed node keeps its successor pointer until the walk ends.
      node = cur->next;
    }
  }

  int32_t Count(T eventType) const {
    const size_t idx = static_cast<size_t>(eventType);
    return idx < _callbackLinkList.size() ? _callbackLinkList[idx].count : 0;
  }
  bool Contains(const ObjKey& objKey) const { return _items.count(objKey) > 0; }

 private:
  struct Walk {
    Walk(SLockList& o, size_t i) : owner(o), idx(i) {
      ++owner._walking;
      ++owner._callbackLinkList[idx].isLock;
    }
    ~Walk() {
      --owner._callbackLinkList[idx].isLock;
      if (--owner._walking == 0) owner.Settle();
    }
    SLockList& owner;
    size_t idx;
  };

  EventLinkList& ListOf(T eventType) {
    const size_t idx = static_cast<size_t>(eventType);
    if (idx >= _callbackLinkList.size()) _callbackLinkList.resize(idx + 1);
    return _callbackLinkList[idx];
  }
  static void Link(EventLinkList& list, EventNode* node) {
    node->prev = list.tail;
    node->next = nullptr;
    if (list.tail != nullptr) {
      list.tail->next = node;
    } else {
      list.head = node;
    }
    list.tail = node;
    node->linked = true;
    ++list.count;
  }
  // Unhooks node from the list; node->next is kept so that a walk standing on it goes on.
  static void Unlink(EventLinkList& list, EventNode* node) {
    if (node->prev != nullptr) {
      node->prev->next = node->next;
    } else {
      list.head = node->next;
    }
    if (node->next != nullptr) {
      node->next->prev = node->prev;
    } else {
      list.tail = node->prev;
    }
    node->prev = nullptr;
    node->linked = false;
    --list.count;
  }
  // After the outermost walk: free removed nodes, link the delayed ones.
  void Settle() {
    for (auto& d : _delayEventList) {
      if (!d.action->removed) Link(ListOf(d.eventType), d.action);
    }
    _delayEventList.clear();
    _graveyard.clear();
  }

  std::vector<EventLinkList> _callbackLinkList;
  std::unordered_map<ObjKey, std::vector<std::unique_ptr<EventNode>>> _items;
  std::vector<DelayEventNode> _delayEventList;
  std::vector<std::unique_ptr<EventNode>> _graveyard;
  int32_t _walking = 0;
};

}  // namespace Master
