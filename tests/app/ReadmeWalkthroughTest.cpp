// The README's "Start a game" and "Ship an update" sections, run as written against the built
// binaries, so that the walk-through cannot rot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace {

// The ```sh blocks of the README section titled `title`, one after another.
std::string ShellBlocks(const std::string& readme, const std::string& title) {
  std::istringstream in(readme);
  std::string line, out;
  bool inSection = false, inBlock = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      inSection = line == "## " + title;
      continue;
    }
    if (!inSection) continue;
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock && line == "```sh";
      continue;
    }
    if (inBlock) out += line + "\n";
  }
  return out;
}

int Sh(const std::string& cmd) {
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ReadmeWalkthroughTest, StartAGameThenShipSignedUpdates) {
  const std::string readme = test::ReadAll(std::string(REEL_SOURCE_DIR) + "/README.md");
  const std::string start = ShellBlocks(readme, "Start a game");
  const std::string ship = ShellBlocks(readme, "Ship an update");
  ASSERT_TRUE(Has(start, "reelpack new")) << start;
  ASSERT_TRUE(Has(ship, "reelhost --config ship/reelhost.toml")) << ship;

  test::TempDir dir;
  std::filesystem::create_directory_symlink(REEL_BINARY_DIR, dir / "build");
  test::WriteAll(dir / "walk.sh", start + ship);
  ASSERT_EQ(Sh("cd " + dir.path() + " && sh -eu walk.sh > out.txt 2>&1"), 0) << test::ReadAll(dir / "out.txt");
  const std::string out = test::ReadAll(dir / "out.txt");

  // The starter runs at once, and is never written over.
  EXPECT_TRUE(Has(out, "game.main: Hello from the starter game")) << out;
  EXPECT_EQ(Sh("cd " + dir.path() + " && build/app/reelpack new mygame 2>/dev/null"), 1);

  // Version 1: fetched from the configuration server, checked, downloaded, verified, loaded, run.
  const std::string run1 = test::ReadAll(dir / "ship/run1.log");
  for (const char* line :
       {"GameMaster->EnterGate Parse Successful", "HotUpdate->game: 1 file(s) to download, version 1", "下载完成:game",
        "加载成功:game_lua", "HotUpdate->game ready", "game.main: Hello from the starter game"})
    EXPECT_TRUE(Has(run1, line)) << line << "\n" << run1;
  EXPECT_TRUE(std::filesystem::exists(dir / "ship/data/game/lua.abpack"));

  // Version 2 replaces it.
  const std::string run2 = test::ReadAll(dir / "ship/run2.log");
  EXPECT_TRUE(Has(run2, "HotUpdate->game: 1 file(s) to download, version 2")) << run2;
  EXPECT_TRUE(Has(run2, "game.main: Hello from version 2")) << run2;
  EXPECT_FALSE(Has(run2, "Hello from the starter game")) << run2;

  // An unsigned bundle does not open and the run fails.
  const std::string run3 = test::ReadAll(dir / "ship/run3.log");
  EXPECT_TRUE(Has(run3, "bundle is not signed")) << run3;
  EXPECT_TRUE(Has(run3, "HotUpdate->game: Lua bundle game/lua.abpack did not load")) << run3;
  EXPECT_FALSE(Has(run3, "game.main: Hello")) << run3;
  EXPECT_TRUE(Has(out, "refused, exit code 1")) << out;

  // The next start finds the group up to date and downloads nothing (and still refuses it).
  EXPECT_EQ(Sh("cd " + dir.path() + " && build/app/reelhost --config ship/reelhost.toml > ship/run4.log 2>&1"), 1);
  const std::string run4 = test::ReadAll(dir / "ship/run4.log");
  EXPECT_TRUE(Has(run4, "HotUpdate->game is up to date (version 3)")) << run4;
  EXPECT_FALSE(Has(run4, "to download")) << run4;
}

}  // namespace
