// The Lua runtime's once-a-second housekeeping tick (State::Collect) on a game-sized heap: idle,
// and with the scripts making garbage between ticks. A full collection is the reference.
#include <benchmark/benchmark.h>

#include "engine/lua/Lua.h"

namespace {

// About 2 MiB of live tables, as a running game holds.
void FillHeap(engine::lua::State& lua) {
  lua.DoString("live = {} for i = 1, 20000 do live[i] = {i, tostring(i)} end");
  lua.FullCollect();
}

void BM_LuaTickIdle(benchmark::State& state) {
  engine::lua::State lua;
  FillHeap(lua);
  for (auto _ : state) benchmark::DoNotOptimize(lua.Collect());
  state.counters["heap_KiB"] = lua.MemoryKiB();
}
BENCHMARK(BM_LuaTickIdle);

void BM_LuaTickAfterGarbage(benchmark::State& state) {
  engine::lua::State lua;
  FillHeap(lua);
  lua.DoString("function churn() local t = {} for i = 1, 64 do t[i] = {i} end end");
  engine::lua::LuaRef churn = lua.DoString("return churn")[0];
  for (auto _ : state) {
    churn.Call();  // a few KiB of garbage, as a frame of game scripts makes
    benchmark::DoNotOptimize(lua.Collect());
  }
  state.counters["heap_KiB"] = lua.MemoryKiB();  // stays bounded
}
BENCHMARK(BM_LuaTickAfterGarbage);

void BM_LuaFullCollect(benchmark::State& state) {
  engine::lua::State lua;
  FillHeap(lua);
  for (auto _ : state) lua.FullCollect();
}
BENCHMARK(BM_LuaFullCollect);

}  // namespace
