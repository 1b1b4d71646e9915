#pragma once
// Shared runner: waits for something, then calls back; routines can be grouped under a sign
// and stopped together.
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"

class CoroutineRunner : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  CoroutineRunner();
  ~CoroutineRunner() override;
  static CoroutineRunner* Instance();

  std::map<std::string, std::vector<engine::Coroutine>> signCoroutineDict;

  engine::Coroutine YieldAndCallback(engine::YieldInstruction to_yield, Callback callback);
  // The same for any callable that tests true when set (a Lua function kept without a
  // std::function, re-armed every frame by scripts). A one-frame wait for a set callback is a
  // pooled call in the scheduler, not a coroutine; its handle behaves the same.
  template <class F>
  engine::Coroutine YieldAndCall(const engine::YieldInstruction& to_yield, F callback) {
    if constexpr (sizeof(F) <= engine::RoutineState::kCallableBytes && std::is_nothrow_move_constructible_v<F>) {
      if (to_yield.kind() == engine::YieldInstruction::Kind::Frame && callback)
        return CallNextFrame(std::move(callback));
    }
    return StartCoroutine(WaitAndCall(to_yield, std::move(callback)));
  }
  // Calls callback once next frame, owned by the runner (`stored`: where it is kept meanwhile).
  template <class F>
  engine::Coroutine CallNextFrame(F callback, F** stored = nullptr) {
    if (!CanStartCoroutine()) return engine::Coroutine();
    return engine::Application::Instance().Routines().CallNextFrame(std::move(callback), this, stored);
  }
  engine::Coroutine YieldAndCallback(const std::string& sign, engine::YieldInstruction to_yield, Callback callback);
  using engine::Behaviour::StopAllCoroutines;
  void StopAllCoroutines(const std::string& sign);
  void BreakCoroutine(engine::YieldInstruction to_yield, Callback callback);

 private:
  template <class F>
  engine::Routine WaitAndCall(engine::YieldInstruction to_yield, F callback) {
    if (to_yield.IsRoutine()) {
      // A separate routine on the runner: it keeps running if this wait is stopped.
      engine::Coroutine started = StartCoroutine(to_yield.TakeRoutine());
      co_await started;
    } else {
      co_await to_yield;
    }
    if (callback) callback();
  }
  static CoroutineRunner* instance;
};
