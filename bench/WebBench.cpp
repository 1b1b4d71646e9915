// WebRequest downloads against the curl command line: 200 files of 64 KiB and 5 of 8 MiB from
// a loopback server, at most ten at a time, streamed to files. Reports both wall times, their
// ratio and the longest frame (the pump takes the finished transfers in it) while WebRequest
// downloads.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include "BenchFileServer.h"
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/core/Application.h"
#include "engine/web/WebRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

// One pass moves 12.5 MiB in small files and 40 MiB in large ones over 205 paths.
struct FileSet {
  std::string small = std::string(64 * 1024, 's');
  std::string large = std::string(8 * 1024 * 1024, 'L');
  std::vector<std::string> paths;  // url paths, the large ones spread among the small
};

// The files of a set under "/".
class BenchServer : public BenchFileServer {
 public:
  explicit BenchServer(const FileSet& files) : BenchFileServer(files.small, files.large, "/") {}
};

FileSet MakeFiles() {
  FileSet f;
  for (int i = 0; i < 200; ++i) {
    f.paths.push_back("/small/" + std::to_string(i));
    // True for i = 0, 40, 80, 120 and 160. The small path is pushed first, so /large/0 has index
    // 1, which the size check on output w1 relies on.
    if (i % 40 == 0) f.paths.push_back("/large/" + std::to_string(i / 40));
  }
  return f;
}

// Each run writes fresh files: truncating last run's 8 MiB files would be measured instead.
void ClearOutputs(const std::string& dir) {
  // The curl config is spared here; RunCurl rewrites it on each run.
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() != ".cfg") std::filesystem::remove(e.path());
}

struct WebRun {
  double seconds = 0;
  double longestFrameMs = 0;
  int failures = 0;
};

// Ten chains run side by side, and each completion starts the next queued file until the queue is
// empty. The callbacks refer to locals of this function, which holds because it returns only after
// every request has reported.
WebRun RunWebRequests(const BenchServer& server, const FileSet& files, const std::string& dir) {
  auto& app = engine::Application::Instance();
  std::deque<size_t> queue;
  for (size_t i = 0; i < files.paths.size(); ++i) queue.push_back(i);
  std::vector<std::shared_ptr<engine::WebRequest>> running;
  WebRun run;
  size_t done = 0;
  // A std::function rather than auto, so that the completion callback can name it and start the
  // next download.
  std::function<void()> startNext = [&] {
    if (queue.empty()) return;
    size_t i = queue.front();
    queue.pop_front();
    auto r = engine::WebRequest::Get(server.Url(files.paths[i]));
    r->SetDownloadFile(dir + "/w" + std::to_string(i));
    // Set before sending, so a completion cannot come before its callback. It must not use i or r,
    // which are gone once startNext returns.
    r->OnComplete([&](engine::WebRequest& req) {
      ++done;
      if (req.result() != engine::WebRequest::Result::Success) ++run.failures;
      startNext();
    });
    r->SendWebRequest();
    // Keeps the requests alive until the whole run ends.
    running.push_back(std::move(r));
  };

  auto start = Clock::now();
  for (int i = 0; i < 10; ++i) startNext();
  while (done < files.paths.size()) {
    auto t0 = Clock::now();
    // The engine is told that 1/60 s has passed, while the frame is measured on the steady clock.
    app.Step(1.0 / 60.0);
    run.longestFrameMs =
        std::max(run.longestFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

double RunCurl(const BenchServer& server, const FileSet& files, const std::string& dir) {
  std::string config = dir + "/curl.cfg";
  {
    // The enclosing block closes the stream, so the list is written out before curl reads it.
    std::ofstream out(config);
    for (size_t i = 0; i < files.paths.size(); ++i)
      out << "url = \"" << server.Url(files.paths[i]) << "\"\noutput = \"" << dir << "/c" << i << "\"\n";
  }
  auto start = Clock::now();
  // The time includes starting the shell and curl. -f turns HTTP error answers into failed
  // transfers.
  int rc = std::system(("curl --parallel --parallel-max 10 -s -S -f -K " + config + " 2>/dev/null").c_str());
  double s = std::chrono::duration<double>(Clock::now() - start).count();
  return rc == 0 ? s : -1;
}

void BM_WebRequestVsCurlParallel(benchmark::State& state) {
  engine::Clock::UseVirtual();
  FileSet files = MakeFiles();
  BenchServer server(files);
  std::string pattern = (std::filesystem::temp_directory_path() / "reelhost-webbench-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  const std::string dir = pattern;

  double webTotal = 0, curlTotal = 0, longest = 0;
  int failures = 0;
  for (auto _ : state) {
    ClearOutputs(dir);
    WebRun web = RunWebRequests(server, files, dir);
    std::error_code ec;
    // On an error file_size returns the largest value of its type, so a missing w1 counts as a
    // failure too.
    if (std::filesystem::file_size(dir + "/w1", ec) != files.large.size()) ++failures;
    ClearOutputs(dir);
    double curl = RunCurl(server, files, dir);
    if (curl < 0) {
      state.SkipWithError("curl command failed");
      break;
    }
    webTotal += web.seconds;
    curlTotal += curl;
    longest = std::max(longest, web.longestFrameMs);
    failures += web.failures;
    // The benchmark's own time is WebRequest's alone; curl shows up just in the counters.
    state.SetIterationTime(web.seconds);
  }
  std::filesystem::remove_all(dir);
  double n = static_cast<double>(state.iterations());
  state.counters["webrequest_ms"] = webTotal / n * 1000.0;
  state.counters["curl_cli_ms"] = curlTotal / n * 1000.0;
  // Below 1 means that WebRequest was the faster one; 0 stands for no curl time.
  state.counters["ratio"] = curlTotal > 0 ? webTotal / curlTotal : 0;
  state.counters["longest_frame_ms"] = longest;
  state.counters["failures"] = failures;
  engine::Clock::UseReal();
}
BENCHMARK(BM_WebRequestVsCurlParallel)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
