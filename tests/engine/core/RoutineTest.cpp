#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

class RoutineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    go = GameObject::Create("host");
    host = go->AddComponent<Host>();
  }
  std::shared_ptr<GameObject> go;
  Host* host = nullptr;
  std::vector<std::string> log;
};

Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("frame");
  co_await WaitForEndOfFrame{};
  log.push_back("eof");
  co_await WaitForSeconds{1.0};
  log.push_back("1s");
  co_await WaitForSecondsRealtime{0.5};
  log.push_back("0.5s real");
}

TEST_F(RoutineTest, EachWaitResumesAtItsPoint) {
  auto c = host->StartCoroutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // ran synchronously to its first wait
  Frames(1, 0.125);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "frame", "eof"}));  // end of the same frame
  Frames(7, 0.125);
  EXPECT_EQ(log.size(), 3u);
  Frames(1, 0.125);  // 1.0 s of game time has passed
  EXPECT_EQ(log.back(), "1s");
  Time::SetTimeScale(0);  // real-time wait ignores the time scale
  Frames(3, 0.125);
  EXPECT_EQ(log.back(), "1s");
  Frames(1, 0.125);
  EXPECT_EQ(log.back(), "0.5s real");
  EXPECT_TRUE(c.IsDone());
  Time::SetTimeScale(1);
}

TEST_F(RoutineTest, ScaledSecondsFollowTimeScale) {
  bool done = false;
  auto r = [](bool& d) -> Routine {
    co_await WaitForSeconds{1.0};
    d = true;
  };
  host->StartCoroutine(r(done));
  Time::SetTimeScale(0.5);
  Frames(15, 0.125);
  EXPECT_FALSE(done);
  Frames(1, 0.125);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, PredicatesAndNestedRoutines) {
  int counter = 0;
  auto child = [](std::vector<std::string>& l) -> Routine {
    l.push_back("child start");
    co_await WaitForSeconds{0.2};
    l.push_back("child end");
  };
  auto parent = [&](std::vector<std::string>& l) -> Routine {
    co_await WaitUntil{[&] { return counter >= 3; }};
    l.push_back("until");
    co_await WaitWhile{[&] { return counter < 5; }};
    l.push_back("while");
    co_await child(l);
    l.push_back("parent end");
  };
  auto c = host->StartCoroutine(parent(log));
  for (int i = 0; i < 10; ++i) {
    ++counter;
    app().Step(0.1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"until", "while", "child start", "child end", "parent end"}));
  EXPECT_TRUE(c.IsDone());
}

TEST_F(RoutineTest, PredicatesThatOwnWhatTheyCaptureAreReleasedOnce) {
  // A predicate holding a shared value lives on the heap inside its std::function; it must be
  // released exactly once, whether the routine ends by itself or is stopped while it waits.
  // (Its lambda is named first: GCC 12 destroys a capturing closure written inside a co_await
  // expression twice, which no awaitable can undo.)
  auto flag = std::make_shared<int>(0);
  auto waitFor = [](std::shared_ptr<int> f, std::vector<std::string>& l) -> Routine {
    auto reached = [f] { return *f >= 2; };
    co_await WaitUntil{reached};
    l.push_back("until");
    auto below = [f] { return *f < 4; };
    co_await WaitWhile{below};
    l.push_back("while");
  };
  auto done = host->StartCoroutine(waitFor(flag, log));
  auto stopped = host->StartCoroutine(waitFor(flag, log));
  for (int i = 0; i < 6; ++i) {
    if (i == 1) host->StopCoroutine(stopped);
    ++*flag;
    app().Step(0.1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"until", "while"}));
  EXPECT_TRUE(done.IsDone());
  EXPECT_EQ(flag.use_count(), 1);
}

TEST_F(RoutineTest, StoppingARoutineStopsTheRoutineItAwaits) {
  Coroutine childHandle;
  auto child = [](std::vector<std::string>& l) -> Routine {
    co_await WaitForSeconds{10};
    l.push_back("child end");
  };
  auto parent = [&](std::vector<std::string>& l) -> Routine {
    co_await child(l);
    l.push_back("parent end");
  };
  auto c = host->StartCoroutine(parent(log));
  EXPECT_EQ(app().Routines().Count(), 2u);
  host->StopCoroutine(c);
  EXPECT_EQ(app().Routines().Count(), 0u);
  Frames(5, 5.0);
  EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerStopsItsRoutines) {
  auto loop = [](int& n) -> Routine {
    while (true) {
      ++n;
      co_await NextFrame{};
    }
  };
  int a = 0, b = 0;
  host->StartCoroutine(loop(a));
  auto other = GameObject::Create("other");
  other->AddComponent<Host>()->StartCoroutine(loop(b));
  Frames(2);
  go->SetActive(false);
  Object::Destroy(other.get());
  Frames(3);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(app().Routines().Count(), 0u);
  test::LogCapture capture;
  EXPECT_FALSE(host->StartCoroutine(loop(a)).IsValid());  // inactive owner
  EXPECT_TRUE(capture.Contains("inactive", LogType::Error));
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndTheOthersOfItsOwner) {
  Coroutine self;
  auto r = [&](std::vector<std::string>& l) -> Routine {
    co_await NextFrame{};
    host->StopAllCoroutines();
    l.push_back("after stop");  // runs until the next wait, then ends
    co_await NextFrame{};
    l.push_back("never");
  };
  self = host->StartCoroutine(r(log));
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"after stop"}));
  EXPECT_TRUE(self.IsDone());
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
  auto bad = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  };
  int n = 0;
  auto good = [](int& k) -> Routine {
    for (int i = 0; i < 3; ++i) {
      ++k;
      co_await NextFrame{};
    }
  };
  test::LogCapture capture;
  auto c = host->StartCoroutine(bad());
  host->StartCoroutine(good(n));
  Frames(4);
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(capture.Contains("routine failed", LogType::Exception));
}

TEST_F(RoutineTest, AwaitsAnyOperationThatReportsDone) {
  struct Op {
    bool done = false;
    bool IsDone() const { return done; }
  };
  auto op = std::make_shared<Op>();
  bool resumed = false;
  auto r = [](std::shared_ptr<Op> o, bool& flag) -> Routine {
    co_await o;
    flag = true;
  };
  host->StartCoroutine(r(op, resumed));
  Frames(3);
  EXPECT_FALSE(resumed);
  op->done = true;
  Frames(1);
  EXPECT_TRUE(resumed);
  SceneManager::RegisterScene("S", [](Scene&) {});
  auto load = SceneManager::LoadSceneAsync("S");
  bool loaded = false;
  auto keeper = GameObject::Create("keeper");
  SceneManager::DontDestroyOnLoad(keeper.get());
  auto waitLoad = [](std::shared_ptr<AsyncOperation> l, bool& f) -> Routine {
    co_await l;
    f = true;
  };
  keeper->AddComponent<Host>()->StartCoroutine(waitLoad(load, loaded));
  Frames(4);
  EXPECT_TRUE(loaded);
}

}  // namespace

// States are reused once a routine has ended; its handle keeps reading done and cannot reach the
// routine that now runs in the same state.
TEST_F(RoutineTest, AHandleOfAnEndedRoutineNeverReachesItsSuccessor) {
  auto once = [](int& n) -> Routine {
    ++n;
    co_return;
  };
  auto loop = [](int& n) -> Routine {
    while (true) {
      co_await NextFrame{};
      ++n;
    }
  };
  int ran = 0, ticks = 0;
  Coroutine ended = host->StartCoroutine(once(ran));  // ends at once, its state back in the pool
  Coroutine running = host->StartCoroutine(loop(ticks));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(ended.IsValid());
  EXPECT_TRUE(ended.IsDone());
  EXPECT_FALSE(running.IsDone());
  EXPECT_FALSE(ended == running);
  host->StopCoroutine(ended);  // a no-op: not the running one
  Frames(2);
  EXPECT_EQ(ticks, 2);
  Coroutine copy = running;
  EXPECT_TRUE(copy == running);
  host->StopCoroutine(copy);
  EXPECT_TRUE(running.IsDone());
  Frames(1);
  Coroutine next = host->StartCoroutine(loop(ticks));
  EXPECT_TRUE(running.IsDone());
  EXPECT_FALSE(next.IsDone());
  Frames(1);
  EXPECT_EQ(ticks, 3);
}

namespace {

// Counts how many copies of it are alive, to see that a dropped call lets go of what it holds.
struct Tracked {
  std::shared_ptr<int> alive;
  std::vector<std::string>* log;
  const char* name;
  void operator()() const { log->push_back(name); }
};

}  // namespace

// A call waiting one frame takes its turn among the routines in start order, is counted while it
// waits, resumes a routine that awaits it in the same frame, and lets go of its callable after it
// has run.
TEST_F(RoutineTest, CallNextFrameRunsInOrderWithRoutines) {
  auto& routines = Application::Instance().Routines();
  auto step = [](std::vector<std::string>& l, std::string name) -> Routine {
    co_await NextFrame{};
    l.push_back(name);
  };
  auto alive = std::make_shared<int>();
  host->StartCoroutine(step(log, "r1"));
  Coroutine call = routines.CallNextFrame(Tracked{alive, &log, "call"}, host);
  host->StartCoroutine(step(log, "r2"));
  auto awaiting = [](const Coroutine& c, std::vector<std::string>& l) -> Routine {
    co_await c;
    l.push_back("after call");
  };
  host->StartCoroutine(awaiting(call, log));
  EXPECT_FALSE(call.IsDone());
  EXPECT_EQ(routines.Count(), 4u);
  EXPECT_EQ(alive.use_count(), 2);
  EXPECT_TRUE(log.empty());  // never run at once
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r1", "call", "after call", "r2"}));
  EXPECT_TRUE(call.IsDone());
  EXPECT_EQ(alive.use_count(), 1);
  EXPECT_EQ(routines.Count(), 0u);
}

// Re-armed from inside itself, a call runs once a frame (never twice in one); its own handle
// reads running during the call and done afterwards, while the new one waits.
TEST_F(RoutineTest, CallNextFrameReArmedFromInside) {
  auto& routines = Application::Instance().Routines();
  std::vector<Coroutine> handles;
  std::vector<int> frames;
  std::function<void()> again = [&] {
    frames.push_back(Time::frameCount());
    EXPECT_FALSE(handles.back().IsDone());
    if (frames.size() < 3) handles.push_back(routines.CallNextFrame(again, host));
  };
  handles.push_back(routines.CallNextFrame(again, host));
  int start = Time::frameCount();
  Frames(5);
  EXPECT_EQ(frames, (std::vector<int>{start + 1, start + 2, start + 3}));
  ASSERT_EQ(handles.size(), 3u);
  for (const Coroutine& h : handles) EXPECT_TRUE(h.IsDone());
  EXPECT_FALSE(handles[0] == handles[1]);
}

// Stopped by its handle or by its owner going away before it runs, a call never runs and its
// callable is dropped at once; a failing call is reported and the others still run.
TEST_F(RoutineTest, CallNextFrameStoppedOrFailing) {
  auto& routines = Application::Instance().Routines();
  auto alive = std::make_shared<int>();
  Coroutine stopped = routines.CallNextFrame(Tracked{alive, &log, "stopped"}, host);
  auto other = GameObject::Create("other");
  routines.CallNextFrame(Tracked{alive, &log, "owner gone"}, other->AddComponent<Host>());
  EXPECT_EQ(alive.use_count(), 3);
  host->StopCoroutine(stopped);
  EXPECT_TRUE(stopped.IsDone());
  EXPECT_EQ(alive.use_count(), 2);
  Object::Destroy(other.get());
  other.reset();
  EXPECT_EQ(alive.use_count(), 1);
  test::LogCapture capture;
  Coroutine failing = routines.CallNextFrame([] { throw std::runtime_error("call failed"); }, host);
  routines.CallNextFrame(Tracked{alive, &log, "after failure"}, host);
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"after failure"}));
  EXPECT_TRUE(failing.IsDone());
  EXPECT_TRUE(capture.Contains("call failed", LogType::Exception));
  EXPECT_EQ(alive.use_count(), 1);
  EXPECT_EQ(routines.Count(), 0u);
}
