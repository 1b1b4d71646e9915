// Queue position, countdowns and their texts.
#include <gtest/gtest.h>

#include <limits>

#include "ModelFixture.h"
#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemView.h"

namespace {

using namespace SRedeem;

// Fixture for the suite. Its configuration is chosen so that a record made by Processing() starts
// at exactly 1000, which lets every expected queue number be worked out by hand.
class CalcTest : public test::ModelTest {
 protected:
  // The base set-up runs first because it prepares the clock and the script state. The config is
  // then copied into the fake source, where GetQueueNumber finds it; a test that clears
  // source.config removes it for itself alone.
  void SetUp() override {
    ModelTest::SetUp();
    SRedeemConfig c;
    c.a = 1000;
    c.r = 0.2;
    c.s = 1;
    c.f = 0.1;
    source.config = c;
  }
  // Both defaults are neutral in the formula. Queue 1 gives the factor 1.1 - 1 x 0.1 = 1, and
  // ratio 0.5 is the middle of the spread of 0.2 either way, so the start value is a = 1000. The
  // start time is taken from the game clock at the call, so a record must be built before the
  // clock is advanced.
  SRedeemRecordData Processing(int queueId = 1, float ratio = 0.5f) {
    SRedeemRecordData r;
    r.redeemId = 3;
    r.state = SRedeemState::Processing;
    r.queueId = queueId;
    r.queueRatio = ratio;
    r.createTime3 = Now();
    return r;
  }
};

// At whole days the number is 1000 / (days + 1): 500 after one day, 333 after two and 1 after 999.
// Within a day it moves in a straight line, so six hours take a quarter of the 500 drop and leave
// 875.
TEST_F(CalcTest, QueueFallsAlongTheDailyCurve) {
  auto r = Processing();
  struct Step {
    double advance;
    int want;
  };
  // base 1000; half a day interpolates between 1000 and 500; day two starts at 500.
  const Step steps[] = {{0, 1000}, {6 * 3600, 875}, {6 * 3600, 750}, {12 * 3600, 500}, {86400, 333}, {86400 * 997, 1}};
  // The advances add up, as the record keeps its first start time: the last step lands on day 2 +
  // 997 = 999.
  for (const auto& s : steps) {
    Advance(s.advance);
    EXPECT_EQ(SRedeemCalc::GetQueueNumber(&r), s.want) << "after " << Now() - r.createTime3 << "s";
  }
  Advance(86400.0 * 100000);
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&r), 1);  // never below 1
}

// Calls the formula directly with its own config and elapsed seconds, so neither the clock nor the
// fake source plays a part. Here k is the queue id, q the ratio and elapsed the seconds since the
// start.
TEST_F(CalcTest, QueueFormulaCases) {
  struct Case {
    double a, r, s, f;
    int k;
    float q;
    int64_t elapsed;
    int want;
  };
  // The start value is a x (1.1 - k x f) x (1 - r + 2 x r x q). With q = 0.999 this is 1000 x
  // 1.1996 = 1199.6, rounded to 1200. With f = 12 the second factor is 1.1 - 12 = -10.9, which is
  // how the base turns negative. An exponent of 2 after one day divides by 2 squared, giving 250,
  // and 1e300 is cut to the largest int instead of overflowing.
  const Case cases[] = {
      {1000, 0.2, 1, 0.1, 1, 0.5f, 0, 1000},
      {1000, 0.2, 1, 0.1, 1, 0.0f, 0, 800},     // low end of the spread
      {1000, 0.2, 1, 0.1, 1, 0.999f, 0, 1200},  // high end
      {1000, 0.2, 1, 0.1, 3, 0.5f, 0, 800},     // (1.1 - 0.3) x 1000
      {2.5, 0, 1, 0.1, 1, 0.5f, 0, 2},          // halves go to the even neighbour
      {3.5, 0, 1, 0.1, 1, 0.5f, 0, 4},
      {1000, 0.2, 2, 0.1, 1, 0.5f, 86400, 250},  // decay exponent
      {1000, 0.2, 1, 0.1, 1, 0.5f, -500, 1000},  // a clock before the start counts as 0
      {1000, 0.2, 1, 12, 1, 0.5f, 0, 1},         // a negative base is held at 1
      {1e300, 0, 1, 0.1, 1, 0.5f, 0, std::numeric_limits<int>::max()},
      {1000, 0.2, 1, 0.1, 1, 0.5f, 90, 999},       // 1.5 minutes: 999.48
      {1000, 0.2, 1, 0.1, 1, 0.5f, 30 * 60, 990},  // 1000 - 0.0208333 x 500 = 989.58
  };
  for (const auto& c : cases) {
    SRedeemConfig cfg;
    cfg.a = c.a;
    cfg.r = c.r;
    cfg.s = c.s;
    cfg.f = c.f;
    EXPECT_EQ(SRedeemCalc::QueueNumberAt(cfg, c.q, c.k, c.elapsed), c.want)
        << "a=" << c.a << " f=" << c.f << " k=" << c.k << " q=" << c.q << " t=" << c.elapsed;
  }
}

// Starts from a record that does yield a number, then breaks one condition at a time, so each -1
// can be traced to a single cause. -1 is the answer for a null record, a wrong state, a queue id
// of 0 or less, no network, no config and no source.
TEST_F(CalcTest, NoQueueNumberWithoutItsConditions) {
  auto ok = Processing();
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&ok), 1000);
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(nullptr), -1);
  auto verifying = ok;
  verifying.state = SRedeemState::Verifying;
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&verifying), -1);
  auto noQueue = Processing(0);
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&noQueue), -1);
  auto negative = Processing(-1);
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&negative), -1);
  source.networkOk = false;
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&ok), -1);
  // The network has to be back before the config is cleared, otherwise the next -1 would prove
  // nothing about the config.
  source.networkOk = true;
  source.config.reset();
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&ok), -1);
  SRedeemSource::Set(nullptr);  // no presenter at all
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&ok), -1);
  SRedeemSource::Set(&source);
}

// GetQueueNumberStr takes either a number or a record. The record form works out the number first,
// so an offline -1 ends in the same error text as a literal -1.
TEST_F(CalcTest, QueueTextsAndLog) {
  EXPECT_EQ(SRedeemCalc::GetQueueNumberStr(1234567), "1,234,567");
  EXPECT_EQ(SRedeemCalc::GetQueueNumberStr(0), "0");
  EXPECT_EQ(SRedeemCalc::GetQueueNumberStr(-1), "NetworkError");  // no language table
  auto r = Processing();
  EXPECT_EQ(SRedeemCalc::GetQueueNumberStr(&r), "1,000");
  source.networkOk = false;
  EXPECT_EQ(SRedeemCalc::GetQueueNumberStr(&r), "NetworkError");
  source.networkOk = true;

  // The language table's text wins when it has one.
  lua.DoString(R"(LanguageConfig = { S_NetworkError = { en = "No network" } })");
  // LanguageConfig is static while the table lives in this test's Lua state, so the reference is
  // emptied again below, before that state is destroyed with the fixture.
  Master::SPlayer::LanguageConfig = lua.GetGlobal<engine::lua::LuaRef>("LanguageConfig");
  EXPECT_EQ(SRedeemCalc::GetQueueNumberStr(-1), "No network");
  Master::SPlayer::LanguageConfig = engine::lua::LuaRef();

  log.Clear();
  // The queue line needs both switches: with IsLog alone nothing is written. TearDown resets IsLog
  // but not showQueueNumberLog, so the test must turn the latter off itself or it would leak into
  // later tests.
  SUtil::IsLog = true;
  SRedeemCalc::GetQueueNumber(&r);
  EXPECT_FALSE(log.Contains("ProcessingQueueNumber:"));
  SRedeemCalc::showQueueNumberLog = true;
  SRedeemCalc::GetQueueNumber(&r);
  SRedeemCalc::showQueueNumberLog = false;
  EXPECT_TRUE(log.Contains("RedeemPresenter->ProcessingQueueNumber:3, number:1000, dayIndex:0"));
}

// Time left is verifyDay x 86400 minus the seconds since createTime2. After one day and 3661
// seconds, 172800 - 90061 = 82739 remain, which reads 22:58:59.
TEST_F(CalcTest, VerifyCountdown) {
  SRedeemRecordData r;
  r.state = SRedeemState::Verifying;
  r.verifyDay = 2;
  r.createTime2 = Now();
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&r), 2 * 86400);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTimeStr(&r), "2D 00:00:00");
  Advance(86400 + 3661);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&r), 86400 - 3661);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTimeStr(&r), "22:58:59");
  Advance(86400);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&r), 0);  // over, not negative
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTimeStr(&r), "00:00:00");

  auto processing = r;
  processing.state = SRedeemState::Processing;
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&processing), 0);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(nullptr), 0);
  // The network is checked before the record: a null record gives 0 online but -1 offline.
  source.networkOk = false;
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&r), -1);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(nullptr), -1);
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTimeStr(&r), "NetworkError");
}

// A round that has not begun, has no start time or is null still has its full duration, unlike the
// verify countdown, where null means 0. Once running, 600 - 59 = 541 seconds shows as 00:09:01.
TEST_F(CalcTest, RoundCountdown) {
  SRedeemLimitBonusItemData round;
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(&round, 600), 600);  // not started
  round.state = 1;
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(&round, 600), 600);  // no start time yet
  round.startTime = Now();
  Advance(59);
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(&round, 600), 541);
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTimeStr(&round, 600), "00:09:01");
  Advance(1000);
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(&round, 600), 0);
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(nullptr, 600), 600);
  source.networkOk = false;
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(&round, 600), -1);
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTimeStr(&round, 600), "NetworkError");
}

// Start times at the ends of the 64-bit range would overflow a plain subtraction. A start in the
// far past must count as long over, and one in the far future as not begun, without wrapping to
// the other sign.
TEST_F(CalcTest, DamagedStoredTimesStayInRange) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min(), kMax = std::numeric_limits<int64_t>::max();
  auto r = Processing();
  r.createTime3 = kMin;
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&r), 1);
  r.createTime3 = kMax;
  EXPECT_EQ(SRedeemCalc::GetQueueNumber(&r), 1000);
  SRedeemRecordData v;
  v.state = SRedeemState::Verifying;
  // The largest int in days is about 1.86e14 seconds, which fits in 64 bits by itself; combined
  // with a start time of kMax it does not, so the result is held at kMax.
  v.verifyDay = std::numeric_limits<int>::max();
  v.createTime2 = kMax;
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&v), kMax);
  v.createTime2 = kMin;
  EXPECT_EQ(SRedeemCalc::GetVerifyLeftTime(&v), 0);
  SRedeemLimitBonusItemData round;
  round.state = 1;
  round.startTime = kMax;
  EXPECT_EQ(SRedeemCalc::GetLimitBonusLeftCollectTime(&round, 600), kMax);
  EXPECT_FALSE(SRedeemCalc::FormatSeconds(kMax).empty());
}

// The day part appears only above 86400 seconds: exactly one day is 24:00:00, one second more is
// 1D 00:00:01. Two full days are 2D 00:00:00, and negative input reads as zero.
TEST(CalcFormatTest, FormatSeconds) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00:00:00"},        {9, "00:00:09"},         {10, "00:00:10"},        {59, "00:00:59"},
      {599, "00:09:59"},      {600, "00:10:00"},       {3600, "01:00:00"},      {35999, "09:59:59"},
      {36000, "10:00:00"},    {86399, "23:59:59"},     {86400, "24:00:00"},     {86401, "1D 00:00:01"},
      {90061, "1D 01:01:01"}, {172800, "2D 00:00:00"}, {172801, "2D 00:00:01"}, {-5, "00:00:00"},
  };
  for (auto [secs, want] : cases) EXPECT_EQ(SRedeemCalc::FormatSeconds(secs), want) << secs;
}

// The id is redeemId x 1000000 + recordId x 1000 + limitBonusId. For 10105, 4000 and 7 that is
// 10105000000 + 4000000 + 7, beyond 32 bits. The record part carries into the leading digits here,
// so the sum cannot be split back by digit position.
TEST(CalcFormatTest, FinalIdsAreSixtyFourBit) {
  EXPECT_EQ(SRedeemCalc::CalcFinalId(3, 2, 1), 3002001);
  EXPECT_EQ(SRedeemCalc::CalcFinalId(10105, 4000, 7), 10109000007LL);
  SRedeemShowEntry e;
  e.redeemId = 10105;
  e.recordId = 4000;
  e.limitBonusId = 7;
  EXPECT_EQ(e.finalId(), 10109000007LL);
}

}  // namespace
