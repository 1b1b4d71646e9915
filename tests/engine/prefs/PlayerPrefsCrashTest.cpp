// A writer process is killed with SIGKILL; the store must open intact with its saved state.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "PrefsFixture.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace test {
namespace {

constexpr int kBatchKeys = 300;

std::string Blob(int batch) { return std::string(6000, static_cast<char>('a' + batch % 26)); }

// Forks a child that runs body (no gtest there); body reports progress with Ack. The parent
// reads messages until stopAfter have arrived, then kills the child; with watchFile it first
// waits until that file is written to (or the next message comes), so the kill lands mid-write.
// Returns the last non-negative message the child sent (-1 when none).
class Child {
 public:
  static int RunAndKill(const std::function<void(int ackFd)>& body, int stopAfter, const std::string& watchFile = "") {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(0);
    }
    close(fds[1]);
    int last = -1;
    auto readOne = [&] {
      int value = 0;
      if (read(fds[0], &value, sizeof value) != static_cast<ssize_t>(sizeof value)) return false;
      if (value >= 0) last = value;
      return true;
    };
    for (int n = 0; n < stopAfter && readOne(); ++n) {}
    if (!watchFile.empty()) WaitForWrite(watchFile, fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (readOne()) {  // whatever it sent before dying counts too
    }
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
    return last;
  }
  static void WaitForWrite(const std::string& file, int pipeFd) {
    struct stat before {};
    stat(file.c_str(), &before);
    for (;;) {
      pollfd p{pipeFd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) return;  // the Save finished first
      struct stat now {};
      if (stat(file.c_str(), &now) == 0 &&
          (now.st_size != before.st_size || now.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
           now.st_mtim.tv_sec != before.st_mtim.tv_sec))
        return;
    }
  }
  static void Ack(int fd, int value) {
    if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(3);
  }
};

TEST_F(PrefsTest, KilledWriterLeavesTheLastCompletedBatchOrTheOneAfter) {
  const std::string file = file_;
  int durable = 0;  // the batch the file is known to hold
  // The child sends -batch just before Save and +batch once it returned: an odd count kills
  // it inside a Save, once the WAL is being written; an even one while it sets the next batch.
  for (int stopAfter : {1, 8, 3, 18, 5, 2, 31, 7}) {
    SCOPED_TRACE("stop after " + std::to_string(stopAfter));
    PlayerPrefs::Close();  // the child must not inherit an open connection
    int saved = Child::RunAndKill(
        [&](int fd) {
          PlayerPrefs::Open(file);
          for (int batch = PlayerPrefs::GetInt("batch") + 1;; ++batch) {
            for (int i = 0; i < kBatchKeys; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), batch);
            PlayerPrefs::SetString("blob", Blob(batch));
            PlayerPrefs::SetInt("batch", batch);
            Child::Ack(fd, -batch);
            PlayerPrefs::Save();
            Child::Ack(fd, batch);
          }
        },
        stopAfter, stopAfter % 2 == 1 ? file_ + "-wal" : "");
    saved = std::max(saved, durable);

    EXPECT_EQ(RawQuery(file_, "PRAGMA integrity_check"), "ok");
    PlayerPrefs::Open(file_);
    int batch = PlayerPrefs::GetInt("batch");
    // Saved before the ack, so durable; the next batch may or may not have committed.
    EXPECT_GE(batch, saved);
    EXPECT_LE(batch, saved + 1);
    // Batch 0: the first Save never committed, so no key at all.
    int want = batch == 0 ? -1 : batch;
    int mismatched = 0;
    for (int i = 0; i < kBatchKeys; ++i) mismatched += PlayerPrefs::GetInt("k" + std::to_string(i), -1) != want;
    EXPECT_EQ(mismatched, 0);
    EXPECT_TRUE(PlayerPrefs::GetString("blob") == (batch == 0 ? "" : Blob(batch)));
    durable = batch;
  }
  EXPECT_GE(durable, 35);  // every acknowledged Save of all rounds counted
  EXPECT_TRUE(FilesStartingWith("prefs.db.corrupt").empty());
}

TEST_F(PrefsTest, CrashLosesOnlyUnsavedChanges) {
  const std::string file = file_;
  PlayerPrefs::Close();
  Child::RunAndKill(
      [&](int fd) {
        PlayerPrefs::Open(file);
        PlayerPrefs::SetString("saved", "yes");
        PlayerPrefs::SetInt("gone later", 1);
        PlayerPrefs::Save();
        PlayerPrefs::SetString("saved", "changed");
        PlayerPrefs::SetString("unsaved", "x");
        PlayerPrefs::DeleteKey("gone later");
        Child::Ack(fd, 1);
        pause();
      },
      1);
  PlayerPrefs::Open(file_);
  EXPECT_EQ(PlayerPrefs::GetString("saved"), "yes");
  EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
  EXPECT_EQ(PlayerPrefs::GetInt("gone later"), 1);
}

}  // namespace
}  // namespace test
