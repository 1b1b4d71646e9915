#pragma once
// A checked temporary file renamed over its target on a background file thread. Renaming over
// a large file is not cheap (the old file's pages are freed and the new one's writing is
// started, several milliseconds for a few MiB), so a downloader that finishes many files never
// does it inside a frame. The main thread only asks whether it is done. No script API.
#include <cstdint>
#include <memory>
#include <string>

namespace downloads {

class BackgroundReplace {
 public:
  // Files of at least kThreadBytes (the new file's `bytes`) go to the file thread; a smaller one
  // is renamed at once on the calling thread (microseconds, and no frame's wait), and so is
  // every file on the stepped clock, so that what the scripts see does not depend on how soon
  // this machine's file thread gets to it.
  static constexpr int64_t kThreadBytes = 256 * 1024;
  BackgroundReplace(std::string from, std::string to, int64_t bytes);
  // The rename has been tried.
  bool done() const;
  // After done(): "" when the target now holds the new file, else the reason (as ReplaceFile
  // gives it; logged when it is read).
  std::string error() const;

  struct State;
  static void Run(State& state);

 private:
  std::shared_ptr<State> state_;
};

}  // namespace downloads
