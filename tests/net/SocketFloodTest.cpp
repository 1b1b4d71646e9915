// A peer that sends faster than the scripts take messages in: the queue per connection is
// bounded, and each pump delivers at most its budget.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SocketTestSupport.h"
#include "engine/base/Settings.h"
#include "engine/core/GameObject.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"
#include "support/EngineFixture.h"

using namespace sockettest;
using engine::LogType;
using engine::Settings;

namespace {

// Pumps by hand and steps no frames in its tests, so the queue fills undisturbed and each delivery
// can be measured.
class SocketFloodTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = engine::GameObject::Create("Net");
    net = root->AddComponent<NetworkManager>();
  }
  void TearDown() override {
    // Settings are shared by all tests of the process. Resetting them here also covers a test that
    // an ASSERT ended early.
    for (const char* key : {"net.socket_max_queued_messages", "net.socket_max_queued_bytes", "net.socket_pump_budget"})
      Settings::Set(key, "");
    EngineTest::TearDown();
  }
  // Records message ids (the first int32 after the leading zero) and event codes.
  NetworkManager::SocketCallback Record() {
    return [this](int32_t id, std::shared_ptr<BinaryReader> m) {
      if (!m) {
        codes.push_back(id);
        return;
      }
      // Skips the zero int32 so that the next read gives the id. Subid and body stay unread, which
      // the pump accepts.
      m->ReadInt32();
      ids.push_back(m->ReadInt32());
    };
  }
  template <class F>
  bool WaitFor(F cond, std::chrono::milliseconds timeout = 5000ms) {
    // Sleeps without stepping or pumping, so waiting does not drain the queue.
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Frames id first.. in one buffer.
  static std::string Frames(int first, int count, size_t body = 48) {
    // Ids rise by one per frame, which lets a test find a lost or swapped message. Here Frames
    // builds bytes and does not step the engine as it does in the other socket tests.
    std::string out;
    for (int i = 0; i < count; ++i) out += RawFrame(first + i, 0, std::string(body, 'b'));
    return out;
  }

  Logs logs;
  std::shared_ptr<engine::GameObject> root;
  NetworkManager* net = nullptr;
  std::vector<int32_t> ids;
  // Kept apart from ids, so how codes and messages interleave is not recorded; delivered events
  // are the sum of both sizes.
  std::vector<int32_t> codes;
};

TEST_F(SocketFloodTest, AFloodClosesTheConnectionOnceItsQueueIsFullAndWhatCameBeforeIsDelivered) {
  struct Case {
    const char* key;
    const char* limit;
    // Chosen to suit the limit: with 1000 bytes per body, 200000 bytes are reached after about 200
    // messages, while the message limit takes 3000 small ones.
    size_t body;
  } cases[] = {{"net.socket_max_queued_messages", "3000", 48}, {"net.socket_max_queued_bytes", "200000", 1000}};
  for (const auto& k : cases) {
    Settings::Set(k.key, k.limit);
    Settings::Set("net.socket_pump_budget", "500");
    ids.clear();
    codes.clear();
    // The log keeps growing over both cases, so each one compares with its own starting count.
    const int linesBefore = logs.Count("floods");
    Server server([&](Peer& p) {
      // Sends batches of 100 frames until the client's close makes Send fail or the server stops.
      for (int sent = 0; !server.Stopping() && p.Send(Frames(sent, 100, k.body)); sent += 100) {}
    });
    net->AddSocket("flood", Record());
    net->SendConnect("flood", "127.0.0.1", server.port());
    // Nobody pumps: the I/O thread queues until the limit, then closes.
    ASSERT_TRUE(WaitFor([&] { return logs.Count("floods", LogType::Warning) > linesBefore; })) << k.key;
    auto client = net->GetSocket("flood");
    EXPECT_FALSE(client->connected());
    // Includes the Connect and Exception events, which queuedMessages leaves out.
    size_t queued = net->QueuedEventCount();
    if (std::string(k.key) == "net.socket_max_queued_messages") { EXPECT_LE(client->queuedMessages(), 3000u); }
    EXPECT_GT(client->queuedMessages(), 0u);

    // Each pump delivers at most its budget, in arrival order.
    size_t before = 0;
    while (net->QueuedEventCount() > 0) {
      net->PumpEvents();
      size_t got = ids.size() + codes.size();
      EXPECT_LE(got - before, 500u);
      before = got;
    }
    EXPECT_EQ(ids.size() + codes.size(), queued);
    EXPECT_EQ(codes, (std::vector<int32_t>{SocketClient::Connect, SocketClient::Exception})) << k.key;
    // An unbroken run from 0 shows that closing discarded none of the messages queued before it.
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<int32_t>(i)) << k.key;
    EXPECT_EQ(client->queuedMessages(), 0u);
    EXPECT_EQ(logs.Count("floods"), linesBefore + 1) << "one line for the flood";
    // Needed before the second round, since adding "flood" again would keep the old entry.
    net->DelSocket("flood");
    Settings::Set(k.key, "");
  }
}

TEST_F(SocketFloodTest, ThePumpBudgetSpreadsABurstOverFrames) {
  Settings::Set("net.socket_pump_budget", "100");
  Server server([&](Peer& p) {
    p.Send(Frames(0, 250));
    p.WaitClosed();
  });
  net->AddSocket("s", Record());
  net->SendConnect("s", "127.0.0.1", server.port());
  // 250 messages and the Connect event, all queued before the first pump.
  ASSERT_TRUE(WaitFor([&] { return net->QueuedEventCount() == 251; }));
  std::vector<size_t> after;
  for (int i = 0; i < 4; ++i) {
    net->PumpEvents();
    after.push_back(ids.size() + codes.size());
  }
  // The Connect event uses up budget too: the first pump gives it and 99 messages, the second 100,
  // the third the last 51, and the fourth finds nothing.
  EXPECT_EQ(after, (std::vector<size_t>{100, 200, 251, 251}));
  ASSERT_EQ(ids.size(), 250u);
  for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<int32_t>(i));
  EXPECT_TRUE(net->GetSocket("s")->connected()) << "a burst under the limits is no flood";
  net->DelSocket("s");
}

TEST_F(SocketFloodTest, MessagesShareOneReaderUnlessACallbackKeepsIt) {
  Server server([&](Peer& p) {
    p.Send(Frames(0, 4, 4));
    p.WaitClosed();
  });
  // Raw pointers, used for comparing identity; a reader seen earlier may already be gone.
  std::vector<BinaryReader*> seen;
  std::shared_ptr<BinaryReader> kept;
  net->AddSocket("s", [&](int32_t, std::shared_ptr<BinaryReader> m) {
    if (!m) return;
    seen.push_back(m.get());
    m->ReadInt32();
    int32_t messageId = m->ReadInt32();
    // Holding the shared_ptr past the callback is what makes the pump take a new reader for
    // message 2, which message 3 then shares.
    if (messageId == 1) kept = m;
  });
  net->SendConnect("s", "127.0.0.1", server.port());
  ASSERT_TRUE(WaitFor([&] { return net->QueuedEventCount() == 5; }));
  net->PumpEvents();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_NE(seen[2], seen[1]) << "the kept reader was reused";
  EXPECT_EQ(seen[2], seen[3]);
  // The kept reader still holds its own message.
  kept->SetPosition(4);
  // Position 4 lies behind the zero int32, so this reads the id. A reader that had been refilled
  // would give 2 or 3.
  EXPECT_EQ(kept->ReadInt32(), 1);
  net->DelSocket("s");
}

}  // namespace
