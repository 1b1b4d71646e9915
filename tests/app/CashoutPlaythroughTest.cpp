// The demo's cash-out playthrough: with the cash-out UI in charge and reeldev started by the
// runner, the player goes by touch from the main scene's entry through the first-time guide to
// the account input, saves a PayPal account, cashes out an affordable card and sees the record.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunReelhost.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderFixture.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(CashoutPlaythrough, PlayerCashesOutByTouchOnceAndSeesThePaidRecord) {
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
  for (const char* shot : {"01_main", "02_guide_card", "03_guide_account", "04_input", "05_account_typed",
                           "06_account_saved", "07_dialog_earned", "08_confirm", "09_success", "10_record"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + shot + ".png")) << shot;
  // The demo's automatic player stays out of it: the account is the one typed in.
  EXPECT_EQ(run.err.find("account saved"), std::string::npos) << run.err;
  // Money: exactly one record for the $0.20 card, paid by the service, and the balance taken once.
  EXPECT_NE(run.err.find("demo cash-out: 1 records"), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.err, "demo cash-out: record 1 (item 1, $0.20) new ->"), 1u) << run.err;
  EXPECT_NE(run.err.find("demo cash-out: record 1 (item 1, $0.20) new -> ProcessFinish"), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.err, "demo cash: "), 1u) << run.err;
  EXPECT_NE(run.err.find("demo cash: $0.20 taken"), std::string::npos) << run.err;
  for (const auto& [name, golden] : {std::pair{"08_confirm", "confirm"}, std::pair{"10_record", "record"}}) {
    auto shot = engine::Texture2D::LoadImage(test::ReadAll(out + "/" + name + ".png"));
    ASSERT_TRUE(shot) << name;
    test::ExpectMatchesGolden(*shot, std::string("cashout_playthrough_") + golden, 6, 400);
  }
}

}  // namespace
