/*
 * Queues record texts from callers and lets one background thread build, encode and store them.
 * Write and RequestFlush change pending_ and flush_ under mutex_ and start the thread on first
 * use. Loop takes the whole batch at once and works on it unlocked, so callers are not held up by
 * the encoding. Wait blocks on idle_ until the queue, the flush request and the current batch are
 * all done.
 */
#include "framework/master/SDataWriter.h"

#include <exception>

#include "engine/base/Debug.h"
#include "engine/crypto/Base64.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Master {

SDataWriter& SDataWriter::Instance() {
  static SDataWriter writer;
  return writer;
}

SDataWriter::~SDataWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SDataWriter::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
}

void SDataWriter::Write(const std::string& key, Build build) {
  {
    std::lock_guard lock(mutex_);
    Start();
    for (auto& job : pending_) {
      if (job.key == key) {
        job.build = std::move(build);  // the later text wins; the key keeps its place
        wake_.notify_one();
        return;
      }
    }
    pending_.push_back({key, std::move(build)});
  }
  wake_.notify_one();
}

void SDataWriter::RequestFlush() {
  {
    std::lock_guard lock(mutex_);
    Start();
    flush_ = true;
  }
  wake_.notify_one();
}

void SDataWriter::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && !flush_ && !busy_; });
}

void SDataWriter::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty() || flush_; });
    // A stop ends the loop only once nothing is queued, so the destructor's join also waits for
    // writes and flushes handed over before it.
    if (pending_.empty() && !flush_ && stop_) return;
    std::vector<Job> jobs;
    jobs.swap(pending_);
    const bool flush = flush_;
    flush_ = false;
    // The queue is empty from here while its jobs are still being written; busy_ keeps Wait from
    // returning in that gap.
    busy_ = true;
    lock.unlock();
    for (auto& job : jobs) {
      try {
        engine::PlayerPrefs::SetString(job.key, engine::crypto::Base64Encode(job.build()));
      } catch (const std::exception& e) {
        // Text that is not valid UTF-8 cannot be written as JSON; the stored value stays as it was.
        engine::Debug::LogError("SDataManager->save failed, " + job.key + ", " + e.what());
      }
    }
    jobs.clear();  // the record copies go here, off the main thread
    if (flush) engine::PlayerPrefs::Save();
    lock.lock();
    busy_ = false;
    if (pending_.empty() && !flush_) idle_.notify_all();
  }
}

}  // namespace Master
