#pragma once
#include <gtest/gtest.h>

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
};

}  // namespace test
