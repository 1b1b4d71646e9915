// The runner's --watch: a changed script reloads the Lua world through the in-app restart, a
// script that does not compile is refused (log and screen) and the running world stays.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image/Texture2D.h"
#include "support/TempDir.h"

namespace {

struct Change {
  int frame;         // frames after the world's start-up
  std::string text;  // the new main.lua
};

class WatchTest : public ::testing::Test {
 protected:
  // The start-up script counts its boots in a preference and, in its first boot, rewrites the
  // project's main.lua at the given frames; every boot prints main's value.
  std::string Run(const std::vector<Change>& changes) {
    std::filesystem::create_directories(dir / "project/HostLua/Lua");
    test::WriteAll(dir / "project/HostLua/Lua/main.lua", "return {value = 1}\n");
    std::string plan;
    for (const Change& c : changes) plan += "  [" + std::to_string(c.frame) + "] = [==[" + c.text + "]==],\n";
    test::WriteAll(dir / "gate.lua", R"(
local m = require("main")
local prefs = host.LuaManager.Instance
local boots = ((prefs:LoadPrefString("boots") or {}).n or 0) + 1
prefs:SavePrefString("boots", "return {n = " .. boots .. "}")
print("boot " .. boots .. " value " .. tostring(m.value))
local plan = {
)" + plan + R"(}
local frames = 0
host.GameMaster.Instance:AddOnUpdateCallback("watch_test", function()
  frames = frames + 1
  if boots == 1 and plan[frames] then
    local f = assert(io.open(")" + (dir / "project/HostLua/Lua/main.lua") +
                                         R"(", "w"))
    f:write(plan[frames])
    f:close()
  end
  if frames == 80 then print("boot " .. boots .. " alive value " .. tostring(m.value)) end
end)
)");
    std::string cmd = std::string(REEL_BINARY_DIR) + "/app/reelhost --config /dev/null --run-mode EditorLocalTest" +
                      " --package-dir " + REEL_SOURCE_DIR + "/games/demo --set lua.project_dir=" + (dir / "project") +
                      " --data-dir " + (dir / "data") + " --log-file " + (dir / "run.log") + " --enter-gate " +
                      (dir / "gate.lua") + " --watch --step 0.05 --seconds 14 --screen 240x160" + " --screenshot " +
                      (dir / "last.png") + " 2>/dev/null >/dev/null";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    return test::ReadAll(dir / "run.log");
  }

  // Red pixels of the refused line in the top strip of the last frame.
  int RedPixelsOnTop() {
    auto image = engine::Texture2D::LoadImage(test::ReadAll(dir / "last.png"));
    if (!image) return -1;
    int red = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < image->width(); ++x) {
        uint32_t p = image->GetPixel(x, y);
        if ((p >> 24) > 180 && ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100) ++red;
      }
    return red;
  }

  static bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

  test::TempDir dir;
};

TEST_F(WatchTest, AChangedScriptReloadsTheWorldAndPreferencesSurvive) {
  std::string log = Run({{10, "return {value = 2}\n"}});
  EXPECT_TRUE(Has(log, "boot 1 value 1")) << log;
  // "boot 2" is counted from the preference the first world saved.
  EXPECT_TRUE(Has(log, "boot 2 value 2")) << log;
  EXPECT_TRUE(Has(log, "boot 2 alive value 2")) << log;
  EXPECT_FALSE(Has(log, "boot 3")) << log;
  EXPECT_EQ(RedPixelsOnTop(), 0);
}

TEST_F(WatchTest, ASyntaxErrorIsRefusedAndTheOldWorldKeepsRunning) {
  std::string log = Run({{10, "return {value =\n"}});
  std::string file = dir / "project/HostLua/Lua/main.lua";
  EXPECT_TRUE(Has(log, "reelhost->reload refused: " + file + ":2:")) << log;
  EXPECT_FALSE(Has(log, "boot 2")) << log;
  EXPECT_TRUE(Has(log, "boot 1 alive value 1")) << log;
  EXPECT_GT(RedPixelsOnTop(), 20);
}

TEST_F(WatchTest, AGoodChangeAfterABadOneReloadsAndClearsTheMessage) {
  std::string log = Run({{10, "return {value = }\n"}, {30, "return {value = 3}\n"}});
  EXPECT_TRUE(Has(log, "reload refused")) << log;
  EXPECT_TRUE(Has(log, "boot 2 value 3")) << log;
  EXPECT_EQ(RedPixelsOnTop(), 0);
}

}  // namespace

namespace {

TEST_F(WatchTest, AChangeDuringARestartIsPickedUpAfterIt) {
  // The first change starts a restart (two seconds of curtain); the second lands inside it.
  std::string log = Run({{10, "return {value = 2}\n"}, {25, "return {value = 4}\n"}});
  EXPECT_TRUE(Has(log, "boot 2 value 4")) << log;
  EXPECT_FALSE(Has(log, "a restart is already running")) << log;
  size_t last = log.rfind(" alive value ");
  ASSERT_NE(last, std::string::npos) << log;
  EXPECT_EQ(log.substr(last + 13, 1), "4") << log;
}

}  // namespace
