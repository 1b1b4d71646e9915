/*
 * Checks how log messages travel from the logging calls to subscribers and to the log file. An
 * ordinary subscriber is called during the logging call, while a MainThread one gets its messages
 * from a queue that a frame step or DeliverQueued empties. The logger is shared by the whole
 * process, so the fixture resets it before and after each test to keep subscribers and queued text
 * from leaking across.
 */
#include "engine/base/Debug.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "support/TempDir.h"

using engine::Debug;
using engine::LogDelivery;
using engine::LogType;

namespace {

class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::Reset();
    Debug::SetConsoleEnabled(false);
  }
  void TearDown() override {
    Debug::Reset();
    Debug::SetConsoleEnabled(true);
  }
  // Listeners can run on several threads, so Add takes the lock. The two vectors grow together:
  // threads[i] is the thread that delivered texts[i].
  struct Seen {
    std::mutex mutex;
    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
    void Add(const std::string& t) {
      std::lock_guard lock(mutex);
      texts.push_back(t);
      threads.push_back(std::this_thread::get_id());
    }
  };
};

TEST_F(DebugTest, AnotherThreadsMessageReachesListenersWhileOneIsBeingDelivered) {
  Seen seen;
  Debug::Subscribe([&](const std::string& text, const std::string&, LogType) {
    seen.Add(text);
    // Without this return, the nested delivery of "from io" would start another thread, whose
    // message would start another, without end.
    if (text != "main") return;
    // Logged while this listener runs: from an I/O thread it is delivered, from this thread not.
    std::thread io([] { Debug::LogError("from io"); });
    // Joining here means the I/O thread must finish its delivery while this listener is still
    // running, so a lock held across listener calls would deadlock.
    io.join();
    Debug::Log("from the listener itself");
  });
  Debug::Log("main");
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"main", "from io"}));
  Debug::Log("after");
  EXPECT_EQ(seen.texts.back(), "after") << "the guard was left set";
}

TEST_F(DebugTest, MainThreadSubscribersGetEveryMessageInOrderAtTheNextFrame) {
  auto& app = engine::Application::Instance();
  app.Reset();
  Seen seen;
  Debug::Subscribe(
      [&](const std::string& text, const std::string&, LogType type) {
        seen.Add(text);
        if (type == LogType::Error) Debug::Log("re-logged " + text);  // reaches this listener once more
      },
      LogDelivery::MainThread);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) Debug::LogWarning("t" + std::to_string(t) + ":" + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  Debug::LogError("boom");
  EXPECT_TRUE(seen.texts.empty()) << "delivered before the frame";
  app.Step(1.0 / 60.0);
  // Four threads with 50 messages each, plus "boom", make 201.
  ASSERT_EQ(seen.texts.size(), 201u);
  for (auto id : seen.threads) EXPECT_EQ(id, std::this_thread::get_id());
  for (int t = 0; t < 4; ++t) {  // each thread's messages in its own order
    int next = 0;
    // The threads may interleave in any way, so only the numbering within one thread's prefix is
    // checked.
    for (const auto& text : seen.texts) {
      if (text.rfind("t" + std::to_string(t) + ":", 0) == 0) {
        EXPECT_EQ(text, "t" + std::to_string(t) + ":" + std::to_string(next++));
      }
    }
    EXPECT_EQ(next, 50);
  }
  EXPECT_EQ(seen.texts.back(), "boom");
  app.Step(1.0 / 60.0);
  // The message logged during the first delivery waited for this frame: 201 + 1. It has type Log,
  // so the listener does not log again.
  ASSERT_EQ(seen.texts.size(), 202u);
  EXPECT_EQ(seen.texts.back(), "re-logged boom");
  app.Reset();
}

TEST_F(DebugTest, TheMainThreadQueueIsBoundedAndCountsWhatItDrops) {
  Seen seen;
  std::vector<LogType> types;
  Debug::Subscribe(
      [&](const std::string& text, const std::string&, LogType type) {
        seen.Add(text);
        types.push_back(type);
      },
      LogDelivery::MainThread);
  Debug::SetStackTraceMode(LogType::Log, engine::StackTraceMode::None);
  for (size_t i = 0; i < Debug::kMaxQueued + 7; ++i) Debug::Log("m" + std::to_string(i));
  Debug::DeliverQueued();
  ASSERT_EQ(seen.texts.size(), Debug::kMaxQueued + 1);
  // The oldest messages are kept and the newest dropped, so the last kept one sits just before the
  // summary warning.
  EXPECT_EQ(seen.texts[Debug::kMaxQueued - 1], "m" + std::to_string(Debug::kMaxQueued - 1));
  EXPECT_NE(seen.texts.back().find("7 log messages were dropped"), std::string::npos) << seen.texts.back();
  EXPECT_EQ(types.back(), LogType::Warning);
  // Reporting the drops clears their count, so a second delivery adds nothing.
  Debug::DeliverQueued();
  EXPECT_EQ(seen.texts.size(), Debug::kMaxQueued + 1);
}

TEST_F(DebugTest, ARepeatedLineIsPrintedOnceWithACountButEveryMessageReachesListeners) {
  test::TempDir dir;
  Debug::SetLogFile(dir / "log.txt");
  int delivered = 0;
  Debug::Subscribe([&](const std::string&, const std::string&, LogType) { ++delivered; });
  Debug::Log("start");
  for (int i = 0; i < 1000; ++i) Debug::LogError("no handler for message 7");
  Debug::LogWarning("no handler for message 7");  // another level is another line
  Debug::Log("end");
  Debug::SetLogFile("");
  // 1 start + 1000 errors + 1 warning + 1 end.
  EXPECT_EQ(delivered, 1003);
  EXPECT_EQ(test::ReadAll(dir / "log.txt"),
            "[Log] start\n"
            "[Error] no handler for message 7\n"
            "[Error] (the line above repeated 999 times)\n"
            "[Warning] no handler for message 7\n"
            "[Log] end\n");
}

}  // namespace
