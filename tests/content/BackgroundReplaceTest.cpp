/*
 * Checks that a finished download replaces its target file, either on a file thread or at once
 * within the constructor. Large files on the real clock are polled until done, while small files
 * and all those tried on the virtual clock must be done on return.
 */
#include "content/BackgroundReplace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/Clock.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Wait(const downloads::BackgroundReplace& r) {
  // The limit turns a stuck thread into a failed assertion instead of a hanging test.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!r.done() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  return r.done();
}

TEST(BackgroundReplaceTest, TheFileThreadPutsTheNewFileInPlaceAndReportsWhatFails) {
  engine::Clock::UseReal();
  test::TempDir dir;
  Write(dir / "a.part", std::string(3 << 20, 'n'));
  Write(dir / "a", "old");
  downloads::BackgroundReplace over(dir / "a.part", dir / "a", 3 << 20);
  ASSERT_TRUE(Wait(over));
  EXPECT_EQ(over.error(), "");
  EXPECT_EQ(Read(dir / "a").size(), size_t(3 << 20));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.part"));

  test::LogCapture log;
  // The size is the caller's word and is not read from the file, so a missing file can still be
  // sent down the threaded path.
  downloads::BackgroundReplace missing(dir / "gone.part", dir / "b", downloads::BackgroundReplace::kThreadBytes);
  ASSERT_TRUE(Wait(missing));
  const std::string why = missing.error();
  EXPECT_EQ(why.rfind("cannot save " + (dir / "b") + ": ", 0), 0u) << why;
  EXPECT_TRUE(log.Contains("FileMaster->cannot save " + (dir / "b"), engine::LogType::Error));
}

TEST(BackgroundReplaceTest, ASmallFileAndEveryFileOnTheSteppedClockAreDoneAtOnce) {
  test::TempDir dir;
  engine::Clock::UseReal();
  Write(dir / "s.part", "small");
  downloads::BackgroundReplace small(dir / "s.part", dir / "s", 5);
  EXPECT_TRUE(small.done());
  EXPECT_EQ(Read(dir / "s"), "small");

  engine::Clock::UseVirtual();
  Write(dir / "c.part", "new");
  // 8 MiB is larger than the threaded case above, so only the virtual clock explains the immediate
  // result.
  downloads::BackgroundReplace stepped(dir / "c.part", dir / "c", 8 << 20);
  EXPECT_TRUE(stepped.done());
  EXPECT_EQ(Read(dir / "c"), "new");
  engine::Clock::UseReal();
}

}  // namespace
