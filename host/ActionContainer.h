#pragma once
// Ordered callbacks addressed by string keys. Re-adding a key moves it to the end; removal during
// a walk is safe: a removed node keeps its links, loses its callback and is skipped.
// Nodes are shared so that an open walk keeps alive the node it will look at next.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

template <class Callback>
class ActionContainer {
 public:
  struct EventNode {
    std::shared_ptr<EventNode> next;
    std::weak_ptr<EventNode> prev;
    std::shared_ptr<Callback> callback;  // null once removed
    std::string objKey;
  };

  struct EventLinkList {
    std::shared_ptr<EventNode> head;
    std::shared_ptr<EventNode> tail;
    int32_t count = 0;
    bool isLock = false;
  };

  // Walk cursor; releasing it (going out of scope) ends the walk.
  class IterList {
   public:
    explicit IterList(ActionContainer* owner) : _owner(owner) { Reset(); }
    IterList(const IterList&) = delete;
    IterList& operator=(const IterList&) = delete;
    ~IterList() {
      if (_owner != nullptr) _owner->_linkList.isLock = false;
    }
    // Next live callback, or null at the end. The cursor keeps the callback alive while it
    // runs, even if it removes itself.
    Callback* MoveNext() {
      while (_node && !_node->callback) _node = _node->next;
      if (!_node) {
        if (_owner != nullptr) _owner->_linkList.isLock = false;
        _current.reset();
        return nullptr;
      }
      _current = _node->callback;
      _node = _node->next;
      return _current.get();
    }
    void Reset() {
      _node = _owner->_linkList.head;
      _current.reset();
      _owner->_linkList.isLock = true;
    }

   private:
    ActionContainer* _owner;
    std::shared_ptr<EventNode> _node;
    std::shared_ptr<Callback> _current;
  };

  ActionContainer() = default;
  ActionContainer(const ActionContainer&) = delete;
  ActionContainer& operator=(const ActionContainer&) = delete;
  ~ActionContainer() { Clear(); }

  void Add(const std::string& objKey, Callback callback) {
    Remove(objKey);
    auto node = std::make_shared<EventNode>();
    node->callback = std::make_shared<Callback>(std::move(callback));
    node->objKey = objKey;
    node->prev = _linkList.tail;
    if (_linkList.tail) {
      _linkList.tail->next = node;
    } else {
      _linkList.head = node;
    }
    _linkList.tail = node;
    ++_linkList.count;
    _items[objKey] = node;
  }

  void Remove(const std::string& objKey) {
    auto it = _items.find(objKey);
    if (it == _items.end()) return;
    std::shared_ptr<EventNode> node = it->second;
    _items.erase(it);
    auto prev = node->prev.lock();
    if (prev) {
      prev->next = node->next;
    } else {
      _linkList.head = node->next;
    }
    if (node->next) {
      node->next->prev = prev;
    } else {
      _linkList.tail = prev;
    }
    // The node keeps next/prev for walks that stand on it.
    node->callback.reset();
    node->objKey.clear();
    --_linkList.count;
  }

  bool Contains(const std::string& objKey) const { return _items.count(objKey) > 0; }
  int32_t Count() const { return _linkList.count; }
  bool IsLock() const { return _linkList.isLock; }

  IterList GetEnumerator() { return IterList(this); }

  // Calls every callback in order; an exception ends the walk and goes on to the caller.
  template <class... Args>
  void Invoke(Args&&... args) {
    IterList it = GetEnumerator();
    while (Callback* cb = it.MoveNext()) {
      if (*cb) (*cb)(args...);
    }
  }

  void Clear() {
    while (!_items.empty()) Remove(_items.begin()->first);
  }

 private:
  EventLinkList _linkList;
  std::unordered_map<std::string, std::shared_ptr<EventNode>> _items;
};
