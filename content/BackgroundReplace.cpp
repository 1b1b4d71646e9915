#include "content/BackgroundReplace.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "content/FileMaster.h"
#include "engine/base/Clock.h"
#include "engine/base/Threads.h"

namespace downloads {

struct BackgroundReplace::State {
  std::string from, to;
  std::string error;  // the rename's own message, written before done
  std::atomic<bool> done{false};
};

namespace {

// The one file thread, started on first use, and again in a forked child (which has no thread
// of its parent); never destroyed (a rename may still be queued when the process ends).
class FileThread {
 public:
  static FileThread& Get() {
    static std::mutex made;
    static FileThread* thread = nullptr;
    static pid_t owner = 0;
    std::lock_guard lock(made);
    if (thread == nullptr || owner != ::getpid()) {
      thread = new FileThread();
      owner = ::getpid();
    }
    return *thread;
  }
  void Queue(std::shared_ptr<BackgroundReplace::State> s) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(s));
    }
    cv_.notify_one();
  }

 private:
  FileThread() : thread_([this] { Run(); }) { thread_.detach(); }
  void Run() {
    engine::LowerThreadPriority();
    while (true) {
      std::shared_ptr<BackgroundReplace::State> s;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !queue_.empty(); });
        s = std::move(queue_.front());
        queue_.pop_front();
      }
      BackgroundReplace::Run(*s);
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<BackgroundReplace::State>> queue_;
  std::thread thread_;
};

}  // namespace

void BackgroundReplace::Run(State& s) {
  std::error_code ec;
  std::filesystem::rename(s.from, s.to, ec);
  if (ec) s.error = ec.message();
  s.done = true;
}

BackgroundReplace::BackgroundReplace(std::string from, std::string to, int64_t bytes)
    : state_(std::make_shared<State>()) {
  state_->from = std::move(from);
  state_->to = std::move(to);
  // On the stepped clock the frame would wait for it anyway: done at once, with no hand-over.
  if (bytes < kThreadBytes || engine::Clock::IsVirtual()) Run(*state_);
  else FileThread::Get().Queue(state_);
}

bool BackgroundReplace::done() const { return state_->done.load(); }

std::string BackgroundReplace::error() const {
  if (!done() || state_->error.empty()) return "";
  return ReplaceFileError(state_->to, state_->error);
}

}  // namespace downloads
