#include "engine/net/IoThread.h"

#include "engine/base/Debug.h"

namespace engine {

IoThread::IoThread() : io_(1), work_(asio::make_work_guard(io_)) {
  thread_ = std::thread([this] { Run(); });
}

IoThread::~IoThread() {
  work_.reset();
  io_.stop();
  if (thread_.joinable()) thread_.join();
}

void IoThread::Run() {
  // A handler that throws ends only itself; the loop goes on until the context is stopped.
  while (!io_.stopped()) {
    try {
      io_.run();
    } catch (const std::exception& e) { Debug::LogException(std::string("IoThread->") + e.what()); } catch (...) {
      Debug::LogException("IoThread->unknown exception");
    }
  }
}

IoThread& IoThread::Get() {
  static IoThread thread;
  return thread;
}

asio::io_context& IoThread::Context() { return Get().io_; }

}  // namespace engine
