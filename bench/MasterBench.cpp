// Presenter framework: timer stepping and event dispatch with 1,000 entries (steady state, with
// heap allocations counted), and the record store writing a cash-out-sized record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/master/JsonRecord.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SEventDispatch.h"
#include "framework/master/STimer.h"

// Counts every operator new of the process; allocates with malloc exactly as the default does.
namespace {
std::atomic<long long> g_allocs{0};
}
void* operator new(std::size_t size) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The library's operator delete frees with free(), which matches.

namespace BenchRecords {

struct Redeem {
  std::string id;
  std::string payApp;
  std::string account;
  std::string country;
  std::string currency;
  double amount = 0;
  double localAmount = 0;
  int64_t createTime = 0;
  int64_t updateTime = 0;
  int64_t finishTime = 0;
  int32_t state = 0;
  int32_t mode = 0;
  int32_t taskProgress = 0;
  int32_t queueIndex = 0;
  bool isAuto = false;
};
S_JSON_RECORD(Redeem, id, payApp, account, country, currency, amount, localAmount, createTime, updateTime, finishTime,
              state, mode, taskProgress, queueIndex, isAuto)

struct RedeemBook {
  static constexpr const char* FullTypeName = "Bench.RedeemBook";
  std::vector<Redeem> records;
};
S_JSON_RECORD(RedeemBook, records)

}  // namespace BenchRecords

namespace {

void BM_STimerUpdate1000(benchmark::State& state) {
  Master::STimer timer;
  long long fired = 0;
  for (int i = 0; i < 1000; ++i)
    timer.SetTimer(
        0.5f + 0.001f * static_cast<float>(i), [&fired] { ++fired; }, "t" + std::to_string(i), 0);
  for (int i = 0; i < 120; ++i) timer.Update(1.0f / 60.0f);  // warm: every timer has fired
  const long long before = g_allocs.load();
  for (auto _ : state) timer.Update(1.0f / 60.0f);
  const long long allocs = g_allocs.load() - before;
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["ns_per_timer"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_update"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_STimerUpdate1000);

enum class BenchEvent { Changed = 0 };

void BM_SEventDispatchEmit1000(benchmark::State& state) {
  Master::SEventDispatch<BenchEvent> dispatch;
  long long calls = 0;
  for (int i = 0; i < 1000; ++i)
    dispatch.Add("owner" + std::to_string(i % 50), BenchEvent::Changed, [&calls] { ++calls; });
  dispatch.EmitEvent(BenchEvent::Changed);
  const long long before = g_allocs.load();
  for (auto _ : state) dispatch.EmitEvent(BenchEvent::Changed);
  const long long allocs = g_allocs.load() - before;
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * 1000);
  state.counters["ns_per_listener"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_emit"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SEventDispatchEmit1000);

// A store in a fresh temp folder holding one record book of n cash-out-sized entries.
struct BenchStore {
  explicit BenchStore(int n) {
    dir = (std::filesystem::temp_directory_path() / "reelbench-master-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
      dir.clear();
      return;
    }
    engine::PlayerPrefs::Open(dir + "/prefs.db");
    Master::SDataManager::Reset();
    option = Master::SDataManager::GetOption<BenchRecords::RedeemBook>();
    for (int i = 0; i < n; ++i) {
      BenchRecords::Redeem r;
      r.id = "R" + std::to_string(1000000 + i);
      r.payApp = i % 2 ? "PayPal" : "Amazon";
      r.account = "player" + std::to_string(i) + "@example.com";
      r.country = "US";
      r.currency = "USD";
      r.amount = 0.1 * i;
      r.localAmount = 1.37 * i;
      r.createTime = 1767225600 + i;
      r.updateTime = r.createTime + 60;
      r.finishTime = r.createTime + 86400;
      r.state = i % 7;
      r.mode = i % 3;
      r.taskProgress = i % 11;
      r.queueIndex = i;
      r.isAuto = i % 2 == 0;
      option->data.records.push_back(r);
    }
  }
  ~BenchStore() {
    Master::SDataManager::Reset();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  Master::SDataOption<BenchRecords::RedeemBook>* option = nullptr;
};

// The whole write of one record at once (JSON, Base64, preference); with flush=1 the store is
// also made durable. This is what a frame paid for a changed record when it wrote it itself.
void BM_SDataManagerSave1000Records(benchmark::State& state) {
  const bool flush = state.range(0) != 0;
  BenchStore store(static_cast<int>(state.range(1)));
  if (store.option == nullptr) {
    state.SkipWithError("no temp folder");
    return;
  }
  for (auto _ : state) {
    Master::SDataManager::SaveData(store.option);
    if (flush) engine::PlayerPrefs::Save();
  }
  state.counters["bytes_written"] = static_cast<double>(engine::PlayerPrefs::GetString(store.option->name).size());
}
BENCHMARK(BM_SDataManagerSave1000Records)
    ->ArgNames({"flush", "records"})
    ->Args({0, 1000})
    ->Args({1, 1000})
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Unit(benchmark::kMillisecond);

// The main thread's share of the frame that saves a changed record (the per-frame cycle: a copy
// of the record handed to the writer thread, a flush asked for). The writer is waited for
// outside the timing, so every iteration writes.
void BM_SDataManagerFrameSave(benchmark::State& state) {
  BenchStore store(static_cast<int>(state.range(0)));
  if (store.option == nullptr) {
    state.SkipWithError("no temp folder");
    return;
  }
  for (auto _ : state) {
    store.option->SetDirty(true);
    Master::SDataManager::Instance()->Update();
    state.PauseTiming();
    Master::SDataManager::WaitForWrites();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SDataManagerFrameSave)
    ->ArgName("records")
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(50)  // each one waits for a whole write, outside the timing
    ->Unit(benchmark::kMicrosecond);

}  // namespace
