// A process rewriting a text file is killed (SIGKILL) mid-way: the file holds one whole version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "content/FileMaster.h"
#include "support/TempDir.h"

namespace {

std::string Version(int n) { return std::string(512 * 1024 + n % 3, static_cast<char>('a' + n % 26)); }

bool IsWholeVersion(const std::string& text) {
  for (int n = 0; n < 78; ++n)  // every pair of letter and length
    if (text == Version(n)) return true;
  return false;
}

TEST(SaveFileCrashTest, AKilledWriterLeavesTheOldOrTheNewTextNeverAMix) {
  test::TempDir dir;
  const std::string path = dir / "ver/group.ver.txt";
  FileMaster::Instance()->SaveFileWithText(path, Version(0));
  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 1;; ++n) FileMaster::Instance()->SaveFileWithText(path, Version(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string text = test::ReadAll(path);
    EXPECT_TRUE(IsWholeVersion(text)) << "round " << round << ": " << text.size() << " bytes";
  }
  // The next save replaces whatever a killed writer left.
  FileMaster::Instance()->SaveFileWithText(path, "after");
  EXPECT_EQ(test::ReadAll(path), "after");
}

TEST(SaveFileCrashTest, AFailedWriteKeepsTheOldTextAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  const std::string path = dir / "v.txt";
  FileMaster::Instance()->SaveFileWithText(path, "old");
  std::filesystem::create_directory(dir / "blocked");
  // A target that is a folder cannot be replaced: the error reaches the caller.
  EXPECT_ANY_THROW(FileMaster::Instance()->SaveFileWithText(dir / "blocked", "new"));
  EXPECT_EQ(test::ReadAll(path), "old");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

}  // namespace
