#include "content/BackgroundReplace.h"

#include <atomic>
#include <filesystem>

#include "content/FileMaster.h"
#include "content/JobThread.h"
#include "engine/base/Clock.h"

namespace downloads {

struct BackgroundReplace::State {
  std::string from, to;
  std::string error;  // the rename's own message, written before done
  std::atomic<bool> done{false};
};

namespace {

struct Renamer {
  void operator()(const std::shared_ptr<BackgroundReplace::State>& s) { BackgroundReplace::Run(*s); }
};
// The one file thread.
using FileThread = JobThread<std::shared_ptr<BackgroundReplace::State>, Renamer>;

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
