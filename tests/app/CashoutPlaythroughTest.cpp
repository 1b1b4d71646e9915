// The demo's cash-out playthrough: with the cash-out UI in charge and reeldev started by the
// runner, the player goes by touch from the main scene's entry through the first-time guide to
// the account input, saves a PayPal account, watches two rewarded videos, cashes out an
// affordable card and sees the record, then cashes out the automatic payout, which the payout
// service holds in processing before it pays.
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

TEST(CashoutPlaythrough, PlayerCashesOutByTouchAndEveryPayoutIsSettledOnce) {
  test::TempDir dir;
  test::Run run = test::DemoPlaythrough(dir, "demoCashOutUI = true\n", "cashout_paypal.lua", 200);
  const std::string out = dir / "shots";
  ASSERT_EQ(run.code, 0) << run.err;
  for (const char* shot :
       {"01_main", "02_guide_card", "03_guide_account", "04_input", "05_account_typed", "06_account_saved",
        "06b_ads_watched", "07_dialog_earned", "08_confirm", "09_success", "10_record", "11_auto_card",
        "12_auto_confirm", "13_auto_success", "14_auto_processing", "15_records_processing", "16_auto_paid"})
    EXPECT_TRUE(std::filesystem::exists(out + "/" + shot + ".png")) << shot;
  // The demo's automatic player stays out of it: the account is the one typed in, and the only
  // ads counted are the two the player watched by touch.
  EXPECT_EQ(run.err.find("account saved"), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.err, "demo ad: "), 2u) << run.err;
  EXPECT_NE(run.err.find("demo ad: rewarded video watched by touch (2 in all)"), std::string::npos) << run.err;

  // Money: one record per cash-out the player made, each balance change a debit of one of them.
  EXPECT_NE(run.err.find("demo cash-out: 2 records"), std::string::npos) << run.err;
  EXPECT_EQ(Count(run.err, "demo cash: "), 2u) << run.err;
  EXPECT_EQ(Count(run.err, "demo cash: $0.20 taken (way 2)"), 1u) << run.err;
  EXPECT_EQ(Count(run.err, "demo cash: $0.30 taken (way 2)"), 1u) << run.err;
  // The $0.20 card has no payout service behind it: finished at once.
  EXPECT_EQ(Count(run.err, "demo cash-out: record 1 "), 1u) << run.err;
  EXPECT_NE(run.err.find("demo cash-out: record 1 (item 1, $0.20) new -> ProcessFinish"), std::string::npos) << run.err;
  // The automatic payout: sent, held in processing by the service, then paid, never failed.
  EXPECT_EQ(Count(run.err, "demo cash-out: record 2 "), 2u) << run.err;
  EXPECT_NE(run.err.find("demo cash-out: record 2 (item 10501, $0.30) new -> Submitting"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("demo cash-out: record 2 (item 10501, $0.30) Submitting -> ProcessFinish"), std::string::npos)
      << run.err;
  EXPECT_EQ(Count(run.err, "automatic payout of record 2 confirmed by the service"), 1u) << run.err;
  EXPECT_EQ(Count(run.err, "demo cash-out: automatic payout of record"), 1u) << run.err;  // none refused
  EXPECT_EQ(run.err.find("-> Failure"), std::string::npos) << run.err;

  // The service saw one payout request (PayPal's route) and answered the status queries.
  const std::string served = test::ReadAll(dir / "data/reeldev.log");
  EXPECT_EQ(Count(served, "/payment 200"), 1u) << served;
  EXPECT_EQ(Count(served, "POST /vgs-payment/v1.0/wrapper/pagsmile/payment 200"), 1u) << served;
  EXPECT_EQ(Count(served, "pagsmile payment acid 501: bizCode 6700"), 1u) << served;
  EXPECT_GE(Count(served, "POST /vgs-payment/v1.0/wrapper/pagsmile/history 200"), 2u) << served;

  for (const auto& [name, golden] :
       {std::pair{"08_confirm", "confirm"}, std::pair{"10_record", "record"},
        std::pair{"15_records_processing", "records_processing"}, std::pair{"16_auto_paid", "auto_paid"}}) {
    auto shot = engine::Texture2D::LoadImage(test::ReadAll(out + "/" + name + ".png"));
    ASSERT_TRUE(shot) << name;
    test::ExpectMatchesGolden(*shot, std::string("cashout_playthrough_") + golden, 6, 400);
  }
}

}  // namespace
