#pragma once
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"
#include "ui/Tw.h"
#include "TestNode.h"

namespace test {

// A fresh engine with the tween drive installed and empty registries; frames of 1/100 s.
class TwTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui::tw::ClearAllTween();
    engine::tween::TweenEngine::Get().Reset();
    engine::tween::TweenEngine::Get().Install();
  }
  void TearDown() override {
    ui::tw::ClearAllTween();
    engine::tween::TweenEngine::Get().Reset();
    EngineTest::TearDown();
  }
  // Seconds of frames at 100 per second.
  void Run(double seconds) { Frames(int(seconds * 100 + 0.5), 0.01); }
  static size_t Live() { return engine::tween::TweenEngine::Get().activeCount(); }
};

}  // namespace test
