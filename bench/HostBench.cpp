// Callback containers and routines on the frame loop.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/Engine.h"
#include "host/ActionContainer.h"

namespace {

// Times three kinds of frame work at 1,000 entries: invoking a container of callbacks, invoking it
// while the callbacks remove entries, and resuming coroutines that wait for the next frame. The
// keys are built before timing starts, so making strings stays out of the figures. Results are
// reported as time per entry. The coroutine part runs on the shared Application instance, which it
// resets before and after.
std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("key" + std::to_string(i));
  return keys;
}

void BM_ActionContainerWalk(benchmark::State& state) {
  const int n = 1000;
  ActionContainer<std::function<void()>> c;
  int64_t sum = 0;
  auto keys = Keys(n);
  for (int i = 0; i < n; ++i) c.Add(keys[i], [&sum, i] { sum += i; });
  for (auto _ : state) c.Invoke();
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * n);
  // A rate with kInvert gives elapsed time divided by the count: 1,000 passes over 1,000 callbacks
  // in 0.01 s come out as 10 ns each.
  state.counters["ns_per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActionContainerWalk);

// A walk in which every callback removes the next one: half of them run.
void BM_ActionContainerWalkRemovingHalf(benchmark::State& state) {
  const int n = 1000;
  auto keys = Keys(n);
  int64_t calls = 0;
  for (auto _ : state) {
    // The walk uses up the container, so a full one is rebuilt for each iteration with the clock
    // stopped.
    state.PauseTiming();
    ActionContainer<std::function<void()>> c;
    for (int i = 0; i < n; ++i)
      c.Add(keys[i], [&c, &keys, &calls, i] {
        ++calls;
        // The bound check keeps the last index, 999, from reading past the keys.
        if (i + 1 < static_cast<int>(keys.size())) c.Remove(keys[i + 1]);
      });
    state.ResumeTiming();
    c.Invoke();
    state.PauseTiming();
    // Clearing with the clock paused keeps the destruction of the remaining callbacks out of the
    // timing.
    c.Clear();
    state.ResumeTiming();
  }
  state.counters["ns_per_callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActionContainerWalkRemovingHalf);

struct Holder : engine::Behaviour {};

engine::Routine FrameLoop() {
  while (true) co_await engine::NextFrame{};
}

void BM_RoutinesWaitingAFrame(benchmark::State& state) {
  const int n = 1000;
  engine::Clock::UseVirtual(0);
  auto& app = engine::Application::Instance();
  app.Reset();
  auto* h = engine::GameObject::Create("holder")->AddComponent<Holder>();
  for (int i = 0; i < n; ++i) h->StartCoroutine(FrameLoop());
  for (auto _ : state) app.Step(1.0 / 60.0);
  state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  app.Reset();
}
BENCHMARK(BM_RoutinesWaitingAFrame);

}  // namespace
