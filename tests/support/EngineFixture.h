#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Platform.h"
#include "engine/core/Engine.h"

namespace test {

// Each test starts on a fresh engine with the virtual clock at a fixed instant.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMillis = 1'767'225'600'000;  // 2026-01-01 00:00:00 UTC
  void SetUp() override {
    engine::Clock::UseVirtual(kStartMillis);
    engine::Application::Instance().Reset();
    engine::Platform::ResetForTests();
  }
  void TearDown() override {
    engine::Application::Instance().Reset();
    engine::Platform::ResetForTests();
  }
  engine::Application& app() { return engine::Application::Instance(); }
  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) app().Step(dt);
  }
  // Steps frames until cond holds, for work on real sockets; false after realSeconds.
  template <class F>
  bool StepUntil(F cond, double realSeconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!cond() && std::chrono::steady_clock::now() < until) {
      app().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return cond();
  }
};

}  // namespace test
