#pragma once
// A loopback file server for the download benchmarks: "small/<n>" and "large/<n>" under a prefix
// answer the two bodies, streamed in 1 MiB pieces.
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

#include "engine/base/Threads.h"
#include "support/ListenBacklog.h"

// Bodies of pseudo-random bytes, the same for the same size and seed.
inline std::string BenchBody(size_t size, uint32_t seed) {
  std::string s(size, '\0');
  for (auto& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

class BenchFileServer {
 public:
  BenchFileServer(const std::string& small, const std::string& large, const std::string& prefix) {
    // Idle keep-alive connections of one client must not starve the other of workers.
    server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server_.set_keep_alive_timeout(1);
    server_.set_keep_alive_max_count(1000);
    auto serve = [](const std::string& body) {
      return [&body](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(body.size(), "application/octet-stream",
                                 [&body](size_t offset, size_t length, httplib::DataSink& sink) {
                                   sink.write(body.data() + offset, std::min<size_t>(length, 1 << 20));
                                   return true;
                                 });
      };
    };
    server_.Get(prefix + R"(small/\d+)", serve(small));
    server_.Get(prefix + R"(large/\d+)", serve(large));
    port_ = server_.bind_to_any_port("127.0.0.1");
    test::WidenBacklog(port_);
    // The server stands in for one far away: its threads (the pool is made by this one and
    // inherits its priority) never keep a core from the measured process's frames.
    thread_ = std::thread([this] {
      engine::LowerThreadPriority();
      server_.listen_after_bind();
    });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~BenchFileServer() {
    server_.stop();
    thread_.join();
  }
  BenchFileServer(const BenchFileServer&) = delete;
  BenchFileServer& operator=(const BenchFileServer&) = delete;
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};
