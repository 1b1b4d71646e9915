#include "content/BackgroundHash.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "content/JobThread.h"
#include "engine/base/Clock.h"
#include "engine/crypto/Digest.h"

namespace downloads {
namespace {

// A file job wakes the hashing thread once this much more of the file is in (or at Finish):
// a large body is read and hashed in large pieces, a small one in one go at its end.
constexpr int64_t kFileWakeBytes = 256 * 1024;
// What the hashing thread reads of a file at a time.
constexpr size_t kReadPiece = 256 * 1024;

}  // namespace

struct BackgroundSha1::State {
  std::mutex mutex;
  std::string pending;  // bytes not hashed yet (pieces mode)
  bool finished = false;
  bool queued = false;  // waiting in the worker's queue
  // File mode: the file and how much of it is in; the rest is the worker's only.
  std::string path;
  int64_t stored = 0;
  int64_t woken = 0;  // stored when the worker was last queued
  int fd = -1;
  int64_t hashed = 0;
  engine::crypto::Sha1 sha1;
  std::atomic<bool> done{false};
  std::string digest;  // written before done; "" when the file could not be read
  std::string error;   // written before done
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    if (fd >= 0) ::close(fd);  // a body that ended short was never finished
  }
};

namespace {

// What the hashing thread does with a queued body (used from the main thread and the web
// transfer thread, body observers): hashes what came since, and closes the digest once finished.
class Hasher {
 public:
  void operator()(const std::shared_ptr<BackgroundSha1::State>& s) {
    bool finished = false;
    int64_t stored = 0;
    {
      std::lock_guard lock(s->mutex);
      bytes_.swap(s->pending);
      finished = s->finished;
      stored = s->stored;
      s->queued = false;
    }
    if (s->path.empty()) {
      s->sha1.Update(bytes_);
      bytes_.clear();
    } else {
      HashFile(*s, stored, read_);
    }
    if (finished) {
      // Finish comes after the last piece, so nothing follows what was just taken.
      if (s->fd >= 0) ::close(s->fd);
      s->fd = -1;
      if (s->error.empty()) s->digest = s->sha1.Final();
      s->done = true;
      s->done.notify_all();
    }
  }

 private:
  // Hashes the file from where the last job stopped up to `stored` bytes.
  static void HashFile(BackgroundSha1::State& s, int64_t stored, std::string& buffer) {
    if (!s.error.empty() || s.hashed >= stored) return;
    if (s.fd < 0) s.fd = ::open(s.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (s.fd < 0) {
      s.error = "cannot read " + s.path + ": " + std::strerror(errno);
      return;
    }
    buffer.resize(kReadPiece);
    while (s.hashed < stored) {
      const auto want = static_cast<size_t>(std::min<int64_t>(stored - s.hashed, kReadPiece));
      const ssize_t got = ::pread(s.fd, buffer.data(), want, s.hashed);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        s.error = "cannot read " + s.path + " at " + std::to_string(s.hashed) + ": " +
                  (got == 0 ? std::string("the file is shorter") : std::string(std::strerror(errno)));
        return;
      }
      s.sha1.Update(std::string_view(buffer.data(), static_cast<size_t>(got)));
      s.hashed += got;
    }
  }
  std::string bytes_;
  std::string read_;  // file pieces
};

// The one hashing thread.
using Worker = JobThread<std::shared_ptr<BackgroundSha1::State>, Hasher>;

}  // namespace

BackgroundSha1::BackgroundSha1() : state_(std::make_shared<State>()) {}

BackgroundSha1::BackgroundSha1(std::string path) : BackgroundSha1() { state_->path = std::move(path); }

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

void BackgroundSha1::Stored(int64_t bytes) {
  length_ = bytes;
  bool queue = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->stored = bytes;
    if (!state_->queued && bytes - state_->woken >= kFileWakeBytes) {
      state_->queued = true;
      state_->woken = bytes;
      queue = true;
    }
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
  // A finished job goes first: the main thread is about to ask for its digest, while the
  // pieces of bodies still arriving can wait.
  if (queue) Worker::Get().Queue(state_, true);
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
    if (finished) state_->done.wait(false);  // woken the moment the digest is written
  }
  return state_->done.load();
}

std::string BackgroundSha1::digest() const { return done() ? state_->digest : std::string(); }

std::string BackgroundSha1::error() const { return done() ? state_->error : std::string(); }

}  // namespace downloads
