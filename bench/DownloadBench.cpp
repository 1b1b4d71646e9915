// DownloadManager on ten lines against the curl command line: 200 files of 64 KiB and 5 of
// 8 MiB from a loopback server, verified (length, SHA-1) and saved. Reports both wall times,
// their ratio and the longest frame while the manager downloads (wall time, and the main thread's
// own CPU time in it: on a loaded machine the wall time also holds the time the frame waited for
// a core).
//
// Length and SHA-1 are taken while the bytes arrive (the hashing thread reads each temporary file
// back while the web transfer thread writes it), so a finished file is renamed into place at once,
// never read again, and a frame only takes the finished transfers. DownLoading looks at its
// request once a second and goes on at once when the transfer ends. Arg 0 steps frames on the real
// clock (each frame advances the engine clock by the real time it took), which is what a
// device sees; arg 1 advances one second a frame, so that every frame is a poll and what is
// left is the cost of the transfers, the checks and the bookkeeping. Both args start with an
// untimed round of each side and then time five, the manager and curl taking turns.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include "BenchFileServer.h"
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/DownloadManager.h"
#include "content/StaticData.h"
#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Digest.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FileSet {
  std::string small = BenchBody(64 * 1024, 1);
  std::string large = BenchBody(8 * 1024 * 1024, 2);
  std::string smallHash = engine::crypto::Base64Encode(engine::crypto::Sha1Digest(small));
  std::string largeHash = engine::crypto::Base64Encode(engine::crypto::Sha1Digest(large));
  std::vector<std::string> keys;  // "small/N" and "large/N", the large ones spread among the small
  bool IsLarge(const std::string& key) const { return key.rfind("large/", 0) == 0; }
};

FileSet MakeFiles() {
  FileSet f;
  for (int i = 0; i < 200; ++i) {
    f.keys.push_back("small/" + std::to_string(i));
    if (i % 40 == 0) f.keys.push_back("large/" + std::to_string(i / 40));
  }
  return f;
}

// The files of a set laid out as content version 1.
class BenchServer : public BenchFileServer {
 public:
  explicit BenchServer(const FileSet& files) : BenchFileServer(files.small, files.large, "/cdn/Android/version_1/") {}
  std::string Base() const { return Url("/cdn/"); }
};

void ClearOutputs(const std::string& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename() != "curl.cfg") std::filesystem::remove_all(e.path());
}

struct Run {
  double seconds = 0;
  double longestFrameMs = 0;
  double longestFrameCpuMs = 0;  // the frame's own work, without the time another thread had the core
  int frames = 0;
  bool complete = false;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Run RunManager(DownloadManager& dm, const FileSet& files, bool pollEveryFrame) {
  auto& app = engine::Application::Instance();
  dm.StopAllDownload();
  int64_t total = 0;
  for (const auto& key : files.keys) {
    const bool large = files.IsLarge(key);
    const std::string& hash = large ? files.largeHash : files.smallHash;
    const auto length = static_cast<int64_t>(large ? files.large.size() : files.small.size());
    std::string entry = key + "|" + hash + "|" + std::to_string(length);
    dm.m_downLoadList.emplace_back(dm.ftp + "Android/version_1/" + key, key, "bench",
                                   StaticData::downloadPath() + "/" + key, hash, length, entry);
    total += length;
  }
  dm.m_downloadSize = total;
  dm.m_downloadGroupsSize["bench"] = total;
  dm.m_currentGroupsSize["bench"] = 0;
  Run run;
  dm.allDownloadFinishCallBack = [&run] { run.complete = true; };

  auto start = Clock::now();
  auto last = start;
  for (int i = 0; i < dm.downLoadLine; ++i) dm.StartDownLoad();
  while (!run.complete && Clock::now() - start < std::chrono::seconds(120)) {
    auto t0 = Clock::now();
    double dt = pollEveryFrame ? 1.0 : std::chrono::duration<double>(t0 - last).count();
    last = t0;
    const double cpu0 = ThreadCpuMs();
    app.Step(dt);
    run.longestFrameCpuMs = std::max(run.longestFrameCpuMs, ThreadCpuMs() - cpu0);
    ++run.frames;
    run.longestFrameMs =
        std::max(run.longestFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    std::this_thread::yield();  // a frame loop leaves the core to the transfers between frames
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return run;
}

double RunCurl(const std::string& base, const FileSet& files, const std::string& dir) {
  std::string config = dir + "/curl.cfg";
  {
    std::ofstream out(config);
    for (size_t i = 0; i < files.keys.size(); ++i)
      out << "url = \"" << base << "Android/version_1/" << files.keys[i] << "\"\noutput = \"" << dir << "/c" << i
          << "\"\n";
  }
  auto start = Clock::now();
  int rc = std::system(("curl --parallel --parallel-max 10 -s -S -f -K " + config + " 2>/dev/null").c_str());
  double s = std::chrono::duration<double>(Clock::now() - start).count();
  return rc == 0 ? s : -1;
}

void BM_DownloadManagerVsCurlParallel(benchmark::State& state) {
  const bool pollEveryFrame = state.range(0) == 1;
  auto& app = engine::Application::Instance();
  app.Reset();
  engine::Clock::UseVirtual();
  engine::Debug::SetConsoleEnabled(false);  // a progress line a second per line
  // As on a device (GameMaster and the SDK turn them off there): no stack trace for each of
  // those lines, which would cost the main thread more than the whole download.
  const auto logTraces = engine::Debug::GetStackTraceMode(engine::LogType::Log);
  engine::Debug::SetStackTraceMode(engine::LogType::Log, engine::StackTraceMode::None);
  FileSet files = MakeFiles();
  BenchServer server(files);
  std::string pattern = (std::filesystem::temp_directory_path() / "reelhost-downloadbench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  const std::string dir = pattern;
  StaticData::SetDownloadPath(dir + "/dl");
  StaticData::SetResPath(dir + "/res");
  auto root = engine::GameObject::Create("GameMaster");
  auto* dm = root->AddComponent<DownloadManager>();
  dm->ftp = server.Base();
  dm->version = "1";

  // One round of each untimed first, so that neither side's figures hold the process's cold
  // start (the transfer and hashing threads, the server's workers, the first file creations).
  ClearOutputs(dir);
  RunManager(*dm, files, pollEveryFrame);
  ClearOutputs(dir);
  RunCurl(server.Base(), files, dir);

  double managerTotal = 0, curlTotal = 0, longest = 0, longestCpu = 0;
  int frames = 0, incomplete = 0;
  for (auto _ : state) {
    ClearOutputs(dir);
    Run run = RunManager(*dm, files, pollEveryFrame);
    if (!run.complete) ++incomplete;
    ClearOutputs(dir);
    double curl = RunCurl(server.Base(), files, dir);
    if (curl < 0) {
      state.SkipWithError("curl command failed");
      break;
    }
    managerTotal += run.seconds;
    curlTotal += curl;
    longest = std::max(longest, run.longestFrameMs);
    longestCpu = std::max(longestCpu, run.longestFrameCpuMs);
    frames += run.frames;
    state.SetIterationTime(run.seconds);
  }
  engine::Object::Destroy(root.get());
  app.Reset();
  std::filesystem::remove_all(dir);
  StaticData::SetDownloadPath("");
  double n = static_cast<double>(state.iterations());
  state.counters["manager_ms"] = managerTotal / n * 1000.0;
  state.counters["curl_cli_ms"] = curlTotal / n * 1000.0;
  state.counters["ratio"] = curlTotal > 0 ? managerTotal / curlTotal : 0;
  state.counters["longest_frame_ms"] = longest;
  state.counters["longest_frame_cpu_ms"] = longestCpu;
  state.counters["frames"] = frames / n;
  state.counters["incomplete"] = incomplete;
  engine::Debug::SetConsoleEnabled(true);
  engine::Debug::SetStackTraceMode(engine::LogType::Log, logTraces);
  engine::Clock::UseReal();
}
BENCHMARK(BM_DownloadManagerVsCurlParallel)
    ->ArgName("poll_every_frame")
    ->Arg(0)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadManagerVsCurlParallel)
    ->ArgName("poll_every_frame")
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
