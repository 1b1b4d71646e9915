/*
 * Runs timers held in a linked list, with a map from key to node for those that have a key. Update
 * walks the list and calls what is due. During a walk _isLocked is set: new timers wait in
 * _delayAddList and removed ones go to _graveyard, so callbacks may add and remove timers freely,
 * and EndWalk then links the first and frees the second.
 */
#include "framework/master/STimer.h"

#include <utility>

namespace Master {

// A node is owned by exactly one of the list, the waiting list and the graveyard, so nothing is
// deleted twice.
STimer::~STimer() {
  TimerNode* n = _head;
  while (n != nullptr) {
    TimerNode* next = n->_next;
    delete n;
    n = next;
  }
  for (TimerNode* d : _delayAddList) delete d;
  for (TimerNode* g : _graveyard) delete g;
}

STimer::TimerNode* STimer::Find(const std::string& key) const {
  // Timers without a key are not in the map, so the calls by key do not reach them, and setting
  // another one adds a new node.
  if (key.empty()) return nullptr;
  auto it = _timers.find(key);
  return it == _timers.end() ? nullptr : it->second;
}

void STimer::Link(TimerNode* node) {
  node->_prev = _tail;
  node->_next = nullptr;
  if (_tail != nullptr) {
    _tail->_next = node;
  } else {
    _head = node;
  }
  _tail = node;
  node->_linked = true;
  ++_count;
}

// The node keeps _next so that a walk standing on it can go on.
void STimer::Unlink(TimerNode* node) {
  if (node->_prev != nullptr) {
    node->_prev->_next = node->_next;
  } else {
    _head = node->_next;
  }
  if (node->_next != nullptr) {
    node->_next->_prev = node->_prev;
  } else {
    _tail = node->_prev;
  }
  node->_prev = nullptr;
  node->_linked = false;
  --_count;
}

void STimer::Dispose(TimerNode* node) {
  if (!node->_key.empty()) {
    auto it = _timers.find(node->_key);
    // Erased only if the entry is this node, so a later timer under the same key keeps its place
    // in the map.
    if (it != _timers.end() && it->second == node) _timers.erase(it);
  }
  node->_listener.reset();
  node->_disposed = true;
  if (node->_linked) {
    Unlink(node);
    if (_isLocked) {
      _graveyard.push_back(node);
    } else {
      delete node;
    }
  } else {
    // Still waiting to be linked: dropped when the walk ends.
    node->_tagToAdd = false;
  }
}

void STimer::SetTimer(float interval, Action callback, const std::string& key, int runCount) {
  TimerNode* node = Find(key);
  if (node == nullptr || node->_disposed) {
    node = new TimerNode();
    node->_key = key;
    if (!key.empty()) _timers[key] = node;
    if (_isLocked) {
      node->_tagToAdd = true;
      _delayAddList.push_back(node);
    } else {
      Link(node);
    }
  }
  // A live timer with this key is reused: it keeps its place in the list and starts again with the
  // new values. A runCount below 1 means it repeats until removed.
  node->_disposed = false;
  node->_listener = std::make_shared<const Action>(std::move(callback));
  node->_interval = interval;
  node->_passTime = 0;
  node->_runIndex = 0;
  node->_runCount = runCount;
}

void STimer::RemoveTimer(const std::string& key) {
  if (TimerNode* node = Find(key)) Dispose(node);
}

void STimer::PauseTimerByKey(const std::string& key) {
  if (TimerNode* n = Find(key)) n->_running = false;
}
void STimer::ResumeTimerByKey(const std::string& key) {
  if (TimerNode* n = Find(key)) n->_running = true;
}
void STimer::ReClock(const std::string& key) {
  if (TimerNode* n = Find(key)) n->_passTime = 0;
}
void STimer::SetInterval(const std::string& key, float interval) {
  if (TimerNode* n = Find(key)) n->_interval = interval;
}
void STimer::SetPassTime(const std::string& key, float t) {
  if (TimerNode* n = Find(key)) n->_passTime = t;
}
float STimer::GetPassTime(const std::string& key) const {
  const TimerNode* n = Find(key);
  return n != nullptr ? n->_passTime : 0.0f;
}
float STimer::GetLeftTime(const std::string& key) const {
  const TimerNode* n = Find(key);
  return n != nullptr ? n->_interval - n->_passTime : 0.0f;
}
void STimer::CallTimer(const std::string& key) {
  // The callback is not called here; a running timer with a positive interval becomes due in the
  // next step.
  if (TimerNode* n = Find(key)) n->_passTime = n->_interval;
}
int STimer::GetRunIndex(const std::string& key) const {
  const TimerNode* n = Find(key);
  return n != nullptr ? n->_runIndex : 0;
}
bool STimer::HasTimer(const std::string& key) const {
  const TimerNode* n = Find(key);
  return n != nullptr && !n->_disposed;
}

void STimer::Clear() {
  TimerNode* n = _head;
  while (n != nullptr) {
    // Read first, because outside a walk Dispose deletes the node.
    TimerNode* next = n->_next;
    Dispose(n);
    n = next;
  }
  // Timers set during the current walk are still waiting and keep their keys.
  _count = 0;
}

void STimer::Update(float delta) {
  if (_count == 0 && _delayAddList.empty()) return;
  if (_isLocked) {
    Step(delta);  // a callback stepping its own set
    return;
  }
  _isLocked = true;
  // Ends the walk from a destructor, so the set is unlocked and settled even when a callback
  // throws.
  struct Settle {
    STimer& t;
    ~Settle() { t.EndWalk(); }
  } settle{*this};
  Step(delta);
}

void STimer::Step(float delta) {
  TimerNode* node = _head;
  while (node != nullptr) {
    TimerNode* next = node->_next;
    if (!node->_disposed && node->_running) {
      const float before = node->_passTime;
      node->_passTime += delta;
      // A timer with interval 0 skips its first step: with a delta of 0.02 the time before is 0,
      // so it is not due; on the second step it is 0.02 and the timer fires.
      const bool due = node->_passTime >= node->_interval && !(node->_interval <= 0 && before <= 0);
      if (due) {
        // The excess carries over: interval 1 reached at 1.2 leaves 0.2. A step fires a timer at
        // most once, however large the delta.
        node->_passTime -= node->_interval;
        ++node->_runIndex;
        // Held here so the callback survives its own reset or removal.
        std::shared_ptr<const Action> callback = node->_listener;
        // Removed before the last call, so the callback can set a new timer under the same key
        // without it being taken away afterwards.
        if (node->_runCount >= 1 && node->_runIndex >= node->_runCount) Dispose(node);
        if (callback && *callback) (*callback)();
        // The walk goes on from the node's successor as it is now (kept by a removed node).
        next = node->_next;
      }
    }
    node = next;
  }
}

void STimer::EndWalk() {
  _isLocked = false;
  for (TimerNode* g : _graveyard) delete g;
  _graveyard.clear();
  if (!_delayAddList.empty()) {
    for (TimerNode* d : _delayAddList) {
      // A waiting timer removed during the walk was never linked and is freed here. The others
      // join at the tail in the order they were set and first gain time in the next walk.
      if (!d->_disposed && d->_tagToAdd) {
        d->_tagToAdd = false;
        Link(d);
      } else {
        delete d;
      }
    }
    _delayAddList.clear();
  }
}

}  // namespace Master
