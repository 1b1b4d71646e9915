/*
 * Runs queued actions on the main thread from a scene object's Update, and background work on
 * detached threads. Main-thread callers fill _actions or _delayed directly, while other threads
 * leave work in _pending for Update to sort. The queue object is made on the first main-thread use
 * while the application is playing; until then work waits in the static lists. No lock is held
 * while an action runs, so actions may queue more.
 */
#include "sdk/utils/Loom.h"

#include <chrono>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "sdk/bridge/SdkLog.h"

namespace sdk::utils {

namespace {
// Static initialisation runs on the process's main thread.
const std::thread::id g_mainThread = std::this_thread::get_id();
}  // namespace

bool Loom::IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

Loom* Loom::Current() {
  if (!IsMainThread()) return nullptr;
  Initialize();
  return _current.get();
}

void Loom::Initialize() {
  if (!IsMainThread() || !engine::Application::isPlaying()) return;
  if (_current) return;
  auto go = engine::GameObject::Create("Loom");
  _current = engine::Ref<Loom>(go->AddComponent<Loom>());
  engine::SceneManager::DontDestroyOnLoad(go.get());
  _initialized = true;
}

void Loom::QueueOnMainThread(Action action) { QueueOnMainThread(std::move(action), 0.0); }

void Loom::QueueOnMainThread(Action action, double time) {
  if (!action) return;
  if (!IsMainThread()) {
    // The engine time belongs to the main thread: the due time is fixed when the queue takes it.
    std::lock_guard lock(_pendingLock);
    _pending.push_back({time, std::move(action)});
    return;
  }
  Initialize();
  if (time == 0) {
    std::lock_guard lock(_actionsLock);
    _actions.push_back(std::move(action));
  } else {
    std::lock_guard lock(_delayedLock);
    // Stored as an absolute due time: a delay of 2.5 queued at engine time 10.0 is due at 12.5.
    _delayed.push_back({engine::Time::time() + time, std::move(action)});
  }
}

void Loom::RunAsync(Action action) {
  while (_numThreads.load() >= MaxThreads) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ++_numThreads;
  try {
    std::thread([action = std::move(action)]() mutable {
      Run(action);
      // Reached even if the action throws, because Run catches everything; otherwise the slot
      // would stay taken.
      --_numThreads;
    }).detach();
  } catch (const std::exception& e) {
    // No thread was started, so its slot is given back here.
    --_numThreads;
    bridge::SdkLog::LogError(true, "Loom->RunAsync failed :", e.what());
  }
}

void Loom::Run(Action& action) {
  try {
    if (action) action();
  } catch (const std::exception& e) { bridge::SdkLog::LogError(true, "Loom->action failed :", e.what()); } catch (...) {
    bridge::SdkLog::LogError(true, "Loom->action failed");
  }
}

void Loom::Update() {
  if (_current.get() != this) return;
  double now = engine::Time::time();
  {
    std::vector<Pending> pending;
    {
      std::lock_guard lock(_pendingLock);
      pending.swap(_pending);
    }
    // Sorted before the queues are drained, so an undelayed action from another thread still runs
    // in this Update.
    for (auto& p : pending) {
      if (p.delay == 0) {
        std::lock_guard lock(_actionsLock);
        _actions.push_back(std::move(p.action));
      } else {
        std::lock_guard lock(_delayedLock);
        _delayed.push_back({now + p.delay, std::move(p.action)});
      }
    }
  }
  {
    std::lock_guard lock(_actionsLock);
    // Swapping under the lock and running after it means that an undelayed action queued by a
    // running one waits for the next Update.
    _currentActions.swap(_actions);
  }
  for (auto& a : _currentActions) Run(a);
  _currentActions.clear();
  {
    std::lock_guard lock(_delayedLock);
    std::vector<Delayed> keep;
    for (auto& d : _delayed) {
      if (d.time <= now) _currentDelayed.push_back(std::move(d));
      else keep.push_back(std::move(d));
    }
    _delayed.swap(keep);
  }
  // Due actions run in the order they were queued, not by due time.
  for (auto& d : _currentDelayed) Run(d.action);
  _currentDelayed.clear();
}

void Loom::OnDestroy() {
  if (_current.get() == this || !_current) _initialized = false;
}

void Loom::ResetForTests() {
  {
    std::lock_guard lock(_actionsLock);
    _actions.clear();
  }
  {
    std::lock_guard lock(_delayedLock);
    _delayed.clear();
  }
  {
    std::lock_guard lock(_pendingLock);
    _pending.clear();
  }
  if (auto* l = _current.get()) engine::Object::Destroy(l->gameObject());
  _current.reset();
  _initialized = false;
}

}  // namespace sdk::utils
