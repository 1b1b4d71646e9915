/*
 * Drives a TimeManager and a GameMaster through stepped frames, a virtual clock and a local HTTP
 * server, and checks what they report. The fixture puts one TimeManager on a root object, to which
 * the last test adds a GameMaster. Timer tests count frames of 0.25 s, a step that floats hold
 * exactly, so a one-second interval ends on the fourth frame without drift. Network tests start a
 * coroutine or a pass first and then step frames until it reports that it is done.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/web/WebTestServers.h"
#include "framework/util/SUtil.h"
#include "host/GameMaster.h"
#include "host/TimeManager.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class TimeManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = GameObject::Create("GameMaster");
    tm = root->AddComponent<TimeManager>();
  }
  // root holds the shared ownership of the object, while tm is a plain pointer to its component
  // and is good only as long as that object lives.
  std::shared_ptr<GameObject> root;
  TimeManager* tm = nullptr;
};

TEST_F(TimeManagerTest, StampsAndUtcPlus8Dates) {
  Clock::SetVirtualUnixMillis(1'700'000'000'500);  // a half second: ties go to even
  EXPECT_EQ(TimeManager::GetTimeStamp(true), 1'700'000'000);
  // 1'700'000'001.5 lies between an odd and an even second and goes up to ...002, where the half
  // second above went down to ...000. Plain rounding up would fail the first check, truncation the
  // second.
  Clock::SetVirtualUnixMillis(1'700'000'001'500);
  EXPECT_EQ(TimeManager::GetTimeStamp(true), 1'700'000'002);
  EXPECT_EQ(TimeManager::GetTimeStamp(), 1'700'000'001'500);
  // 10000000000 counts as seconds; anything larger as milliseconds. Always UTC+8.
  EXPECT_EQ(TimeManager::GetDateTime(0).Format("yyyy-MM-dd HH:mm:ss"), "1970-01-01 08:00:00");
  // The same instant is 2286-11-20 17:46:40 in UTC, so the eight hours carry it into the next day.
  // One more, read as milliseconds, is about 115.7 days after the epoch.
  EXPECT_EQ(TimeManager::GetDateTime(10000000000LL).Format("yyyy-MM-dd HH:mm:ss"), "2286-11-21 01:46:40");
  EXPECT_EQ(TimeManager::GetDateTime(10000000001LL).Format("yyyy-MM-dd HH:mm:ss.fff"), "1970-04-27 01:46:40.001");
}

TEST_F(TimeManagerTest, TimeEndpointAnswersSetTheOffset) {
  Clock::SetVirtualUnixMillis(1'700'000'000'250);
  EXPECT_TRUE(tm->ApplyTimeAnswer("1700000100"));  // seconds: a whole multiple of 1000 ms
  // The plain difference is 1'700'000'100'000 - 1'700'000'000'250 = 99'750 ms. An answer in
  // seconds has no milliseconds to compare, so the offset comes out as 100'000.
  EXPECT_EQ(tm->timeOffset, 100'000);
  EXPECT_TRUE(tm->ApplyTimeAnswer("1700000000999"));
  // A 13-digit answer is taken as milliseconds and the offset is exact: 999 - 250 = 749.
  EXPECT_EQ(tm->timeOffset, 749);
  EXPECT_EQ(tm->Now(), 1'700'000'000'999);
  test::LogCapture log;
  // Nine digits are refused, and so are ten characters with a letter among them. A refused answer
  // must leave the last good offset in place.
  EXPECT_FALSE(tm->ApplyTimeAnswer("123456789"));
  EXPECT_FALSE(tm->ApplyTimeAnswer("17000000x0"));
  EXPECT_EQ(tm->timeOffset, 749);
  EXPECT_TRUE(log.Contains("not a number", LogType::Error));
}

TEST_F(TimeManagerTest, CheckTimeOffsetAsksTheEndpointWithARandomQuery) {
  test::HttpServer server;
  std::string query;
  server.server().Get("/time", [&](const httplib::Request& req, httplib::Response& res) {
    // The random number is sent as a parameter name without a value, so the key is what gets kept.
    for (auto& [k, v] : req.params) query = k;
    res.set_content("1767225700", "text/plain");
  });
  server.Start();
  tm->checkTimeUrl = server.Url("/time");
  auto c = tm->StartCoroutine(tm->CheckTimeOffset());
  ASSERT_TRUE(StepUntil([&] { return c.IsDone(); }));
  EXPECT_EQ(tm->timeOffset % 1000, 0);
  // An offset in whole seconds leaves the local clock's own milliseconds in Now(), hence a
  // tolerance of one second.
  EXPECT_NEAR(static_cast<double>(tm->Now()), 1'767'225'700'000.0, 1000.0);
  EXPECT_FALSE(query.empty());
  EXPECT_LT(std::stoi(query), 99999);
}

TEST_F(TimeManagerTest, IntervalTimersPauseRestartAndRemoval) {
  std::vector<float> fired;
  tm->StartTime("t", 0, 1, false, [&](float cur) { fired.push_back(cur); });
  int every = 0;
  tm->StartTime("zero", 0, 0, false, [&](float) { ++every; });
  Frames(10, 0.25);  // 2.5 s
  // An interval of zero fires once a frame, whatever the frame's length.
  EXPECT_EQ(every, 10);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_FLOAT_EQ(fired[0], 1.0f);
  EXPECT_FLOAT_EQ(fired[1], 2.0f);
  // The timer is already 0.5 s into its third interval. Had it kept that progress, it would fire
  // within the next three frames; restarted, it needs all four.
  tm->StartTime("t", 0, 1, true, [&](float cur) { fired.push_back(cur); });  // restart: a full interval away
  Frames(3, 0.25);
  EXPECT_EQ(fired.size(), 2u);
  Frames(1, 0.25);
  EXPECT_EQ(fired.size(), 3u);
  tm->PauseTime("t");
  Frames(8, 0.25);
  EXPECT_EQ(fired.size(), 3u);
  tm->OverTime("t");  // paused and ended: still removed
  // The removal is looked for after one more frame, so the test does not demand that OverTime
  // drops the flag at once.
  Frames(1, 0.25);
  EXPECT_FALSE(tm->IsTimeFlag("t"));
  tm->StartTime("t", 0, 1, false, [&](float cur) { fired.push_back(cur); });
  Frames(4, 0.25);
  EXPECT_EQ(fired.size(), 4u);  // a new timer under the flag is not born paused
}

TEST_F(TimeManagerTest, CountdownsToAUnixSecond) {
  int64_t now = TimeManager::GetTimeStamp(true);
  std::vector<int64_t> left;
  bool over = false;
  tm->StartTimeStamp(
      "cd", now, now + 3, [&](int64_t s) { left.push_back(s); }, [&] { over = true; });
  // Four seconds cover a three-second countdown. The first call comes after one second with 2
  // left, and reaching 0 also ends the timer and frees its flag.
  Frames(16, 0.25);
  EXPECT_EQ(left, (std::vector<int64_t>{2, 1, 0}));
  EXPECT_TRUE(over);
  EXPECT_FALSE(tm->IsTimeFlag("cd"));
  left.clear();
  over = false;
  tm->StartTimeStamp(
      "past", now, now - 50, [&](int64_t s) { left.push_back(s); }, [&] { over = true; });
  Frames(3, 0.25);
  EXPECT_FALSE(over);
  Frames(1, 0.25);  // first tick, one second after the start
  // The remaining time is held at 0 instead of going negative, and a target already past still
  // gets one tick before the end callback.
  EXPECT_EQ(left, (std::vector<int64_t>{0}));
  EXPECT_TRUE(over);
}

TEST_F(TimeManagerTest, WebTimePassTriesSitesInOrderAndMovesTheAnsweringOneToTheFront) {
  test::HttpServer server;
  server.server().Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
  server.server().Get("/nodate",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
  server.server().Get("/date", [](const httplib::Request&, httplib::Response& res) {
    // This date is Unix second 784111777, the value the listener must receive below.
    res.set_header("Date", "Sun, 06 Nov 1994 08:49:37 GMT");
    res.set_content("x", "text/plain");
  });
  server.Start();
  GameConfig cfg;
  cfg.runMode = GameConfig::RunMode::BuildLocalTest;
  auto* gm = root->AddComponent<GameMaster>(cfg);
  std::vector<int64_t> got;
  gm->AddOnNetTimeResponse("a", [&](int64_t t) { got.push_back(t); });
  SUtil::IsLog = true;
  test::LogCapture log;
  // Setting the list starts a pass by itself, which is why the explicit start on the next line is
  // refused. The log capture has to exist before this call to see both.
  gm->ResetNetTimeRequestUrl({server.Url("/fail"), server.Url("/nodate"), server.Url("/date"), server.Url("/other")});
  gm->StartSendTimeRequest();  // refused while a pass runs
  EXPECT_TRUE(log.Contains("RequestWebTime->Web Time Is Requesting Return!!! "));
  ASSERT_TRUE(StepUntil([&] { return !gm->_isRequesting; }));
  SUtil::IsLog = false;
  EXPECT_EQ(got, (std::vector<int64_t>{784111777}));
  EXPECT_TRUE(log.Contains("RequestWebTime->Failed:" + server.Url("/fail")));
  EXPECT_TRUE(log.Contains("RequestWebTime->Successful:" + server.Url("/date") + ", timeStamp:784111777"));
  // Only the answering site moves; the two that failed before it and the one after it keep their
  // relative order.
  EXPECT_EQ(gm->_timeUrlList, (std::vector<std::string>{server.Url("/date"), server.Url("/fail"), server.Url("/nodate"),
                                                        server.Url("/other")}));
  // A listener that throws ends the pass, and the next pass may start.
  gm->AddOnNetTimeResponse("b", [](int64_t) { throw std::runtime_error("listener failed"); });
  gm->StartSendTimeRequest();
  ASSERT_TRUE(StepUntil([&] { return !gm->_isRequesting; }));
  // A well-formed date in a zone other than GMT gives -1, the same as unreadable text, and is not
  // converted.
  EXPECT_EQ(GameMaster::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 PST"), -1);
  EXPECT_EQ(GameMaster::ParseHttpDate("garbage"), -1);
}

}  // namespace
