// The demo's cash-out playthrough: with the cash-out UI in charge and reeldev started by the
// runner, the player reaches the cash-out dialog from the main scene's entry by touch.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunReelhost.h"

namespace {

TEST(CashoutPlaythrough, EntryOpensTheCashOutDialogWithTheUiInCharge) {
  test::TempDir dir;
  test::WriteAll(dir / "gate.lua", "demoCashOutUI = true\nrequire(\"game.main\").Start()\n");
  const std::string src = REEL_SOURCE_DIR;
  const std::string out = dir / "shots";
  test::Run run = test::Reelhost(
      dir, "--config " + src + "/reelhost.toml --package-dir " + src + "/games/demo --data-dir " + (dir / "data") +
               " --enter-gate " + (dir / "gate.lua") +
               " --set reeldev.start=true --fail-on-script-error --log-level info --step 0.05 --seconds 120" +
               " --playthrough " + src + "/games/demo/playthroughs/cashout_paypal.lua --playthrough-out " + out);
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* shot : {"01_main", "02_earned", "03_dialog"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + shot + ".png")) << shot;
  // The demo's automatic player stays out of it: no account saved, nothing cashed out.
  EXPECT_EQ(run.err.find("account saved"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("demo cash-out: 0 records"), std::string::npos) << run.err;
}

}  // namespace
