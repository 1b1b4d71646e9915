#include "content/BackgroundHash.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/crypto/Digest.h"

namespace downloads {

struct BackgroundSha1::State {
  std::mutex mutex;
  std::string pending;  // bytes not hashed yet
  bool finished = false;
  bool queued = false;        // waiting in the worker's queue
  engine::crypto::Sha1 sha1;  // the worker's only
  std::atomic<bool> done{false};
  std::string digest;  // written before done
};

namespace {

// The one hashing thread, started on first use, and again in a forked child (which has no
// thread of its parent); never destroyed (a download may still be queued when the process
// ends). Used from the main thread and the web transfer thread (body observers).
class Worker {
 public:
  static Worker& Get() {
    static std::mutex made;
    static Worker* worker = nullptr;
    static pid_t owner = 0;
    std::lock_guard lock(made);
    if (worker == nullptr || owner != ::getpid()) {
      worker = new Worker();
      owner = ::getpid();
    }
    return *worker;
  }
  void Queue(std::shared_ptr<BackgroundSha1::State> s) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(s));
    }
    cv_.notify_one();
  }

 private:
  Worker() : thread_([this] { Run(); }) { thread_.detach(); }
  void Run() {
    std::string bytes;
    while (true) {
      std::shared_ptr<BackgroundSha1::State> s;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !queue_.empty(); });
        s = std::move(queue_.front());
        queue_.pop_front();
      }
      bool finished = false;
      {
        std::lock_guard lock(s->mutex);
        bytes.swap(s->pending);
        finished = s->finished;
        s->queued = false;
      }
      s->sha1.Update(bytes);
      bytes.clear();
      if (finished) {
        // Finish comes after the last Update, so nothing follows what was just taken.
        s->digest = s->sha1.Final();
        s->done = true;
      }
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<BackgroundSha1::State>> queue_;
  std::thread thread_;
};

}  // namespace

BackgroundSha1::BackgroundSha1() : state_(std::make_shared<State>()) {}

void BackgroundSha1::Update(std::string_view piece) {
  length_ += static_cast<int64_t>(piece.size());
  bool queue = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->pending.append(piece);
    queue = !state_->queued;
    state_->queued = true;
  }
  if (queue) Worker::Get().Queue(state_);
}

void BackgroundSha1::Finish() {
  bool queue = false;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->finished) return;
    state_->finished = true;
    queue = !state_->queued;
    state_->queued = true;
  }
  if (queue) Worker::Get().Queue(state_);
}

bool BackgroundSha1::done() const {
  if (state_->done.load()) return true;
  // On the stepped clock a finished transfer waits for its digest: what the scripts see must
  // not depend on how soon this machine's hashing thread gets to it.
  if (engine::Clock::IsVirtual()) {
    bool finished = false;
    {
      std::lock_guard lock(state_->mutex);
      finished = state_->finished;
    }
    if (finished)
      while (!state_->done.load()) std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return state_->done.load();
}

std::string BackgroundSha1::digest() const { return done() ? state_->digest : std::string(); }

}  // namespace downloads
