#pragma once
// Shared runner: waits for something, then calls back; routines can be grouped under a sign
// and stopped together.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class CoroutineRunner : public engine::Behaviour {
 public:
  using Callback = std::function<void()>;

  CoroutineRunner();
  ~CoroutineRunner() override;
  static CoroutineRunner* Instance();

  std::map<std::string, std::vector<engine::Coroutine>> signCoroutineDict;

  engine::Coroutine YieldAndCallback(engine::YieldInstruction to_yield, Callback callback);
  engine::Coroutine YieldAndCallback(const std::string& sign, engine::YieldInstruction to_yield, Callback callback);
  using engine::Behaviour::StopAllCoroutines;
  void StopAllCoroutines(const std::string& sign);
  void BreakCoroutine(engine::YieldInstruction to_yield, Callback callback);

 private:
  engine::Routine WaitAndCallback(engine::YieldInstruction to_yield, Callback callback);
  static CoroutineRunner* instance;
};
