// The shared runner seen from Lua: one-frame waits for Lua callbacks, their handles, stops,
// failures and their order among the other waits of a frame.
#include <gtest/gtest.h>

#include <string>

#include "lua/LuaFixture.h"
#include "support/LogCapture.h"

namespace {

class RunnerLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    lm = Boot();
    lm->DoString(R"(
r = host.CoroutineRunner.Instance
Y = host.engine.YieldInstruction
order = {}
function mark(name) return function() table.insert(order, name) end end
)");
  }
  void Check(const std::string& code) {
    auto r = lm->DoString(code, "check");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].ToString(), "true") << code;
  }
  std::string Order() { return lm->DoString("return table.concat(order, ',')")[0].ToString(); }
  LuaManager* lm = nullptr;
};

// Waits run in the order they were made, whatever their kind; a one-frame wait made inside a
// callback runs next frame, a wait made there that is already over runs later in the same frame.
TEST_F(RunnerLuaTest, WaitsOfAFrameRunInTheOrderTheyWereMade) {
  lm->DoString(R"(
r:YieldAndCallback(Y.Frame(), mark("frame1"))
r:YieldAndCallback(Y.Until(function() return true end), mark("until"))
r:YieldAndCallback(Y.Seconds(0), mark("seconds0"))
r:YieldAndCallback("grp", Y.Frame(), mark("frame-sign"))
r:YieldAndCallback(Y.Frame(), function()
  table.insert(order, "frame2")
  r:YieldAndCallback(Y.Frame(), mark("re-armed"))
  r:YieldAndCallback(Y.Until(function() return true end), mark("until-inside"))
end)
r:YieldAndCallback(Y.EndOfFrame(), mark("end-of-frame"))
r:YieldAndCallback(Y.Frame(), nil)
r:YieldAndCallback(Y.Frame(), mark("frame3"))
)");
  EXPECT_EQ(Order(), "");
  Frames(1);
  EXPECT_EQ(Order(), "frame1,until,seconds0,frame-sign,frame2,frame3,until-inside,end-of-frame");
  Frames(2);
  EXPECT_EQ(Order(), "frame1,until,seconds0,frame-sign,frame2,frame3,until-inside,end-of-frame,re-armed");
}

// A handle reads running until its callback has run (also inside the callback) and done after;
// each wait has its own handle, equal only to itself.
TEST_F(RunnerLuaTest, HandleReadsDoneOnceItsCallbackHasRun) {
  Check(R"(
h1 = r:YieldAndCallback(Y.Frame(), function()
  inside = h1:IsDone()
  h2 = r:YieldAndCallback(Y.Frame(), mark("second"))
  insideNew = h2:IsDone()
end)
return not h1:IsDone() and h1 == h1)");
  Frames(1);
  Check(R"(
return inside == false and insideNew == false and h1:IsDone() and not h2:IsDone() and h1 ~= h2
  and #order == 0)");
  Frames(1);
  Check("return h2:IsDone() and table.concat(order, ',') == 'second'");
}

// Stopped before its frame, a callback never runs, its handle reads done and the function is let
// go; stopping it again or after it has run changes nothing.
TEST_F(RunnerLuaTest, StoppedBeforeItRunsNeverRuns) {
  Check(R"(
held = setmetatable({}, {__mode = "v"})
held.f = mark("stopped")
stopped = r:YieldAndCallback("grp", Y.Frame(), held.f)
ran = r:YieldAndCallback("grp2", Y.Frame(), mark("ran"))
r:StopAllCoroutines("grp")
r:StopAllCoroutines("grp")
return stopped:IsDone() and not ran:IsDone())");
  Frames(1);
  Check("collectgarbage() return held.f == nil and ran:IsDone()");
  lm->DoString("r:StopAllCoroutines('grp2')");
  Frames(2);
  EXPECT_EQ(Order(), "ran");
}

// A failing callback is logged once and never run again; one that re-armed itself before failing
// still runs next frame, and the other callbacks of the frame go on.
TEST_F(RunnerLuaTest, FailingCallbackIsLoggedAndNotRunAgain) {
  test::LogCapture log;
  Check(R"(
fails, n = 0, 0
bad = r:YieldAndCallback(Y.Frame(), function() fails = fails + 1 error("frame callback failed") end)
function g()
  n = n + 1
  if n < 3 then r:YieldAndCallback(Y.Frame(), g) end
  error("failed after re-arming " .. n)
end
r:YieldAndCallback(Y.Frame(), g)
r:YieldAndCallback(Y.Frame(), mark("after"))
return true)");
  Frames(5);
  Check("return fails == 1 and n == 3 and bad:IsDone()");
  EXPECT_EQ(Order(), "after");
  EXPECT_TRUE(log.Contains("frame callback failed", engine::LogType::Exception));
  EXPECT_TRUE(log.Contains("failed after re-arming 3", engine::LogType::Exception));
  EXPECT_EQ(log.Count(engine::LogType::Exception), 4);
}

}  // namespace

// A callback that waits a frame again for itself gets one handle for the whole loop: the same
// userdata every frame, reading done once the loop stops (it ends, or the runner stops it). The
// handle of the wait that started the loop reads done after its own call; a second re-arm in the
// same call gets a handle of its own.
TEST_F(RunnerLuaTest, LoopReArmingItselfKeepsOneHandle) {
  Check(R"(
n, seen = 0, {}
function loop()
  n = n + 1
  if n < 4 then h = r:YieldAndCallback(Y.Frame(), loop) end
  seen[n] = h
end
top = r:YieldAndCallback(Y.Frame(), loop)
calls2 = 0
function twice()
  calls2 = calls2 + 1
  if calls2 == 1 then
    loopHandle = r:YieldAndCallback(Y.Frame(), twice)
  elseif calls2 == 2 then
    a = r:YieldAndCallback(Y.Frame(), twice)
    b = r:YieldAndCallback(Y.Frame(), twice)
  end
end
r:YieldAndCallback(Y.Frame(), twice)
return true)");
  Frames(1);
  Check("return top:IsDone() and not h:IsDone() and not loopHandle:IsDone()");
  Frames(1);
  Check(R"(
return rawequal(seen[1], seen[2]) and not h:IsDone() and rawequal(a, loopHandle) and not rawequal(a, b)
  and not a:IsDone() and not b:IsDone())");
  Frames(2);
  Check(R"(
return n == 4 and rawequal(seen[3], seen[1]) and h:IsDone() and calls2 == 4 and a:IsDone() and b:IsDone())");
  Check(R"(
held = setmetatable({}, {__mode = "v"})
k = 0
held.f = function() k = k + 1 kept = r:YieldAndCallback(Y.Frame(), held.f) end
r:YieldAndCallback(Y.Frame(), held.f)
return true)");
  Frames(3);
  Check("return k == 3 and not kept:IsDone()");
  CoroutineRunner::Instance()->StopAllCoroutines();
  Frames(1);
  Check("collectgarbage() return k == 3 and kept:IsDone() and held.f == nil");
}
