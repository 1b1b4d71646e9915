// The runner's screen flags: a script draws, the last frame and a series become PNG files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "engine/image/Texture2D.h"
#include "support/TempDir.h"

namespace {

// Runs the reelhost binary as a child process with a Lua gate script and checks its exit code and
// the PNG files it leaves. Each test owns a temporary directory that holds the script, data, log
// and pictures, so runs share no files. The command goes through the shell unquoted, which lets
// one flags string carry several arguments.
int RunHost(const test::TempDir& dir, const std::string& script, const std::string& flags) {
  test::WriteAll(dir / "gate.lua", script);
  std::string cmd = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null --package-dir " + REEL_SOURCE_DIR +
                    "/games/demo --data-dir " + dir.path() + "/data --log-file " + dir.path() +
                    "/run.log --log-level error" + " --enter-gate " + dir.path() + "/gate.lua " + flags +
                    " 2>/dev/null";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code; -1 matches neither the 0 nor the 2 the
  // tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ScreenRun, TheLastFrameAndASeriesAreWrittenAtTheScreenSize) {
  test::TempDir dir;
  const std::string script = R"(
host.engine.Renderer.AddLayer(0, function(list)
  -- a bar that grows with game time: later frames are wider
  list:AddRect(0, 0, 10 + host.engine.Time.time * 20, 20, "#FF0000")
end)
)";
  ASSERT_EQ(RunHost(dir, script,
                    "--step 0.1 --seconds 2 --screen 120x80 --screenshot " + (dir / "last.png") +
                        " --screenshot-every 1 " + (dir / "series")),
            0);
  auto last = engine::Texture2D::LoadImage(test::ReadAll(dir / "last.png"));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->width(), 120);
  EXPECT_EQ(last->height(), 80);
  // Pixels are read as RGBA. Columns 45 and 55 straddle the edge at 50, so a last frame at 1.8 s
  // (46 wide) or 2.2 s (54 wide) still passes.
  EXPECT_EQ(last->GetPixel(45, 10), 0xFF0000FFu);  // 10 + 2 s x 20 = 50 pixels wide
  EXPECT_EQ(last->GetPixel(55, 10), 0x000000FFu);
  for (const char* shot : {"shot_0001.png", "shot_0002.png", "shot_0003.png"})
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string("series/") + shot))) << shot;
}

TEST(ScreenRun, BadScreenFlagsExitWithTwo) {
  test::TempDir dir;
  // Covers a zero side, a missing height, an oversized width, and a zero or non-numeric interval.
  for (const char* flags : {"--screen 0x100", "--screen 720", "--screen 99999x10", "--screenshot-every 0 out",
                            "--screenshot-every abc out"})
    EXPECT_EQ(RunHost(dir, "", std::string("--frames 1 ") + flags), 2) << flags;
}

}  // namespace
