/*
 * Logs through the global Debug calls and checks what DebugControl makes of each message: an entry
 * in m_txt, a drop in count, or a post to a local log server. The type switches choose which
 * messages are taken, isShow keeps their text and isSendLog uploads it. Uploads finish over later
 * frames, so the tests that send step the app until none is pending before they look. The server's
 * handler fills posts from its own thread, and a mutex shared with the test guards that list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/image/Texture2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/web/WebTestServers.h"
#include "host/TimeManager.h"
#include "lua/LuaFixture.h"
#include "net/NetworkManager.h"
#include "ui/DebugControl.h"
#include "ui/DebugControlLua.h"

using namespace engine;

namespace {

// Stands between the type name and the message, so a plain entry reads "Log" + kColon + message +
// "\n".
const std::string kColon = "\xEF\xBC\x9A";

class DebugControlTest : public test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    lua::Api::AddRegistrar("ui.debug", &RegisterDebugControlLua);
    manager = Boot();
    root->AddComponent<TimeManager>();
    root->AddComponent<NetworkManager>();
    dc = root->AddComponent<DebugControl>();
  }
  void TearDown() override {
    // The handler writes to posts and mutex, which are declared after server and so destroyed
    // before it; stopping here ends the handler's work while both still exist. This also runs for
    // tests that never called StartServer().
    server.Stop();
    render::RenderSystem::Get().Reset();
    LuaTest::TearDown();
  }
  // A log server on 127.0.0.1 that keeps every posted "error" field.
  void StartServer() {
    // Runs on a server thread, hence the lock around posts.
    server.server().Post("/logger", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      posts.push_back(req.get_param_value("error"));
      res.set_content("ok", "text/plain");
    });
    server.Start();
    Settings::Set("log.server_url", server.Url(""));
  }
  size_t PostCount() {
    std::lock_guard lock(mutex);
    return posts.size();
  }
  // Frames until no upload is in flight (bounded by real time: the server is real).
  void SettleUploads() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // At least one frame runs even when nothing is pending yet, so work left for the next frame
    // gets its chance before the count is read.
    do {
      app().Step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (dc->pendingUploads() > 0 && std::chrono::steady_clock::now() < until);
    // A failed ASSERT leaves this helper but not the calling test, which is why the loops that
    // call it repeatedly also test HasFailure().
    ASSERT_EQ(dc->pendingUploads(), 0);
  }
  // Counts matches anywhere in the text, not just at the start of a line, so an entry nested
  // inside another is counted too.
  static int Entries(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) ++n;
    return n;
  }

  LuaManager* manager = nullptr;
  // Owned by the root object, not by the fixture; null once FromLua has destroyed it.
  DebugControl* dc = nullptr;
  test::HttpServer server;
  std::mutex mutex;
  std::vector<std::string> posts;
};

TEST_F(DebugControlTest, EntriesFollowTheSwitches) {
  // The three numbers count entries by the way they were logged, not raw text matches; the checks
  // below turn one into the other.
  struct Case {
    bool log, warning, error;
    LogType type;
    int errorEntries, logEntries, warningEntries;
  };
  const Case cases[] = {
      {false, true, false, LogType::Warning, 0, 0, 1},
      {true, false, false, LogType::Warning, 0, 0, 0},  // a warning is not a plain message
      {true, false, false, LogType::Log, 0, 1, 0},
      {false, false, true, LogType::Error, 1, 0, 0},      // error only: one entry
      {true, false, true, LogType::Error, 1, 1, 0},       // error and log: the re-logged entry too
      {false, false, true, LogType::Exception, 0, 0, 0},  // counted under its own name below
      {false, false, false, LogType::Error, 0, 0, 0},
  };
  for (const Case& c : cases) {
    dc->m_txt.clear();
    // An accepted error uses up one of count, and at 0 errors are dropped, so each row starts
    // again from 5.
    dc->count = 5;
    dc->log = c.log, dc->warning = c.warning, dc->error = c.error, dc->isShow = true;
    Debug::Write(c.type, "boom");
    SCOPED_TRACE(std::string(Debug::TypeName(c.type)) + " log=" + std::to_string(c.log));
    // The re-logged entry ("Log：Error：boom…") holds the error entry's text too.
    EXPECT_EQ(Entries(dc->m_txt, "Error" + kColon + "boom\n"), c.errorEntries + (c.logEntries && c.error ? 1 : 0));
    // With log and error both on, "boom" as an error gives one entry of its own and one nested in
    // a Log entry. The search for the error text then finds 1 + 1 = 2, this one finds 1, and the
    // plain Log search below finds 0.
    EXPECT_EQ(Entries(dc->m_txt, "Log" + kColon + "Error" + kColon + "boom\n"), c.logEntries && c.error ? 1 : 0);
    EXPECT_EQ(Entries(dc->m_txt, "Log" + kColon + "boom\n"), c.logEntries && !c.error ? 1 : 0);
    EXPECT_EQ(Entries(dc->m_txt, "Warning" + kColon + "boom\n"), c.warningEntries);
  }
  dc->m_txt.clear();
  // isShow is still true and count still 5 from the last row, so the error switch alone decides
  // whether the exception is kept.
  dc->error = true, dc->log = false;
  Debug::LogException("bad cast");
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(dc->m_txt.rfind("Exception" + kColon + "bad cast\n", 0), 0u) << dc->m_txt;
  EXPECT_GT(dc->m_txt.size(), std::string("Exception" + kColon + "bad cast\n").size()) << "the stack trace follows";
}

TEST_F(DebugControlTest, TheSixthErrorIsNeitherSentNorShown) {
  StartServer();
  dc->error = true, dc->isShow = true, dc->isSendLog = true;
  // The starting count is left at its default; five entries and a final 0 show that it is 5, with
  // e6 arriving when nothing is left.
  for (int i = 1; i <= 6; ++i) Debug::LogError("e" + std::to_string(i));
  SettleUploads();
  EXPECT_EQ(dc->count, 0);
  EXPECT_EQ(Entries(dc->m_txt, "Error" + kColon + "e"), 5);
  EXPECT_EQ(dc->m_txt.find("Error" + kColon + "e6"), std::string::npos);
  ASSERT_EQ(PostCount(), 5u);
  // Uploads run side by side, so they may arrive in any order.
  EXPECT_TRUE(std::any_of(posts.begin(), posts.end(),
                          [](const std::string& p) { return p.rfind("Error" + kColon + "e1\n", 0) == 0; }));
}

TEST_F(DebugControlTest, UploadsDoNotFeedThemselves) {
  // Every plain line is sent; the upload's own request and success lines must not be.
  StartServer();
  dc->log = true, dc->isSendLog = true, dc->isShow = true;
  Debug::Log("hello");
  // If uploads logged lines that were sent in turn, posts would grow with each round. A good run
  // goes through all 60 rounds and stays at one post; a runaway one stops at five.
  for (int i = 0; i < 60 && !HasFailure() && PostCount() < 5; ++i) SettleUploads();
  EXPECT_EQ(PostCount(), 1u);
  EXPECT_EQ(posts[0], "Log" + kColon + "hello\n");
  // A script's own SendLog: its request line is not captured either.
  dc->SendLog("by hand");
  // The second post is the one made by hand; more than two would mean that it had set off others.
  for (int i = 0; i < 30 && !HasFailure() && PostCount() < 5; ++i) SettleUploads();
  EXPECT_EQ(PostCount(), 2u);
  EXPECT_EQ(dc->m_txt.find("发送错误信息成功"), std::string::npos);
  EXPECT_EQ(dc->m_txt.find("PostForm"), std::string::npos);
}

// An upload that fails logs errors of its own. Taken in while isSendLog was still on, they would
// be sent, fail and log again, so the switch has to go off first.
TEST_F(DebugControlTest, AFailedUploadStopsUploadsBeforeItsErrorLinesAreHandled) {
  Settings::Set("log.server_url", "http://127.0.0.1:1");  // nothing listens there
  dc->error = true, dc->isSendLog = true, dc->isShow = true;
  Debug::LogError("first");
  SettleUploads();
  EXPECT_FALSE(dc->isSendLog);
  // 5 - 1 = 4: "first" alone was charged.
  EXPECT_EQ(dc->count, 4) << "the upload's own error lines use up nothing: " << dc->m_txt;
  EXPECT_EQ(Entries(dc->m_txt, "Error" + kColon), 1) << dc->m_txt;
  Debug::LogError("second");  // still shown, not sent
  SettleUploads();
  EXPECT_EQ(Entries(dc->m_txt, "Error" + kColon), 2);
}

TEST_F(DebugControlTest, MessagesFromOtherThreadsAreHandledOnTheNextFrame) {
  dc->log = true, dc->isShow = true;
  // The join proves that the message has been written before the next check, so its absence from
  // m_txt means it is waiting, not late.
  std::thread([] { Debug::Log("from a socket thread"); }).join();
  EXPECT_EQ(dc->m_txt.find("from a socket thread"), std::string::npos) << "not handled off the main thread";
  app().Step(1.0 / 60.0);
  EXPECT_NE(dc->m_txt.find("Log" + kColon + "from a socket thread\n"), std::string::npos);
}

TEST_F(DebugControlTest, TheTextKeepsTheNewestPartInWholeCharacters) {
  dc->log = true, dc->isShow = true;
  Debug::SetConsoleEnabled(false);
  // Each entry is 34 to 37 bytes, about 147,000 in all. The total has to stay above kMaxText, or
  // nothing would be trimmed and the checks would prove little.
  for (int i = 0; i < 4000; ++i) Debug::Log("第" + std::to_string(i) + "行 of the captured log");
  Debug::SetConsoleEnabled(true);
  EXPECT_LE(dc->m_txt.size(), DebugControl::kMaxText);
  EXPECT_NE(dc->m_txt.find("第3999行"), std::string::npos);
  // UTF-8 continuation bytes have the form 10xxxxxx. A cut after the first byte of 第 (E7 AC AC)
  // would leave AC in front, and AC & C0 is 80.
  EXPECT_NE(static_cast<unsigned char>(dc->m_txt[0]) & 0xC0, 0x80) << "starts on a character boundary";
}

TEST_F(DebugControlTest, DrawsTheTextInRedFromFiftyPixelsIn) {
  dc->log = true;
  Debug::Log("hidden");
  auto blank = render::RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(blank);
  dc->isShow = true;
  Debug::Log("WWWWWWWWWWWWWWWW");
  auto shot = render::RenderSystem::Get().CaptureNow();
  ASSERT_TRUE(shot);
  int red = 0, leftOfLabel = 0;
  // Only the top 60 rows are scanned, but across the full width, so red left of the label's edge
  // at x = 50 is noticed as well.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < shot->width(); ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(shot->pixels().data()) + (y * shot->width() + x) * 4;
      // Loose limits rather than pure red, so blended glyph edges can count too.
      bool isRed = p[0] > 150 && p[1] < 80 && p[2] < 80;
      red += isRed;
      leftOfLabel += isRed && x < 50;
    }
  EXPECT_GT(red, 100);
  EXPECT_EQ(leftOfLabel, 0);
  EXPECT_EQ(dc->m_txt.find("hidden"), std::string::npos) << "nothing kept while isShow was off";
}

TEST_F(DebugControlTest, FromLua) {
  // The fixture's control goes first, so that the one added by the script can be the Instance it
  // is compared with.
  Object::Destroy(dc);
  dc = nullptr;
  LuaManager* lm = manager;
  // text, left and same are globals on purpose: the Eval calls below are separate chunks and could
  // not see locals. With count at 1, the first error takes it to 0 and the second is dropped.
  lm->DoString(R"(
local go = host.engine.GameObject.Create("Diagnostics")
local dc = host.DebugControl.AddTo(go)
dc.error = true
dc.isShow = true
dc.count = 1
host.engine.Debug.LogError("from lua")
host.engine.Debug.LogError("over the count")
text = dc.m_txt
left = dc.count
same = host.DebugControl.Instance == dc
)",
               "test");
  EXPECT_EQ(Eval(lm, "return left"), "0");
  EXPECT_EQ(Eval(lm, "return same"), "true");
  std::string text = Eval(lm, "return text");
  EXPECT_EQ(text.rfind("Error" + kColon + "from lua\n", 0), 0u) << text;
  EXPECT_EQ(text.find("over the count"), std::string::npos);
}

}  // namespace
