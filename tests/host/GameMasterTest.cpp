/*
 * Tests the start-up and event callbacks of GameMaster and the waits of CoroutineRunner, driven
 * frame by frame through the engine fixture. A recording runtime takes the place of script
 * execution and a fake fetcher that of the server; both are registered through static setters
 * before a GameMaster is made. A test then reads which scripts ran and whether a fetch took place.
 * Start-up and waits proceed as frames pass, so the frame counts given to Frames are part of each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Paths.h"
#include "engine/core/GameObject.h"
#include "host/CoroutineRunner.h"
#include "host/GameMaster.h"
#include "host/ScriptRuntime.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

struct RecordingRuntime : IScriptRuntime {
  std::vector<std::pair<std::string, std::string>> runs;
  void RunStartupScript(const std::string& code, const std::string& chunkName) override {
    runs.emplace_back(chunkName, code);
  }
};

// Fetch gives up one frame before it writes its answer, so the string behind `out` must outlive
// that suspension. An empty `answer` plays the part of a failed fetch.
struct FakeFetcher : IEnterGateFetcher {
  std::string answer;
  int calls = 0;
  Routine Fetch(GameMaster&, std::string& out) override {
    ++calls;
    co_await NextFrame{};
    out = answer;
  }
};

class GameMasterTest : public test::EngineTest {
 protected:
  // The temporary folder supplies the built-in script, so the tests do not depend on real game
  // assets. This has to be in place before Make, whose start-up may read it.
  void SetUp() override {
    EngineTest::SetUp();
    test::WriteAll(dir / "Resources/EnterGate.txt", "print('built-in')");
    Paths::SetStreamingAssetsPath(dir.path());
    ScriptRuntime::Set(&runtime);
    ScriptRuntime::SetFetcher(&fetcher);
  }
  // The runtime and the fetcher are members of the test object, so their pointers are withdrawn
  // before it dies. The Debug settings are static, and tests here change both of them, so they are
  // put back for whoever runs next.
  void TearDown() override {
    ScriptRuntime::Set(nullptr);
    ScriptRuntime::SetFetcher(nullptr);
    Debug::SetEnabled(true);
    Debug::SetStackTraceMode(LogType::Log, StackTraceMode::Full);
    EngineTest::TearDown();
  }
  GameMaster* Make(GameConfig::RunMode mode) {
    GameConfig c;
    c.runMode = mode;
    return GameObject::Create("GameMaster")->AddComponent<GameMaster>(c);
  }
  test::TempDir dir;
  RecordingRuntime runtime;
  FakeFetcher fetcher;
};

TEST_F(GameMasterTest, RunModeTableAndThePhoneOverride) {
  using RM = GameConfig::RunMode;
  using LS = GameConfig::LuaState;
  using LD = GameConfig::LoadState;
  struct Row {
    RM mode;
    bool mobile;
    bool isEditor, useLocalAb;
    LS lua;
    LD load;
  };
  // On a phone the editor modes lose their editor sources: EditorMode gives Editor and Resource on
  // a desktop but HotFix and HotFix on Android. useLocalAb does not follow the platform and stays
  // as the mode sets it.
  const Row rows[] = {
      {RM::Normal, false, false, false, LS::HotFix, LD::HotFix},
      {RM::EditorSimulate, false, false, false, LS::HotFix, LD::HotFix},
      {RM::EditorMode, false, true, true, LS::Editor, LD::Resource},
      {RM::EditorHalfSimulate, false, false, false, LS::Editor, LD::HotFix},
      {RM::EditorLocalTest, false, false, true, LS::Editor, LD::HotFix},
      {RM::BuildLocalTest, false, false, true, LS::HotFix, LD::HotFix},
      {RM::EditorMode, true, false, true, LS::HotFix, LD::HotFix},
      {RM::EditorLocalTest, true, false, true, LS::HotFix, LD::HotFix},
  };
  for (const Row& r : rows) {
    Platform::Set(r.mobile ? RuntimePlatform::Android : RuntimePlatform::LinuxPlayer);
    // Built without a GameObject and anew for each row, so no row inherits flags from the one
    // before.
    GameMaster gm;
    gm.gameConfig.runMode = r.mode;
    gm.InitConfig();
    SCOPED_TRACE(GameConfig::RunModeName(r.mode) + std::string(r.mobile ? " on a phone" : ""));
    EXPECT_EQ(gm.gameConfig.isEditor, r.isEditor);
    EXPECT_EQ(gm.gameConfig.useLocalAb, r.useLocalAb);
    EXPECT_EQ(gm.gameConfig.luaState, r.lua);
    EXPECT_EQ(gm.gameConfig.loadState, r.load);
  }
  // Plain log messages no longer carry a stack trace at this point; TearDown switches it back to
  // Full.
  EXPECT_EQ(Debug::GetStackTraceMode(LogType::Log), StackTraceMode::None);
}

TEST_F(GameMasterTest, CreationSetsScreenDeviceStringsAndSurvivesSceneLoads) {
  auto* gm = Make(GameConfig::RunMode::BuildLocalTest);
  EXPECT_EQ(GameMaster::Instance(), gm);
  EXPECT_EQ(Platform::SleepTimeout(), Platform::NeverSleep);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_FALSE(Platform::MultiTouchEnabled());
  EXPECT_EQ(gm->gameConfig.deviceType, "Android");
  EXPECT_EQ(gm->gameConfig.deviceId, "test_111");
  EXPECT_FALSE(gm->gameConfig.device.empty());
  gm->AddOnUpdateCallback("k", [] {});
  SceneManager::RegisterScene("Next", [](Scene&) {});
  SceneManager::LoadScene("Next");
  // The handle is kept in a variable so that the object can still be questioned after its
  // destruction.
  auto secondObject = GameObject::Create("GameMaster");
  GameConfig other;
  secondObject->AddComponent<GameMaster>(other);  // removes itself at once
  EXPECT_TRUE(secondObject->IsDestroyed());
  // The pointer is not null here, so CheckObj has to look at the destroyed state as well.
  EXPECT_FALSE(GameMaster::CheckObj(secondObject.get()));
  EXPECT_EQ(GameMaster::Instance(), gm);
  // The rejected component came with a default config, which must not replace the one in use.
  EXPECT_EQ(gm->gameConfig.runMode, GameConfig::RunMode::BuildLocalTest);
  EXPECT_TRUE(GameMaster::CheckObj(gm));
  EXPECT_FALSE(GameMaster::CheckObj(nullptr));
}

TEST_F(GameMasterTest, LocalStartUpRunsTheBuiltInScriptWithoutContactingTheServer) {
  Platform::Set(RuntimePlatform::Android);
  auto* gm = Make(GameConfig::RunMode::BuildLocalTest);
  Frames(2);
  EXPECT_EQ(fetcher.calls, 0);
  ASSERT_EQ(runtime.runs.size(), 1u);
  EXPECT_EQ(runtime.runs[0].first, "EnterGate");
  EXPECT_EQ(runtime.runs[0].second, "print('built-in')");
  // This holds fetched text only, so it stays empty although the built-in script ran.
  EXPECT_TRUE(gm->enterGateLuaStr().empty());
}

TEST_F(GameMasterTest, RemoteStartUpUsesTheFetchedTextElseFallsBackWithAWarning) {
  fetcher.answer = "print('remote')";
  Make(GameConfig::RunMode::Normal);
  // One frame more than in the local test, as the fetcher itself waits a frame before answering.
  Frames(3);
  ASSERT_EQ(runtime.runs.size(), 1u);
  EXPECT_EQ(runtime.runs[0].second, "print('remote')");

  // Without the reset the first GameMaster would still be the instance, and the next one would
  // remove itself as a duplicate.
  Application::Instance().Reset();
  runtime.runs.clear();
  fetcher.answer.clear();
  test::LogCapture log;
  Make(GameConfig::RunMode::Normal);
  Frames(3);
  EXPECT_TRUE(log.Contains("GameMaster->EnterGate string is empty or parse failed! use local!!!", LogType::Warning));
  ASSERT_EQ(runtime.runs.size(), 1u);
  EXPECT_EQ(runtime.runs[0].second, "print('built-in')");
}

TEST_F(GameMasterTest, FocusPauseQuitAndTheLogSwitch) {
  auto* gm = Make(GameConfig::RunMode::BuildLocalTest);
  std::vector<std::string> calls;
  // This single slot is called before the keyed focus callbacks, an order that the expected list
  // below depends on.
  gm->ApplicationFocusCallBack = [&](bool f) { calls.push_back(std::string("single focus ") + (f ? "1" : "0")); };
  gm->AddOnFocusCallback("a", [&](bool f) { calls.push_back(std::string("focus ") + (f ? "1" : "0")); });
  gm->AddOnPauseCallback("a", [&](bool p) { calls.push_back(std::string("pause ") + (p ? "1" : "0")); });
  gm->AddOnQuitCallback("a", [&] { calls.push_back("quit"); });
  int64_t netTime = 0;
  gm->AddOnNetTimeResponse("t", [&](int64_t t) { netTime = t; });
  Frames(1);
  // Losing focus alone marks the game as paused, without calling the pause callbacks. The pause
  // event that follows carries false and clears the mark.
  app().SetFocus(false);
  EXPECT_TRUE(gm->gameConfig.isPaused);
  app().SetPause(false);
  EXPECT_FALSE(gm->gameConfig.isPaused);
  app().SendQuit();
  // Unlike focus, pause and quit, this is called directly on GameMaster and hands its argument on
  // to the registered callbacks.
  gm->InvokeNetTimeResponse(1700000000);
  EXPECT_EQ(calls, (std::vector<std::string>{"single focus 0", "focus 0", "pause 0", "quit"}));
  EXPECT_EQ(netTime, 1700000000);

  // Changing isLog has no effect by itself; the frame that follows passes it on to Debug, so each
  // change here needs its own Frames call.
  gm->gameConfig.isLog = false;
  Frames(1);
  EXPECT_FALSE(Debug::IsEnabled());
  gm->gameConfig.isLog = true;
  Frames(1);
  EXPECT_TRUE(Debug::IsEnabled());
}

TEST_F(GameMasterTest, UpdateCallbacksRunEveryFrameInOrder) {
  auto* gm = Make(GameConfig::RunMode::BuildLocalTest);
  std::string order;
  gm->AddOnUpdateCallback("a", [&] { order += "a"; });
  // The callback removes itself while running. The first frame gives "ab" and the second only "a",
  // hence "aba".
  gm->AddOnUpdateCallback("b", [&] {
    order += "b";
    gm->RemoveOnUpdateCallback("b");
  });
  Frames(2);
  EXPECT_EQ(order, "aba");
}

class RunnerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    runner = GameObject::Create("CoroutineRunner")->AddComponent<CoroutineRunner>();
  }
  CoroutineRunner* runner = nullptr;
};

TEST_F(RunnerTest, WaitsThenCallsBack) {
  std::vector<std::string> calls;
  runner->YieldAndCallback(YieldInstruction::Frame(), [&] { calls.push_back("frame"); });
  runner->YieldAndCallback(YieldInstruction::Seconds(0.5), [&] { calls.push_back("0.5s"); });
  // The vector is passed as a parameter because captures live in the lambda object, not in the
  // coroutine's frame. The reference must stay valid until the routine ends.
  auto child = [](std::vector<std::string>& c) -> Routine {
    co_await WaitForSeconds{0.25};
    c.push_back("child");
  };
  runner->YieldAndCallback(YieldInstruction::FromRoutine(child(calls)), [&] { calls.push_back("after child"); });
  // Five frames cover 0.625 s, enough for the 0.5 s wait. Calls come in the order they fall due,
  // so the child started last finishes at 0.25 s, ahead of the wait registered before it. 0.125 is
  // exact in binary, so the sums meet the limits without rounding error.
  Frames(5, 0.125);
  EXPECT_EQ(calls, (std::vector<std::string>{"frame", "child", "after child", "0.5s"}));
  EXPECT_EQ(CoroutineRunner::Instance(), runner);
}

// Each callback adds a different amount, so the total shows which ones ran: 1 for group "g", 10
// for "other" and 100 for the broken wait. Only the 10 may arrive.
TEST_F(RunnerTest, SignsStopTheirGroupAndBreakNeverCallsBack) {
  int called = 0;
  runner->YieldAndCallback("g", YieldInstruction::Seconds(1), [&] { ++called; });
  runner->YieldAndCallback("g", YieldInstruction::Seconds(2), [&] { ++called; });
  runner->YieldAndCallback("other", YieldInstruction::Seconds(1), [&] { called += 10; });
  test::LogCapture log;
  runner->StopAllCoroutines("g");
  EXPECT_TRUE(log.Contains("成功停掉g的协程"));
  EXPECT_TRUE(runner->signCoroutineDict["g"].empty());
  runner->StopAllCoroutines("never-used");  // harmless
  runner->StopAllCoroutines("g");           // already stopped: harmless
  bool childDone = false;
  auto child = [](bool& d) -> Routine {
    co_await WaitForSeconds{0.5};
    d = true;
  };
  runner->BreakCoroutine(YieldInstruction::FromRoutine(child(childDone)), [&] { called += 100; });
  // Thirty frames make 3.75 s, well past the longest wait of 2 s, so a callback that had survived
  // its stop would show up in the total.
  Frames(30, 0.125);
  EXPECT_EQ(called, 10);
  EXPECT_TRUE(childDone);  // the routine handed in keeps running on its own
}

}  // namespace
