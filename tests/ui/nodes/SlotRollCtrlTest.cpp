/*
 * Checks a state behaviour that forwards animator events to Lua functions. The behaviour finds a
 * table by chunk and table name and calls its functions by name with the object's name, on
 * entering the state, on each wrap of its clip and on leaving it. The Lua side appends every call
 * to a list, so the tests compare the whole order of calls as one string.
 */
#include <gtest/gtest.h>

#include "engine/classic_ui/Animator.h"
#include "lua/LuaFixture.h"
#include "engine/classic_ui/ClassicLua.h"
#include "ui/SlotRollCtrl.h"
#include "ui/WidgetLua.h"

using namespace engine;
using namespace engine::classic;

namespace {

// A reel whose "spin" state loops a 0.5 s clip; the trigger "stop" goes to "idle". The chunk
// "slot" holds the table roll.fns with the four functions, which record their calls.
class SlotRollCtrlTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    // Registrars go in before Boot, so that the scripts it makes possible can reach
    // host.SlotRollCtrl and the animator.
    engine::lua::Api::AddRegistrar("engine.classic", &engine::classic::RegisterClassicLua);
    engine::lua::Api::AddRegistrar("ui.widgets", &RegisterWidgetLua);
    lua = Boot();
    auto env = lua->CreateNewTabel("slot");
    lua->DoString(R"(
      calls = {}
      roll = { fns = {
        start = function(n) calls[#calls + 1] = "start:" .. n end,
        loop = function(n) calls[#calls + 1] = "loop:" .. n end,
        loop2 = function(n) calls[#calls + 1] = "loop2:" .. n end,
        stop = function(n) calls[#calls + 1] = "stop:" .. n end } }
    )",
                  "slot", env);
    reel = GameObject::Create("Reel1");
    // Kept inactive so that the default state "spin" is not entered before a test has attached its
    // behaviour; otherwise the start call would be missed.
    reel->SetActive(false);
    animator = reel->AddComponent<Animator>();
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "defaultState": "spin",
      "states": [{"name": "spin", "clip": {"name": "c", "loop": true, "length": 0.5, "curves": []}},
                 {"name": "idle"}],
      "transitions": [{"from": "spin", "to": "idle", "trigger": "stop"}]})"),
                                                   "test");
    animator->SetController(*controller);
  }
  // Joins the recorded calls with spaces, in the order they were made. Lua lists count from 1, and
  // an empty list gives an empty string.
  std::string SlotCalls() {
    auto env = lua->GetChunkTab("slot");
    auto calls = env.Get("calls");
    std::string out;
    for (size_t i = 1; i <= calls.Length(); ++i) out += (out.empty() ? "" : " ") + calls.Get(int(i)).ToString();
    return out;
  }
  LuaManager* lua = nullptr;
  std::shared_ptr<GameObject> reel;
  Animator* animator = nullptr;
};

TEST_F(SlotRollCtrlTest, StatesCallTheScriptsFunctions) {
  auto ctrl = std::make_shared<SlotRollCtrl>();
  ctrl->chunkName = "slot";
  ctrl->tableName = "roll.fns";
  ctrl->startFun = "start";
  ctrl->updateFun = "loop";
  ctrl->updateFun2 = "loop2";
  ctrl->endFun = "stop";
  ASSERT_TRUE(animator->AddBehaviour("spin", ctrl));
  reel->SetActive(true);
  Frames(40);  // 0.67 s: one wrap
  animator->SetTrigger("stop");
  Frames(2);
  // The clip wraps once, at 0.5 s, and both loop functions run on that wrap, the first before the
  // second.
  EXPECT_EQ(SlotCalls(), "start:Reel1 loop:Reel1 loop2:Reel1 stop:Reel1");
  // Entering again after a run that ended late in a loop: no loop call at once.
  animator->Play("spin");
  // 5 frames are 0.08 s, far from the next wrap. Progress remembered from the first run would look
  // like a wrap here, so it must be reset on entry.
  Frames(5);
  EXPECT_EQ(SlotCalls(), "start:Reel1 loop:Reel1 loop2:Reel1 stop:Reel1 start:Reel1");
}

TEST_F(SlotRollCtrlTest, RepeatedAndMissingNamesAreHarmless) {
  auto ctrl = std::make_shared<SlotRollCtrl>();
  ctrl->chunkName = "slot";
  ctrl->tableName = "roll.fns";
  ctrl->startFun = "start";
  ctrl->updateFun = "loop";
  ctrl->updateFun2 = "loop";  // the same name twice
  ctrl->endFun = "nothing";   // no such function
  animator->AddBehaviour("spin", ctrl);
  reel->SetActive(true);
  Frames(40);
  // A name given twice is called twice per wrap; the two fields are not merged.
  EXPECT_EQ(SlotCalls(), "start:Reel1 loop:Reel1 loop:Reel1");
  auto lost = std::make_shared<SlotRollCtrl>();
  lost->chunkName = "none";
  lost->tableName = "x";
  lost->startFun = "start";
  test::LogCapture log;
  animator->AddBehaviour("idle", lost);
  // This also leaves "spin", whose end function does not exist; that must not keep "idle" from
  // being entered and its missing table from being logged.
  animator->SetTrigger("stop");
  Frames(2);
  EXPECT_TRUE(log.Contains("no table x in chunk none", LogType::Error));
}

TEST_F(SlotRollCtrlTest, ScriptsAttachItToAState) {
  auto attach = lua->DoString(R"(
    return function(reel)
      local c = host.SlotRollCtrl.New()
      c.chunkName = "slot"
      c.tableName = "roll.fns"
      c.startFun = "start"
      c.endFun = "stop"
      return c:AttachTo(host.classic.Animator.Get(reel), "spin")
    end
  )",
                              "attach")[0];
  // The script keeps no reference to c after it returns, so the state it is attached to has to
  // hold it.
  EXPECT_TRUE(attach.Call<bool>(reel.get()));
  reel->SetActive(true);
  // Set before the first frame has run, yet entering and leaving must both still be reported.
  animator->SetTrigger("stop");
  Frames(2);
  EXPECT_EQ(SlotCalls(), "start:Reel1 stop:Reel1");
}

}  // namespace
