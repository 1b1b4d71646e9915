#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MasterFixture.h"
#include "engine/base/DateTime.h"
#include "engine/crypto/Base64.h"
#include "framework/master/SDateManager.h"
#include "framework/master/SDataWriter.h"
#include "support/LogCapture.h"
#include "support/ScopedTimeZone.h"

namespace {

using engine::DateTime;
using Master::GameTimeData;
using Master::SDateManager;

int64_t Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTime::Kind::Utc).ToUnixMillis() / 1000;
}

struct BoundaryCase {
  const char* name;
  const char* tz;
  int32_t mode;
  int64_t t;
  int64_t expected;
};

class NextNewDay : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(NextNewDay, Boundary) {
  const auto& c = GetParam();
  test::ScopedTimeZone tz(c.tz);
  EXPECT_EQ(SDateManager::GetNextNewDayWithLocalTime(c.t, c.mode), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, NextNewDay,
                         ::testing::Values(
                             // 2019-04-12 23:00 at UTC+8 -> 2019-04-13 00:00 local (16:00 UTC).
                             BoundaryCase{"east_late", "CST-8", 0, Utc(2019, 4, 12, 15), Utc(2019, 4, 12, 16)},
                             BoundaryCase{"east_early", "CST-8", 0, Utc(2019, 4, 12, 17), Utc(2019, 4, 13, 16)},
                             BoundaryCase{"east_on_boundary", "CST-8", 0, Utc(2019, 4, 12, 16), Utc(2019, 4, 13, 16)},
                             BoundaryCase{"utc_mode_any_zone", "CST-8", 1, Utc(2019, 4, 12, 15), Utc(2019, 4, 13)},
                             BoundaryCase{"utc_mode_on_boundary", "EST5", 1, Utc(2019, 4, 13), Utc(2019, 4, 14)},
                             // UTC-5, 20:00 local on the 12th (01:00 UTC on the 13th): local midnight is 4 h ahead.
                             BoundaryCase{"west_evening", "EST5", 0, Utc(2019, 4, 13, 1), Utc(2019, 4, 13, 5)},
                             BoundaryCase{"west_morning", "EST5", 0, Utc(2019, 4, 13, 6), Utc(2019, 4, 14, 5)},
                             BoundaryCase{"west_on_boundary", "EST5", 0, Utc(2019, 4, 13, 5), Utc(2019, 4, 14, 5)},
                             // Daylight saving is ignored: New York in summer still ends days at 05:00 UTC.
                             BoundaryCase{"west_summer_standard", "America/New_York", 0, Utc(2019, 7, 1, 12),
                                          Utc(2019, 7, 2, 5)},
                             BoundaryCase{"far_east", "XST-14", 0, Utc(2019, 4, 12, 11), Utc(2019, 4, 13, 10)}),
                         [](const auto& info) { return std::string(info.param.name); });

class SDateManagerTest : public test::MasterTest {
 protected:
  void SetUp() override {
    MasterTest::SetUp();
    dm.AddRequestServerTimeImpl("req", [this] { ++requests; });
    dm.AddTimeUpdateCallback("upd", [this](int64_t t) { events.push_back("u" + std::to_string(t)); });
    dm.AddNewDayCallback("day", [this] { events.push_back("day"); });
  }
  static void Store(const std::string& text) {
    engine::PlayerPrefs::SetString(GameTimeData::Key, engine::crypto::Base64Encode(text));
  }
  static std::string StoredText() {
    Master::SDataWriter::Instance().Wait();  // saves go through the records' writer thread
    return engine::crypto::Base64Decode(engine::PlayerPrefs::GetString(GameTimeData::Key)).value_or("?");
  }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) dm.OnSecondTick();
  }

  test::ScopedTimeZone tz{"UTC0"};
  SDateManager dm;
  int requests = 0;
  std::vector<std::string> events;
};

TEST_F(SDateManagerTest, RequestIntervals) {
  std::vector<int> got;
  for (int i = 0; i < 10; ++i) {
    got.push_back(dm.CalcRequestTimeInterval());
    dm.RequestTime();
  }
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 5, 8, 11, 15, 20, 25}));
  dm.OnTimeResponse(Utc(2026, 1, 1));  // count 10 is not raised again
  EXPECT_EQ(dm.requestCount(), 10);
  SDateManager early;
  early.RequestTime();
  early.OnTimeResponse(Utc(2026, 1, 1));
  EXPECT_EQ(early.requestCount(), 11);
  EXPECT_EQ(early.requestInterval, 37.0f);
  for (int c : {11, 12, 13, 14, 15}) {
    SDateManager d;
    for (int i = 0; i < c; ++i) d.RequestTime();
    got.push_back(d.CalcRequestTimeInterval());
  }
  EXPECT_EQ(std::vector<int>(got.end() - 5, got.end()), (std::vector<int>{37, 44, 51, 59, 60}));
}

// The request schedule before the first answer: at once after SendGetTimeRequest, then 1, 2, 3 s.
TEST_F(SDateManagerTest, RequestSchedule) {
  dm.CheckInit();
  dm.SendGetTimeRequest();
  std::vector<int> at;
  for (int s = 1; s <= 13; ++s) {
    int before = requests;
    dm.OnSecondTick();
    if (requests != before) at.push_back(s);
  }
  EXPECT_EQ(at, (std::vector<int>{1, 2, 4, 7, 12}));
}

// A fresh record counts its first answer as just saved (no offline time); its first day is a new
// day, signalled after the update callbacks.
TEST_F(SDateManagerTest, FreshInstallFirstAnswer) {
  dm.CheckInit();
  EXPECT_EQ(dm.data().createTime, 1767225600);  // device clock
  const int64_t now = Utc(2026, 1, 1, 10);
  dm.OnTimeResponse(now);
  EXPECT_TRUE(dm.requestTimeOk());
  EXPECT_EQ(dm.offlineTime(), 0);
  EXPECT_EQ(dm.countdownNewDay(), 14 * 3600);
  EXPECT_EQ(StoredText(), std::to_string(now) + ",1767225600,0,0");
  // An answer of 0 and one behind the clock change nothing.
  dm.OnTimeResponse(0);
  dm.OnTimeResponse(now - 5);
  dm.OnTimeResponse(1000);
  EXPECT_EQ(dm.curTime(), now);
  EXPECT_EQ(events, (std::vector<std::string>{"u" + std::to_string(now), "day"}));
}

// Restart three hours after the last save, across midnight: offline time, a save, one rollover
// after the update callbacks; a second answer in the same second raises nothing.
TEST_F(SDateManagerTest, RestartAcrossMidnight) {
  const int64_t saved = Utc(2026, 1, 1, 22);
  Store(std::to_string(saved) + ",100,50,7");
  dm.CheckInit();
  const int64_t now = saved + 10800;
  dm.OnTimeResponse(now);
  EXPECT_EQ(dm.offlineTime(), 10800);
  EXPECT_EQ(events, (std::vector<std::string>{"u" + std::to_string(now), "day"}));
  EXPECT_EQ(StoredText(), std::to_string(now) + ",100,50,7");
  EXPECT_EQ(dm.countdownNewDay(), Utc(2026, 1, 3) - now);
  dm.OnTimeResponse(now);
  EXPECT_EQ(events.size(), 3u);
  EXPECT_EQ(events.back(), "u" + std::to_string(now));
}

TEST_F(SDateManagerTest, TicksAdvanceCountPlayAndRollOver) {
  Store(std::to_string(Utc(2026, 1, 1, 23, 59, 50)) + ",1,0,0");
  dm.CheckInit();
  dm.OnTimeResponse(Utc(2026, 1, 1, 23, 59, 55));
  events.clear();
  Seconds(5);
  EXPECT_EQ(dm.curTime(), Utc(2026, 1, 2));
  EXPECT_EQ(dm.playTime(), 5.0f);
  EXPECT_EQ(events.back(), "day");
  EXPECT_EQ(std::count(events.begin(), events.end(), "day"), 1);
  EXPECT_EQ(StoredText(), std::to_string(Utc(2026, 1, 2)) + ",1,5,0");
}

// Update turns frame time into at most one second tick per frame.
TEST_F(SDateManagerTest, UpdateTicksOncePerFrame) {
  dm.CheckInit();
  dm.OnTimeResponse(Utc(2026, 1, 1, 1));
  dm.Update(2.5f);
  EXPECT_EQ(dm.curTime(), Utc(2026, 1, 1, 1, 0, 1));
  dm.Update(0.0f);
  EXPECT_EQ(dm.curTime(), Utc(2026, 1, 1, 1, 0, 2));
  dm.Update(0.0f);
  EXPECT_EQ(dm.curTime(), Utc(2026, 1, 1, 1, 0, 2));
}

TEST_F(SDateManagerTest, EnterForegroundUnsyncsAndRequests) {
  dm.CheckInit();
  dm.OnTimeResponse(Utc(2026, 1, 1, 1));
  requests = 0;
  dm.EnterForeground();
  EXPECT_FALSE(dm.requestTimeOk());
  EXPECT_EQ(dm.curTime(), 0);
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(dm.requestCount(), 1);
  Seconds(3);
  EXPECT_EQ(dm.curTime(), 0);  // not synchronised: the clock does not run
}

TEST_F(SDateManagerTest, LogLines) {
  dm.isLog = true;
  dm.CheckInit();
  test::LogCapture log;
  dm.RequestTime();
  dm.OnTimeResponse(Utc(2026, 1, 1, 10));
  dm.OnTimeResponse(Utc(2026, 1, 2, 0, 0, 20));
  for (const char* line :
       {"DateManager->requestTime:1, interval:0",
        "DateManager->OnTimeResponse:1767312020, curTime:2026/01/02/00:00:20, "
        "nextNewDate:2026/01/02/00:00:00,ct:1767312020, nt:1767312000, requestCount:11",
        "DateManager-> set offline time:50420",
        "DateManager->NewDay curTime:2026/01/02/00:00:20, nextNewDay:2026/01/02/00:00:00, offlineTime:50420",
        "DateManager->NextNewDay Time:2026/01/03/00:00:00"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(SDateManagerTest, FewerThanFourFieldsKeepDefaults) {
  Store("1600000000,5");
  dm.CheckInit();
  EXPECT_EQ(dm.data().time, GameTimeData::DefaultTime);
}

// A stored value that does not decode fails CheckInit with the error, is kept under a backup key,
// and the clock runs from the default record: no false rollover, and the next start is clean.
TEST_F(SDateManagerTest, BadStoredValue) {
  const std::string backup = std::string(GameTimeData::Key) + ".bak1767225600";
  for (bool base64 : {false, true}) {
    SDateManager d;
    std::vector<std::string> seen;
    d.AddNewDayCallback("day", [&] { seen.push_back("day"); });
    engine::PlayerPrefs::DeleteKey(backup);
    const std::string bad = base64 ? engine::crypto::Base64Encode("12x,0,0,0") : std::string("%%%not base64");
    engine::PlayerPrefs::SetString(GameTimeData::Key, bad);
    test::LogCapture log;
    try {
      d.CheckInit();
      ADD_FAILURE() << "CheckInit did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(base64 ? "not a number" : "not valid Base64"), std::string::npos);
    }
    EXPECT_EQ(engine::PlayerPrefs::GetString(backup), bad);
    EXPECT_TRUE(log.Contains("kept as " + backup, engine::LogType::Error));
    EXPECT_EQ(d.data().time, GameTimeData::DefaultTime);
    d.CheckInit();  // once only
    d.OnTimeResponse(Utc(2026, 1, 1, 9));
    EXPECT_EQ(d.offlineTime(), 0);
    EXPECT_TRUE(seen.empty());
    SDateManager next;
    EXPECT_NO_THROW(next.CheckInit());
    EXPECT_EQ(next.data().time, Utc(2026, 1, 1, 9));
  }
}

}  // namespace
