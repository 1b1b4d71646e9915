#pragma once
// The main-thread queue: actions queued from any thread run on the main thread in a later
// frame, optionally after a delay on the engine time; RunAsync runs work on a background thread.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace sdk::utils {

class Loom : public engine::Behaviour {
 public:
  using Action = std::function<void()>;
  static constexpr int MaxThreads = 8;

  using engine::Behaviour::Behaviour;

  // The scene object carrying the queue; created on first main-thread use (null off the main thread
  // before it exists).
  static Loom* Current();
  // Creates the queue object; only on the main thread (a no-op elsewhere).
  static void Initialize();

  static void QueueOnMainThread(Action action);
  static void QueueOnMainThread(Action action, double time);
  // Waits in 1 ms sleeps while MaxThreads runs are active, then runs action on a background thread.
  static void RunAsync(Action action);

  static int ActiveThreads() { return _numThreads.load(); }
  static bool IsMainThread();
  // Drops queued work and the queue object (tests).
  static void ResetForTests();

  void Update() override;
  void OnDestroy() override;

 private:
  struct Delayed {
    double time;
    Action action;
  };
  struct Pending {  // queued off the main thread: delay still relative
    double delay;
    Action action;
  };
  static void Run(Action& action);

  static inline std::mutex _actionsLock;
  static inline std::vector<Action> _actions;
  static inline std::mutex _delayedLock;
  static inline std::vector<Delayed> _delayed;
  static inline std::mutex _pendingLock;
  static inline std::vector<Pending> _pending;
  static inline engine::Ref<Loom> _current;
  static inline bool _initialized = false;
  static inline std::atomic<int> _numThreads{0};

  std::vector<Action> _currentActions;
  std::vector<Delayed> _currentDelayed;
};

}  // namespace sdk::utils
