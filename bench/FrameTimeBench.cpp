// The real game's frame time: the runner plays the demo on the real clock, as `make play` does,
// opens the cash-out dialog with 200 cards and flicks through them for a scripted minute while
// ten downloads from a loopback file server run all the time (scripts/cashout_scroll*.lua). The
// runner's frame report gives the longest frame, the 99th percentile and the median of the
// minute's frames, each the real time of the frame's work (the wait for the next frame's time
// left out). Arg 1 draws every frame offscreen (the software renderer, as a headless run with
// screenshots does), arg 0 draws none (the headless default), arg 2 opens the desktop window
// (under xvfb-run when no display is set; skipped without either). Not on the stepped clock:
// there a frame waits for the downloads' hashing and file threads, so that what the scripts see
// never depends on this machine's speed, and that wait is not frame work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchFileServer.h"
#include "BenchRunner.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"

namespace {

std::string LuaString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void BM_CashoutScrollFrames(benchmark::State& state) {
  const int64_t mode = state.range(0);
  const bool window = mode == 2;
  const char* display = std::getenv("DISPLAY");
  const bool xvfb = window && (display == nullptr || *display == '\0');
  if (xvfb && access("/usr/bin/xvfb-run", X_OK) != 0) {
    state.SkipWithError("no display and no xvfb-run for the window");
    return;
  }
  bench::ScratchDir dir("reelhost-framebench");
  if (!dir.ok()) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  const std::string small = BenchBody(64 * 1024, 1);
  const std::string large = BenchBody(4 * 1024 * 1024, 2);
  BenchFileServer server(small, large, "/files/");
  const std::string src = bench::SourceDir();
  std::string gate = "benchDownload = {url = " + LuaString(server.Url("/files/large/")) +
                     ", hash = " + LuaString(engine::crypto::Base64Encode(engine::crypto::Sha1Digest(large))) +
                     ", length = " + std::to_string(large.size()) + ", dir = " + LuaString(dir / "downloads") + "}\n" +
                     bench::ReadText(src + "/bench/scripts/cashout_scroll_gate.lua");
  bench::WriteText(dir / "gate.lua", gate);
  std::vector<std::string> args{"--config",
                                src + "/reelhost.toml",
                                "--package-dir",
                                src + "/games/demo",
                                "--data-dir",
                                dir / "data",
                                "--enter-gate",
                                dir / "gate.lua",
                                "--step",
                                "0",
                                "--seconds",
                                "200",
                                "--set",
                                "run.network_hold=false",
                                "--log-level",
                                "warning",
                                "--playthrough",
                                src + "/bench/scripts/cashout_scroll.lua",
                                "--playthrough-out",
                                dir / "shots",
                                "--frame-report",
                                dir / "frames.txt"};
  if (mode == 1) args.push_back("--draw-every-frame");
  if (window) args.push_back("--window");
  if (xvfb) { args.insert(args.begin(), {"-a", "-s", "-screen 0 1280x1400x24", bench::BinaryDir() + "/app/reelhost"}); }
  std::map<std::string, std::string> report;
  for (auto _ : state) {
    bench::ChildRun run =
        xvfb ? bench::RunChild("/usr/bin/xvfb-run", args, dir / "run.log") : bench::RunReelhost(args, dir / "run.log");
    state.SetIterationTime(run.seconds);
    if (run.code != 0) {
      std::string log = bench::ReadText(dir / "run.log");
      if (log.size() > 2000) log = log.substr(log.size() - 2000);
      std::fprintf(stderr, "%s\n", log.c_str());
      state.SkipWithError(("the runner ended with " + std::to_string(run.code)).c_str());
      return;
    }
    report = bench::ReadReport(dir / "frames.txt");
  }
  auto value = [&report](const char* key) { return report.count(key) ? std::stod(report[key]) : -1.0; };
  state.counters["frames"] = value("frames");
  state.counters["longest_ms"] = value("longest_ms");
  state.counters["longest_at_s"] = value("longest_at_s");
  state.counters["p99_ms"] = value("p99_ms");
  state.counters["median_ms"] = value("median_ms");
  if (report.count("slowest_ms_at_s")) std::fprintf(stderr, "slowest frames (ms@s): %s\n", report["slowest_ms_at_s"].c_str());
  state.SetLabel(mode == 0 ? "drawing off" : mode == 1 ? "drawing on, offscreen" : "window");
}
BENCHMARK(BM_CashoutScrollFrames)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
