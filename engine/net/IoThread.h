#pragma once
// The one background I/O thread: an asio::io_context run by one thread, started on first use
// and stopped at exit. Every socket operation and completion of engine/net runs on it.
#include <thread>

#include "engine/net/Asio.h"

namespace engine {

class IoThread {
 public:
  // The context, starting the thread on first use.
  static asio::io_context& Context();

  IoThread(const IoThread&) = delete;
  IoThread& operator=(const IoThread&) = delete;

 private:
  IoThread();
  ~IoThread();
  static IoThread& Get();
  void Run();

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

}  // namespace engine
