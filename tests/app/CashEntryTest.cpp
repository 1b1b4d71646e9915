// The demo's cash-out entry on the main scene reads the player's game cash: a start-up script
// gives the player cash, then compares the entry's text with the wallet on every frame while the
// slot loop earns.
#include <gtest/gtest.h>

#include "RunReelhost.h"

namespace {

TEST(CashEntry, ReadsThePlayersCashOnEveryFrame) {
  test::TempDir dir;
  test::WriteAll(dir / "gate.lua", R"(demoCashOutUI = true
require("game.main").Start()
game:AddValue("Dollar", 12.34)
local entryUi = require("game.cashout_ui")
local frames, wrong = 0, 0
local gm = host.GameMaster.Instance
gm:AddOnUpdateCallback("entry_check", function()
  local text = entryUi.entry and entryUi.entry:GetChild("cashText")
  if not text then return end
  frames = frames + 1
  if text.text ~= game:ToDollarString() then
    wrong = wrong + 1
    if wrong == 1 then print("entry reads " .. text.text .. " with " .. game:ToDollarString() .. " of cash") end
  end
end)
gm:AddOnQuitCallback("entry_check", function()
  print(string.format("entry checked on %d frames, %d wrong, cash %s", frames, wrong, game:ToDollarString()))
end)
)");
  const std::string src = REEL_SOURCE_DIR;
  test::Run run = test::Reelhost(
      dir, "--config " + src + "/reelhost.toml --package-dir " + src + "/games/demo --data-dir " + (dir / "data") +
               " --enter-gate " + (dir / "gate.lua") +
               " --set reeldev.start=true --fail-on-script-error --log-level info --step 0.05 --seconds 6");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err.find("entry reads"), std::string::npos) << run.err;
  const size_t at = run.err.find("entry checked on ");
  ASSERT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(", 0 wrong, cash $12.", at), run.err.find(',', at)) << run.err.substr(at, 80);
  EXPECT_EQ(run.err.find("entry checked on 0 frames", at), std::string::npos);
}

}  // namespace
