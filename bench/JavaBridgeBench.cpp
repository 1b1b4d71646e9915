// The Android bridge against the JVM: a GetString round trip host → Java → host, and On
// callbacks Java → host listener (plain, and queued to the main thread through Loom).
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/java/Java.h"
#include "engine/java/Vm.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/bridge/android/AndroidBridge.h"
#include "sdk/bridge/android/AndroidClass.h"
#include "sdk/utils/Loom.h"

namespace {

namespace ej = engine::java;
using sdk::bridge::android::AndroidBridge;

// Measures calls across the Java boundary in both directions, sharing one lazily made bridge. The
// round trip calls GetString in a loop; the callback benchmarks share OnLoop, where one Java call
// is expected to fire a batch of this many callbacks. OnLoop registers a counting listener,
// invokes the Java loop, steps the application when work is queued through Loom, and then checks
// the count. Application and Loom state are process-wide, so OnLoop resets both before and after.
constexpr int kCallsPerLoop = 1000;

// One bridge for every benchmark; null when no JVM could be started.
AndroidBridge* Bridge() {
  // The static initializer runs once, so a failed start is remembered: later callers get null and
  // skip instead of trying again.
  static std::unique_ptr<AndroidBridge> bridge = [] {
    std::unique_ptr<AndroidBridge> made;
    engine::Debug::SetConsoleEnabled(false);
    sdk::bridge::SdkTest::NeedLog = false;
    if (!ej::Vm::StartJvm(REEL_JAVA_CLASS_PATH)) return made;
    sdk::bridge::android::AndroidClass::SetActivityClass("com.reelhost.testsdk.TestActivity");
    try {
      made = std::make_unique<AndroidBridge>();
    } catch (const std::exception&) {}
    return made;
  }();
  return bridge.get();
}

void BM_JavaGetStringRoundTrip(benchmark::State& state) {
  AndroidBridge* bridge = Bridge();
  if (bridge == nullptr) return state.SkipWithError("no JVM");
  int32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(bridge->GetString("bench", ++i, "x"));
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JavaGetStringRoundTrip);

void OnLoop(benchmark::State& state, bool throughLoom) {
  AndroidBridge* bridge = Bridge();
  if (bridge == nullptr) return state.SkipWithError("no JVM");
  engine::Clock::UseVirtual(0);
  auto& app = engine::Application::Instance();
  app.Reset();
  sdk::utils::Loom::ResetForTests();
  sdk::utils::Loom::Initialize();
  // Either the listener itself or an action queued on Loom raises this count, hence the atomic.
  std::atomic<int64_t> ran{0};
  // The listener captures locals of this function by reference, so it has to be removed before
  // they go out of scope.
  sdk::ActionId id = bridge->listeners().Add(sdk::OnAction([&](const std::string&, int32_t, const std::string&) {
    if (throughLoom) sdk::utils::Loom::QueueOnMainThread([&] { ++ran; });
    else ++ran;
  }));
  ej::Object hooks = ej::FindClass("com.reelhost.testsdk.Callbacks");
  // The method is looked up once, before the loop, so the timing covers the invocation and not the
  // search.
  ej::Object onLoop = ej::FindMethod(hooks, "onLoop", {int32_t{kCallsPerLoop}, std::string("bench")});
  for (auto _ : state) {
    ej::Invoke(onLoop, ej::Object{}, {int32_t{kCallsPerLoop}, std::string("bench")});
    // Stepping inside the iteration lets queued actions run there, so the Loom figure includes
    // their execution as well as the queueing.
    if (throughLoom) app.Step(1.0 / 60.0);
  }
  bridge->listeners().Remove<sdk::OnAction>(id);
  // Guards the per-call figure, which assumes full delivery: 50 iterations must have counted
  // 50,000 callbacks, or the result is marked as an error.
  if (ran.load() != static_cast<int64_t>(state.iterations()) * kCallsPerLoop) state.SkipWithError("callbacks lost");
  sdk::utils::Loom::ResetForTests();
  app.Reset();
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCallsPerLoop,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_JavaOnCallbackToListener(benchmark::State& state) { OnLoop(state, false); }
BENCHMARK(BM_JavaOnCallbackToListener);

void BM_JavaOnCallbackThroughLoom(benchmark::State& state) { OnLoop(state, true); }
BENCHMARK(BM_JavaOnCallbackThroughLoom);

}  // namespace
