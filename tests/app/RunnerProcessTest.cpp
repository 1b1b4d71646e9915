/*
 * Starts real reelhost processes and checks what can be seen of them from outside: exit codes,
 * lines on stderr, the lock in the data folder and the life of the reeldev child. One runner is
 * held open in the background while the test polls its lock file or log, because spawning returns
 * before the runner has got that far. Short foreground runs on the same data folder then show what
 * the earlier process left behind. Process state is read from /proc, so this needs Linux.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "RunReelhost.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A runner in the background, ended by the test.
class Background {
 public:
  // `exec` lets reelhost take the shell's place, so pid_ is the runner's own pid: the one in the
  // lock file, and the one a signal must hit.
  explicit Background(const std::string& args) {
    std::string cmd = "exec " + test::ReelhostBinary() + " " + args + " >/dev/null 2>&1";
    const char* argv[] = {"/bin/sh", "-c", cmd.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
  }
  ~Background() { End(SIGKILL); }
  pid_t pid() const { return pid_; }
  // Returns the raw wait status, or -1 when there is nothing to end. Resetting pid_ keeps a second
  // call, such as the destructor's, from signalling a pid the system may have reused.
  int End(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// Polls for up to `limit` of real time (processes starting and ending, not game time).
template <class F>
bool WaitFor(F&& done, std::chrono::milliseconds limit = 10s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// The state letter follows the command name, as in "42 (reeldev) S 1". The name may itself hold
// spaces or brackets, hence the search for the last ')'. A zombie counts as ended, since an orphan
// may wait a while to be reaped.
bool Running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

class RunnerProcessTest : public ::testing::Test {
 protected:
  std::string Common(const std::string& data) {
    return "--config /dev/null --package-dir " + std::string(REEL_SOURCE_DIR) + "/games/demo --data-dir " + data +
           " --enter-gate " + (dir / "gate.lua");
  }
  void SetUp() override { test::WriteAll(dir / "gate.lua", "print('gate ran')\n"); }
  test::TempDir dir;
};

TEST_F(RunnerProcessTest, ASecondRunnerOnALockedDataFolderExitsTwo) {
  const std::string data = dir / "data";
  Background first(Common(data) + " --seconds 60");
  // Without this wait the second runner could take the lock first.
  ASSERT_TRUE(WaitFor([&] { return test::ReadAll(data + "/reelhost.lock").find(std::to_string(first.pid())) == 0; }));

  test::Run second = test::Reelhost(dir, Common(data) + " --frames 1");
  EXPECT_EQ(second.code, 2);
  EXPECT_NE(second.err.find("the data folder " + data + " is in use by another runner (pid " +
                            std::to_string(first.pid()) + ")"),
            std::string::npos)
      << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  // Another folder is free, and so is this one once the first runner is gone (even killed).
  EXPECT_EQ(test::Reelhost(dir, Common(dir / "other") + " --frames 1").code, 0);
  // SIGKILL leaves the runner no chance to clean up, and End returns after it is reaped, so the
  // next run meets an abandoned lock file.
  first.End(SIGKILL);
  EXPECT_EQ(test::Reelhost(dir, Common(data) + " --frames 1").code, 0);
}

TEST_F(RunnerProcessTest, WarnsOnceWhenTheFolderWasLastUsedOnTheOtherClock) {
  const std::string data = dir / "data";
  const std::string warning = "was last used on the stepped clock and this run uses the real clock";
  auto run = [&](const std::string& flags) {
    test::Run r = test::Reelhost(dir, Common(data) + " --log-level warning " + flags);
    EXPECT_EQ(r.code, 0) << r.err;
    return r.err;
  };
  // The order matters, as each run is compared with the one before: stepped on a fresh folder,
  // real (warns), real again (silent), stepped (warns the other way round).
  EXPECT_EQ(run("--step 0.1 --frames 2").find("was last used"), std::string::npos);
  std::string real = run("--frames 2");
  EXPECT_NE(real.find(warning), std::string::npos) << real;
  EXPECT_EQ(real.find(warning), real.rfind(warning));
  EXPECT_EQ(run("--frames 2").find("was last used"), std::string::npos);
  EXPECT_NE(run("--step 0.1 --frames 2").find("was last used on the real clock and this run uses the stepped clock"),
            std::string::npos);
}

TEST_F(RunnerProcessTest, ReeldevStartsOnItsDefaultsAndEndsWhenTheRunnerIsKilled) {
  const std::string log = dir / "run.log";
  Background runner(Common(dir / "data") + " --set reeldev.start=true --log-file " + log +
                    " --step 0.1 --seconds 100000");
  std::smatch m;
  std::regex started(R"(reeldev started on http://127\.0\.0\.1:\d+ \(pid (\d+)\))");
  std::string text;
  // `text` lives outside the lambda because `m` keeps iterators into it, which are read after the
  // wait.
  ASSERT_TRUE(WaitFor([&] {
    text = test::ReadAll(log);
    return text.find("gate ran") != std::string::npos && std::regex_search(text, m, started);
  })) << text;
  pid_t reeldev = std::atoi(m[1].str().c_str());
  EXPECT_TRUE(Running(reeldev));

  int status = runner.End(SIGKILL);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return !Running(reeldev); })) << "reeldev " << reeldev << " outlived the runner";
}

}  // namespace
