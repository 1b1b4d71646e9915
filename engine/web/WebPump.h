#pragma once
// Internal: the one curl multi handle of the process, driven by one transfer thread (curl's
// callbacks, body writes and body observers run there), and the main thread's pump, which a
// frame hook runs once a frame: it takes the finished transfers the thread queued and runs
// their callbacks. The main thread never waits for the network in a frame.
//
// Locking: the transfer thread holds `mutex_` for everything it does with the multi handle,
// including its wait in curl_multi_poll; the main thread takes it only to take a running
// transfer back (Remove), after waking the thread, which then steps aside at the top of its
// loop. New transfers and finished ones pass through the two small queues without it.
#include <curl/curl.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class WebRequest;
class WebTransfer;

class WebPump {
 public:
  static WebPump& Instance();

  // Hands a configured easy handle to the transfer thread; false without a multi handle.
  bool Add(WebTransfer& transfer);
  // Takes an attached transfer back at once, wherever it is (queued, running or finished but not
  // yet taken): nothing of it runs on the transfer thread afterwards.
  void Remove(WebTransfer& transfer);
  // Delivers the request's callbacks at the next pump (aborts, failures at start).
  void Defer(const std::shared_ptr<WebRequest>& request);
  // Main thread: takes the finished transfers, sets their results, then runs callbacks.
  void Pump();
  // Transfers handed to the thread and not yet taken back.
  size_t InFlight() const { return inFlight_; }
  // Transfers taken back (finished, aborted or dropped) since start-up.
  uint64_t Ended() const { return ended_; }
  // Pumps; then, while transfers are out, waits up to `milliseconds` for one to finish and pumps
  // again (stepped runs).
  void PumpAndWait(int milliseconds);
  // Transfer thread, from a body write: true while a new transfer or a Remove waits for the
  // thread, so that the write pauses its transfer and the round ends after one read of each.
  bool Wanted() const {
    return wanted_.load(std::memory_order_relaxed) > 0 || waiting_.load(std::memory_order_relaxed) > 0;
  }
  // Transfer thread: the transfer paused itself in a body write; it goes on after the next adds.
  void Paused(WebTransfer* transfer) { paused_.push_back(transfer); }
  // Kept for callers of the old frame budget; it limits nothing now.
  void SetBudget(std::chrono::microseconds budget) { budget_ = budget; }
  std::chrono::microseconds budget() const { return budget_; }

 private:
  WebPump();
  void EnsureHook();
  void EnsureThread();
  void Run();
  // Transfer thread, under mutex_: the transfer left the multi handle (or never got in).
  void Finished(WebTransfer* transfer, CURLcode code, const char* startError);

  CURLM* multi_ = nullptr;

  // Main thread.
  size_t inFlight_ = 0;
  uint64_t ended_ = 0;
  bool hookAlive_ = false;
  bool pumping_ = false;
  bool threadStarted_ = false;
  std::vector<std::weak_ptr<WebRequest>> deferred_;
  std::chrono::microseconds budget_{4000};

  std::mutex mutex_;  // the multi handle and WebTransfer::inMulti
  std::condition_variable turn_;
  std::atomic<int> waiting_{0};  // main-thread calls waiting for mutex_
  // steady_clock ticks until which the thread stays out of the multi handle after a Remove.
  std::atomic<int64_t> parkUntil_{0};

  std::mutex inboxMutex_;
  std::vector<WebTransfer*> inbox_;  // handed over, not yet in the multi handle
  std::atomic<int> wanted_{0};       // inbox_.size(), read without the lock by body writes
  // Under mutex_: transfers that paused in a body write this round, resumed after the next adds.
  std::vector<WebTransfer*> paused_;

  std::mutex outboxMutex_;
  std::condition_variable outboxReady_;
  std::vector<WebTransfer*> outbox_;  // finished, in order, not yet taken
  std::vector<std::string> errors_;   // the thread's error lines, logged by the pump
};

}  // namespace engine
