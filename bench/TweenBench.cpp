// Tweens: 10,000 running float tweens with OutQuad, through a getter and setter and on plain
// floats (the fast lane), against a hand-written loop that eases and writes the same values;
// starting and killing a tween; the facade's manual stepping.
// (Allocations of running tweens are counted in the tween tests: the steady state makes none.)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "engine/tween/Tween.h"
#include "ui/Tw.h"
#include "ui/UINode.h"

namespace {
using namespace engine::tween;

constexpr int kTweens = 10000;

// Heap bytes in use: unchanged across frames when nothing is allocated and kept.
size_t HeapInUse() { return mallinfo2().uordblks; }

// Steps the engine's 10,000 tweens (made by `start`, writing `values`) a frame at a time, with
// ns per tween per frame and the heap growth over the run.
template <class Start>
void RunTenThousand(benchmark::State& state, Start start) {
  auto& E = TweenEngine::Get();
  E.Reset();
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) start(E, &values[size_t(i)], float(i)).SetEase(Ease::OutQuad);
  E.Update(0.001f, 0.001f);
  E.Update(0.001f, 0.001f);
  const size_t heap = HeapInUse();
  for (auto _ : state) {
    E.Update(1e-4f, 1e-4f);
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_tween"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["heap_growth_bytes"] = double(HeapInUse()) - double(heap);
  state.counters["in_lane"] = double(E.laneCount());
  E.Reset();
}

// Through a getter and a setter.
void BM_Tween10kOutQuad(benchmark::State& state) {
  RunTenThousand(state, [](TweenEngine& E, float* v, float end) {
    return E.ToFloat([v] { return *v; }, [v](float x) { *v = x; }, end, 1e4f);
  });
}
BENCHMARK(BM_Tween10kOutQuad)->Unit(benchmark::kMicrosecond);

// The same tweens on plain floats: eased together in the fast lane.
void BM_Tween10kOutQuadPlainFloat(benchmark::State& state) {
  RunTenThousand(state, [](TweenEngine& E, float* v, float end) { return E.ToFloat(v, end, 1e4f); });
}
BENCHMARK(BM_Tween10kOutQuadPlainFloat)->Unit(benchmark::kMicrosecond);

// The floor: the same ease and write in a plain loop.
void BM_HandLoop10kOutQuad(benchmark::State& state) {
  std::vector<float> values(kTweens), start(kTweens), change(kTweens);
  for (int i = 0; i < kTweens; ++i) change[size_t(i)] = float(i);
  double elapsed = 0;
  const double duration = 1e4;
  Ease ease(Ease::OutQuad);
  for (auto _ : state) {
    elapsed += 1e-4;
    for (int i = 0; i < kTweens; ++i) {
      float t = float(elapsed / duration);
      values[size_t(i)] = start[size_t(i)] + change[size_t(i)] * ease.Evaluate(t);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_tween"] = benchmark::Counter(double(state.iterations()) * kTweens,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HandLoop10kOutQuad)->Unit(benchmark::kMicrosecond);

void BM_TweenStartKill(benchmark::State& state) {
  auto& E = TweenEngine::Get();
  E.Reset();
  float v = 0;
  for (auto _ : state) {
    Tween t = E.ToFloat([&v] { return v; }, [&v](float x) { v = x; }, 1, 1);
    t.Kill();
  }
  E.Reset();
}
BENCHMARK(BM_TweenStartKill);

void BM_TweenStartKillPlainFloat(benchmark::State& state) {
  auto& E = TweenEngine::Get();
  E.Reset();
  float v = 0;
  for (auto _ : state) E.ToFloat(&v, 1, 1).Kill();
  E.Reset();
}
BENCHMARK(BM_TweenStartKillPlainFloat);

struct BenchNode : ui::UINode {
  using ui::UINode::UINode;
  engine::Vector3 p;
  engine::Vector3 position() const override { return p; }
  void SetPosition(const engine::Vector3& x) override { p = x; }
  engine::Vector2 scale() const override { return {1, 1}; }
  void SetScale(const engine::Vector2&) override {}
  float rotation() const override { return 0; }
  void SetRotation(float) override {}
  float alpha() const override { return 1; }
  void SetAlpha(float) override {}
  std::string text() const override { return ""; }
  void SetText(const std::string&) override {}
  void SetVar(const std::string&, const std::string&) override {}
  void FlushVars() override {}
};

void BM_UpdateTweenX1000(benchmark::State& state) {
  TweenEngine::Get().Reset();
  std::vector<std::shared_ptr<BenchNode>> nodes;
  for (int i = 0; i < 1000; ++i) {
    nodes.push_back(std::make_shared<BenchNode>("n"));
    ui::tw::RunTweenX(nodes.back().get(), ui::tw::MoveTo(1e9f, 100, 100));
  }
  for (auto _ : state) ui::tw::UpdateTweenX(1e-6f);
  ui::tw::ClearAllTween();
  TweenEngine::Get().Reset();
}
BENCHMARK(BM_UpdateTweenX1000)->Unit(benchmark::kMicrosecond);

}  // namespace
