#pragma once
// The record store's writer thread: record texts are built (JSON, Base64) and set in the
// preferences store off the main thread, in the order they were handed over; of two pending
// writes of one key only the later is made. A requested flush saves the store after the writes
// before it.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Master {

class SDataWriter {
 public:
  // Builds the record's JSON text; may throw (the stored value then stays as it was).
  using Build = std::function<std::string()>;

  static SDataWriter& Instance();
  ~SDataWriter();

  void Write(const std::string& key, Build build);
  void RequestFlush();
  // Returns once everything handed over so far is written (and flushed, when asked).
  void Wait();

 private:
  struct Job {
    std::string key;
    Build build;
  };
  void Start();
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Job> pending_;
  bool flush_ = false;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace Master
