// The request envelope: building it (crypto) and posting it to a loopback server (transfer).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <thread>

#include "engine/base/Clock.h"
#include "engine/core/Engine.h"
#include "engine/web/WebRequest.h"
#include "host/GameMaster.h"
#include "host/TimeManager.h"
#include "net/NetworkManager.h"

namespace {

// Times building the request form and posting it over HTTP to a server in the same process. Host
// sets up what both benchmarks need: the real clock, a freshly reset application and one root
// object holding GameMaster, TimeManager and NetworkManager; its destructor resets the application
// again. The posting case runs the server on its own thread and steps the application on the
// benchmark's thread until every request has completed.
struct Host {
  std::shared_ptr<engine::GameObject> root;
  NetworkManager* net = nullptr;
  Host() {
    engine::Clock::UseReal();
    engine::Application::Instance().Reset();
    root = engine::GameObject::Create("GameMaster");
    GameConfig cfg;
    cfg.runMode = GameConfig::RunMode::BuildLocalTest;
    cfg.apiKey = "APIKEY";
    root->AddComponent<GameMaster>(cfg);
    root->AddComponent<TimeManager>()->timeOffset = 1;
    net = root->AddComponent<NetworkManager>();
  }
  ~Host() { engine::Application::Instance().Reset(); }
};

const NetworkManager::Form kForm = {{"uid", "123456"}, {"level", "17"}, {"coins", "99999"}, {"device", "ANDROID"}};

void BM_EnvelopeBuild(benchmark::State& state) {
  Host host;
  for (auto _ : state) benchmark::DoNotOptimize(host.net->FormToRequestForm(kForm));
}
BENCHMARK(BM_EnvelopeBuild);

// 1,000 envelope posts, ten in flight, each answered by a loopback server; time per request.
void BM_EnvelopePost1000(benchmark::State& state) {
  Host host;
  httplib::Server server;
  server.Post("/api", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"code\":\"0\"}", "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/api";
  for (auto _ : state) {
    int done = 0, started = 0;
    std::vector<std::shared_ptr<engine::WebRequest>> inflight;
    while (done < 1000) {
      // Tops up to ten unfinished requests: with 37 started and 30 done, three more go out before
      // the next step.
      while (started < 1000 && started - done < 10) {
        auto req = engine::WebRequest::Post(url, host.net->FormToRequestForm(kForm));
        // done is captured by reference and lives for one iteration; the outer loop ends only at
        // 1,000, when no started request is outstanding.
        req->OnComplete([&done](engine::WebRequest&) { ++done; });
        req->SendWebRequest();
        inflight.push_back(req);
        ++started;
      }
      engine::Application::Instance().Step(0.0);
    }
  }
  state.counters["us_per_request"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // listen_after_bind blocks its thread until the server is stopped, so join has to come second.
  server.stop();
  t.join();
}
BENCHMARK(BM_EnvelopePost1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
