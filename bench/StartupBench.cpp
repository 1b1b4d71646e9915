// Start-up of the real game: the runner starts the demo as shipped content (its modules in the
// signed Lua bundle game/lua.abpack of a packaged folder, the hot-update state with the loading
// screen) headless on the real clock, drawing every frame, and writes when the first frame, the
// first frame of the loading screen and the first frame of the slot hall were drawn. Measured
// from just before the process is made; medians of five runs after a warm-up run on the same
// data folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchRunner.h"

namespace {

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The demo packaged as content; the team's public key, or "" when packing failed.
std::string PackDemo(const bench::ScratchDir& dir) {
  namespace fs = std::filesystem;
  const std::string demo = bench::SourceDir() + "/games/demo";
  const std::string app = bench::BinaryDir() + "/app/reelpack";
  std::error_code ec;
  fs::create_directories(dir / "package", ec);
  fs::copy(demo + "/Resources", dir / "package/Resources", fs::copy_options::recursive, ec);
  if (ec) return "";
  bench::WriteText(dir / "bundle.key", "Hd3uFz8mTc6jWs1N\n");
  if (bench::RunChild(app, {"keygen", "--out", dir / "team"}, dir / "pack.log").code != 0) return "";
  if (bench::RunChild(
          app,
          {"bundle", "--src", demo + "/HostLua/Lua", "--prefix", "assets/hostlua/lua/", "--name", "game/lua.abpack",
           "--out", dir / "package/game/lua.abpack", "--key-file", dir / "bundle.key", "--sign-key", dir / "team.key"},
          dir / "pack.log")
          .code != 0)
    return "";
  std::string key = bench::ReadText(dir / "team.pub");
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  return key;
}

void BM_StartupToLoadingAndHall(benchmark::State& state) {
  bench::ScratchDir dir("reelhost-startbench");
  const std::string key = dir.ok() ? PackDemo(dir) : "";
  if (key.empty()) {
    state.SkipWithError("cannot package the demo (see reelpack)");
    return;
  }
  const std::vector<std::string> args{"--config",
                                      "/dev/null",
                                      "--run-mode",
                                      "BuildLocalTest",
                                      "--package-dir",
                                      dir / "package",
                                      "--data-dir",
                                      dir / "data",
                                      "--set",
                                      "content.public_key=" + key,
                                      "--step",
                                      "0",
                                      "--seconds",
                                      "20",
                                      "--log-level",
                                      "warning",
                                      "--draw-every-frame",
                                      "--startup-report",
                                      dir / "startup.txt",
                                      "--startup-mark",
                                      "loading=loading_view",
                                      "--startup-mark",
                                      "hall=hall"};
  std::vector<double> first, loading, hall;
  auto once = [&](bool count) {
    bench::ChildRun run = bench::RunReelhost(args, dir / "run.log");
    auto report = bench::ReadReport(dir / "startup.txt");
    if (run.code != 0 || !report.count("loading_steady_ns") || !report.count("hall_steady_ns")) {
      std::fprintf(stderr, "%s\n", bench::ReadText(dir / "run.log").c_str());
      return false;
    }
    auto since = [&](const char* label) {
      const double spawned = static_cast<double>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(run.spawned.time_since_epoch()).count());
      return (std::stod(report[std::string(label) + "_steady_ns"]) - spawned) / 1e6;
    };
    if (count) {
      first.push_back(since("first_frame"));
      loading.push_back(since("loading"));
      hall.push_back(since("hall"));
    }
    state.SetIterationTime(run.seconds);
    return true;
  };
  if (!once(false)) {
    state.SkipWithError("the warm-up run did not show the loading screen and the hall");
    return;
  }
  for (auto _ : state)
    if (!once(true)) {
      state.SkipWithError("a run did not show the loading screen and the hall");
      return;
    }
  state.counters["first_frame_ms"] = Median(first);
  state.counters["loading_ms"] = Median(loading);
  state.counters["hall_ms"] = Median(hall);
  state.counters["hall_max_ms"] = hall.empty() ? -1 : *std::max_element(hall.begin(), hall.end());
  state.SetLabel("medians of " + std::to_string(hall.size()) + " runs, from process start");
}
BENCHMARK(BM_StartupToLoadingAndHall)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
