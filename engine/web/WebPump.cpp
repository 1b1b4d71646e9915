#include "engine/web/WebPump.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/base/Threads.h"
#include "engine/core/Application.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebTransfer.h"

namespace engine {
namespace {

// The longest the transfer thread sleeps in curl_multi_poll when curl asks for no time-out.
constexpr long kMaxPollMs = 1000;
// Removes come in bursts (a scene or a stopped download dropping all its requests in one
// frame): after one, the thread stays out of the multi handle this long, so that the next one
// finds the lock free instead of waiting for a whole round of transfers again.
constexpr auto kParkAfterRemove = std::chrono::microseconds(300);

template <typename T>
bool EraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

WebPump& WebPump::Instance() {
  // Never destroyed: a request held by a static may still detach itself at exit, and the
  // transfer thread lives as long as the process. A forked child has no transfer thread (and
  // perhaps a lock its parent held), so it starts afresh with a pump of its own.
  static WebPump* pump = nullptr;
  static pid_t owner = 0;
  if (pump == nullptr || owner != ::getpid()) {
    pump = new WebPump();
    owner = ::getpid();
  }
  return *pump;
}

WebPump::WebPump() {
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Debug::LogError("WebRequest->curl_global_init failed");
  multi_ = curl_multi_init();
  if (multi_ == nullptr) Debug::LogError("WebRequest->curl_multi_init failed");
}

void WebPump::EnsureHook() {
  if (hookAlive_) return;
  // The guard dies with the hook (Application::Reset clears hooks), so the next request
  // installs it again.
  std::shared_ptr<WebPump> guard(this, [](WebPump* p) { p->hookAlive_ = false; });
  hookAlive_ = true;
  Application::Instance().AddFrameHook([guard] { guard->Pump(); });
}

void WebPump::EnsureThread() {
  if (threadStarted_) return;
  threadStarted_ = true;
  std::thread([this] {
    LowerThreadPriority();
    Run();
  }).detach();
}

bool WebPump::Add(WebTransfer& transfer) {
  if (multi_ == nullptr || transfer.easy == nullptr) return false;
  EnsureHook();
  EnsureThread();
  {
    std::lock_guard lock(inboxMutex_);
    inbox_.push_back(&transfer);
    wanted_.store(static_cast<int>(inbox_.size()), std::memory_order_relaxed);
  }
  ++inFlight_;
  curl_multi_wakeup(multi_);
  return true;
}

void WebPump::Remove(WebTransfer& transfer) {
  if (multi_ == nullptr) return;
  waiting_.fetch_add(1);
  curl_multi_wakeup(multi_);
  {
    std::unique_lock lock(mutex_);
    waiting_.fetch_sub(1);
    bool found = false;
    {
      std::lock_guard inbox(inboxMutex_);
      found = EraseOne(inbox_, &transfer);
      wanted_.store(static_cast<int>(inbox_.size()), std::memory_order_relaxed);
    }
    EraseOne(paused_, &transfer);
    if (!found && transfer.inMulti) {
      CURLMcode rc = curl_multi_remove_handle(multi_, transfer.easy);
      if (rc != CURLM_OK)
        Debug::LogError(std::string("WebRequest->curl_multi_remove_handle: ") + curl_multi_strerror(rc));
      transfer.inMulti = false;
      found = true;
    }
    if (!found) {
      // Finished at this very moment: the completion is dropped with the transfer.
      std::lock_guard outbox(outboxMutex_);
      EraseOne(outbox_, &transfer);
    }
    parkUntil_.store((std::chrono::steady_clock::now() + kParkAfterRemove).time_since_epoch().count());
  }
  turn_.notify_all();
  if (inFlight_ > 0) --inFlight_;
  ++ended_;
}

void WebPump::Finished(WebTransfer* transfer, CURLcode code, const char* startError) {
  transfer->Finished(code, startError);
  std::lock_guard lock(outboxMutex_);
  outbox_.push_back(transfer);
}

void WebPump::Run() {
  std::unique_lock lock(mutex_);
  std::vector<WebTransfer*> adds;
  std::vector<WebTransfer*> resume;
  while (true) {
    if (waiting_.load() > 0) {
      turn_.wait(lock, [this] { return waiting_.load() == 0; });
      continue;
    }
    const std::chrono::steady_clock::time_point park{std::chrono::steady_clock::duration(parkUntil_.load())};
    if (std::chrono::steady_clock::now() < park) {
      turn_.wait_until(lock, park);
      continue;
    }
    {
      std::lock_guard inbox(inboxMutex_);
      adds.swap(inbox_);
      wanted_.store(0, std::memory_order_relaxed);
    }
    bool finished = false;
    for (WebTransfer* t : adds) {
      CURLMcode rc = curl_multi_add_handle(multi_, t->easy);
      if (rc == CURLM_OK) {
        t->inMulti = true;
      } else {
        Finished(t, CURLE_FAILED_INIT, curl_multi_strerror(rc));
        finished = true;
      }
    }
    adds.clear();
    // The transfers that stepped aside for the adds go on (a resumed one may pause again at
    // once, when more arrived meanwhile).
    resume.swap(paused_);
    for (WebTransfer* t : resume) {
      if (!t->inMulti) continue;
      CURLcode pc = curl_easy_pause(t->easy, CURLPAUSE_CONT);
      if (pc != CURLE_OK) {
        std::lock_guard outbox(outboxMutex_);
        errors_.push_back(std::string("WebRequest->curl_easy_pause: ") + curl_easy_strerror(pc));
      }
    }
    resume.clear();
    int running = 0;
    CURLMcode rc = curl_multi_perform(multi_, &running);
    if (rc != CURLM_OK) {
      std::lock_guard outbox(outboxMutex_);
      errors_.push_back(std::string("WebRequest->curl_multi_perform: ") + curl_multi_strerror(rc));
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
      char* priv = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
      curl_multi_remove_handle(multi_, easy);
      auto* transfer = reinterpret_cast<WebTransfer*>(priv);
      if (transfer == nullptr) continue;
      transfer->inMulti = false;
      EraseOne(paused_, transfer);  // the main thread may free it once it is in the outbox
      Finished(transfer, code, nullptr);
      finished = true;
    }
    if (finished) outboxReady_.notify_all();
    if (waiting_.load() > 0 || !paused_.empty()) continue;
    long timeout = -1;
    curl_multi_timeout(multi_, &timeout);
    if (timeout < 0 || timeout > kMaxPollMs) timeout = kMaxPollMs;
    // Returns early on network activity and on curl_multi_wakeup (new transfers, Remove).
    if (timeout > 0) curl_multi_poll(multi_, nullptr, 0, static_cast<int>(timeout), nullptr);
  }
}

void WebPump::PumpAndWait(int milliseconds) {
  Pump();
  if (inFlight_ == 0) return;
  {
    std::unique_lock lock(outboxMutex_);
    outboxReady_.wait_for(lock, std::chrono::milliseconds(std::max(milliseconds, 0)),
                          [this] { return !outbox_.empty(); });
  }
  Pump();
}

void WebPump::Defer(const std::shared_ptr<WebRequest>& request) {
  EnsureHook();
  deferred_.push_back(request);
}

void WebPump::Pump() {
  if (pumping_ || multi_ == nullptr) return;
  if (inFlight_ == 0 && deferred_.empty()) return;
  pumping_ = true;

  std::vector<std::shared_ptr<WebRequest>> ended;
  for (auto& weak : deferred_)
    if (auto r = weak.lock()) ended.push_back(std::move(r));
  deferred_.clear();

  std::vector<WebTransfer*> done;
  std::vector<std::string> errors;
  if (inFlight_ > 0) {
    std::lock_guard lock(outboxMutex_);
    done.swap(outbox_);
    errors.swap(errors_);
  }
  // Owners first: setting a result logs, and a log listener may drop other requests.
  std::vector<std::shared_ptr<WebRequest>> owners;
  owners.reserve(done.size());
  for (WebTransfer* t : done) {
    owners.push_back(t->owner->weak_from_this().lock());
    // One being destroyed further up the stack is counted by its Remove.
    if (owners.back() == nullptr) continue;
    if (inFlight_ > 0) --inFlight_;
    ++ended_;
  }
  for (const auto& line : errors) Debug::LogError(line);
  for (size_t i = 0; i < done.size(); ++i) {
    if (owners[i] == nullptr) continue;
    done[i]->Complete();
    ended.push_back(std::move(owners[i]));
  }

  // Callbacks last: they may start, abort or drop requests.
  for (auto& r : ended) r->DeliverCallbacks();
  pumping_ = false;
}

}  // namespace engine
