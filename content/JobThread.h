#pragma once
// One background thread per process working through a queue of jobs in order: started on first
// use, and again in a forked child (which has none of its parent's threads); never destroyed (a
// job may still be queued when the process ends). It runs below the main thread's priority.
// `Handler` is made on the thread and called with each job (its members are the thread's own
// buffers). The downloaders' hashing and file threads; no script API.
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Threads.h"

namespace downloads {

template <class Job, class Handler>
class JobThread {
 public:
  static JobThread& Get() {
    static std::mutex made;
    static JobThread* thread = nullptr;
    static pid_t owner = 0;
    std::lock_guard lock(made);
    if (thread == nullptr || owner != ::getpid()) {
      thread = new JobThread();
      owner = ::getpid();
    }
    return *thread;
  }
  // `first`: ahead of the jobs already waiting.
  void Queue(Job job, bool first = false) {
    {
      std::lock_guard lock(mutex_);
      if (first) queue_.push_front(std::move(job));
      else queue_.push_back(std::move(job));
    }
    cv_.notify_one();
  }

 private:
  JobThread() : thread_([this] { Run(); }) { thread_.detach(); }
  void Run() {
    engine::LowerThreadPriority();
    Handler handle;
    while (true) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !queue_.empty(); });
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      handle(job);
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  std::thread thread_;
};

}  // namespace downloads
