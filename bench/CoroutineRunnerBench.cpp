// Lua callbacks waiting on the shared runner: re-armed every frame against kept-alive waits.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

#include "engine/base/Clock.h"
#include "engine/core/Engine.h"
#include "engine/lua/Lua.h"
#include "host/CoroutineRunner.h"
#include "lua/ScriptApi.h"

namespace {

// Measures the frame cost of keeping many coroutine waits going, from Lua and from plain C++. The
// Lua cases build a RunnerWorld, start a script that counts in the global calls, step 60 frames
// untimed, then time one application step per iteration. The C++ case takes the same path but
// counts into a local variable. After timing, the count is compared with frames times callbacks,
// so dropped waits end in an error instead of a flattering figure.
constexpr int kCallbacks = 1000;

// 1,000 callbacks that each wait one frame again from inside themselves.
const char* kReArm = R"(
  local r = host.CoroutineRunner.Instance
  local Y = host.engine.YieldInstruction
  calls = 0
  for i = 1, ... do
    local function again()
      calls = calls + 1
      r:YieldAndCallback(Y.Frame(), again)
    end
    r:YieldAndCallback(Y.Frame(), again)
  end
)";

// The same number of waits kept alive, their predicates polled every frame.
const char* kUntil = R"(
  local r = host.CoroutineRunner.Instance
  local Y = host.engine.YieldInstruction
  calls = 0
  for i = 1, ... do
    r:YieldAndCallback(Y.Until(function() calls = calls + 1 return false end), function() end)
  end
)";

struct RunnerWorld {
  engine::lua::State lua;
  RunnerWorld() {
    engine::Clock::UseVirtual(0);
    engine::Application::Instance().Reset();
    engine::GameObject::Create("CoroutineRunner")->AddComponent<CoroutineRunner>();
    // The function-local static runs this lambda once per process, however many worlds are built,
    // while Install below runs for every new Lua state.
    static bool added = [] {
      AddScriptApiRegistrars();
      return true;
    }();
    (void)added;
    engine::lua::Api::Get().Install(lua);
  }
  // The destructor body runs before the member lua is destroyed, so the application is reset while
  // the Lua state still exists.
  ~RunnerWorld() { engine::Application::Instance().Reset(); }
  // n reaches the script as its ... argument and becomes the loop's upper limit.
  void Start(const char* code, int n) { lua.LoadChunk(code, "bench").Call(n); }
  int64_t Calls() { return lua.GetGlobal("calls").As<int64_t>(); }
};

void RunFrames(benchmark::State& state, const char* code) {
  const int n = static_cast<int>(state.range(0));
  RunnerWorld w;
  w.Start(code, n);
  auto& app = engine::Application::Instance();
  for (int i = 0; i < 60; ++i) app.Step(1.0 / 60.0);  // warm: the collector reaches its pace
  size_t heapBefore = mallinfo2().uordblks;
  int64_t callsBefore = w.Calls();
  for (auto _ : state) app.Step(1.0 / 60.0);
  // Each timed frame owes at least n calls: 500 frames with 1,000 callbacks need 500,000.
  // Subtracting callsBefore leaves out the warm-up.
  if (w.Calls() - callsBefore < static_cast<int64_t>(state.iterations()) * n) state.SkipWithError("callbacks missed");
  // Both readings become double before the subtraction, because unsigned values would wrap if the
  // heap had shrunk.
  state.counters["heap_growth_KiB"] =
      (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / 1024.0;
  state.counters["lua_KiB"] = static_cast<double>(w.lua.MemoryBytes()) / 1024.0;
  // The rate is callbacks per second and kInvert turns it into time per callback: 2,000 frames of
  // 1,000 callbacks in 0.4 s give 200 ns.
  state.counters["ns_per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LuaCallbacksReArmEachFrame(benchmark::State& state) { RunFrames(state, kReArm); }
BENCHMARK(BM_LuaCallbacksReArmEachFrame)->Arg(kCallbacks)->Arg(2 * kCallbacks)->Unit(benchmark::kMicrosecond);

void BM_LuaWaitsUntilPolledEachFrame(benchmark::State& state) { RunFrames(state, kUntil); }
BENCHMARK(BM_LuaWaitsUntilPolledEachFrame)->Arg(kCallbacks)->Unit(benchmark::kMicrosecond);

// The scheduler's share of a re-arm: C++ callables that each wait one frame again from inside
// themselves through the runner (no Lua).
struct ReArm {
  CoroutineRunner* runner;
  int64_t* calls;
  void operator()() const {
    ++*calls;
    // The next wait gets this same callable, so both pointers carry over and all the callbacks
    // share one counter.
    runner->YieldAndCall(engine::YieldInstruction::Frame(), *this);
  }
  explicit operator bool() const { return true; }
};

void BM_HostCallbacksReArmEachFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RunnerWorld w;
  int64_t calls = 0;
  for (int i = 0; i < n; ++i)
    CoroutineRunner::Instance()->YieldAndCall(engine::YieldInstruction::Frame(),
                                              ReArm{CoroutineRunner::Instance(), &calls});
  auto& app = engine::Application::Instance();
  for (int i = 0; i < 60; ++i) app.Step(1.0 / 60.0);
  size_t heapBefore = mallinfo2().uordblks;
  int64_t callsBefore = calls;
  for (auto _ : state) app.Step(1.0 / 60.0);
  if (calls - callsBefore < static_cast<int64_t>(state.iterations()) * n) state.SkipWithError("callbacks missed");
  state.counters["heap_growth_KiB"] =
      (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / 1024.0;
  state.counters["ns_per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostCallbacksReArmEachFrame)->Arg(kCallbacks)->Unit(benchmark::kMicrosecond);

}  // namespace
