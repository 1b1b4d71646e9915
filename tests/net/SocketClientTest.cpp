/*
 * Drives a NetworkManager and its named SocketClients over real loopback TCP, with each server's
 * handler running on that server's own thread. Connection results and messages wait in a queue
 * until the pump hands them to the socket's callback, so a test either steps frames until enough
 * events came or waits on the queue and pumps by hand. Data that a handler writes for the test is
 * read after a Signal, which orders the two threads. The tests cover the normal exchange, failed
 * connects and writes, the pump's rules, bad streams and clients deleted while work is pending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SocketTestSupport.h"
#include "engine/core/GameObject.h"
#include "host/ScriptRuntime.h"
#include "net/NetworkManager.h"
#include "net/SocketClient.h"
#include "net/SocketFrame.h"
#include "support/EngineFixture.h"

using namespace sockettest;
using engine::LogType;

namespace {

// Drops the first four bytes of the frame, which hold the two fixed bytes and the 16-bit length.
// What is left starts with the zero int32, then id, subid and body: for "one" the frame has 19
// bytes and the payload 15.
std::string Payload(int32_t id, int32_t subid, const std::string& body) { return RawFrame(id, subid, body).substr(4); }

class SocketTest : public test::EngineTest {
 protected:
  // One callback call as seen by the script side. hasMsg keeps a null reader apart from a reader
  // with no bytes, since both would give empty bytes.
  struct Event {
    int32_t id;
    bool hasMsg;
    std::string bytes;
    bool operator==(const Event&) const = default;
  };

  void SetUp() override {
    EngineTest::SetUp();
    root = engine::GameObject::Create("Net");
    net = root->AddComponent<NetworkManager>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    // The fetcher is set through a static function and would outlast this fixture, so it is
    // cleared for the next test.
    ScriptRuntime::SetFetcher(nullptr);
  }

  // Records every event; a message is read to its end.
  NetworkManager::SocketCallback Record() {
    // Reading to the end matters beyond the comparison: the pump logs an error for a message whose
    // reader was left untouched. The callback appends without a lock because it runs on the thread
    // that pumps.
    return [this](int32_t id, std::shared_ptr<BinaryReader> m) {
      events.push_back({id, m != nullptr, m ? m->ReadToEnd() : ""});
    };
  }
  // The callback gets SocketClient::Message as its id; the id and subid of the frame itself are
  // found inside the bytes.
  static Event Msg(int32_t id, int32_t subid, const std::string& body) {
    return {SocketClient::Message, true, Payload(id, subid, body)};
  }
  static Event Code(int32_t code) { return {code, false, ""}; }

  // Steps the loop (and so the pump) until cond holds; the sockets work meanwhile.
  bool Until(const std::function<bool()>& cond, std::chrono::milliseconds timeout = 5000ms) {
    auto until = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline and before any step, so no frame runs if it
    // already holds.
    while (!cond()) {
      if (std::chrono::steady_clock::now() > until) return false;
      app().Step(0.02);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Counts the total since the last clear, not new events, and may return with more than n because
  // one step can deliver several.
  bool UntilEvents(size_t n) {
    return Until([&] { return events.size() >= n; });
  }
  // Waits, without pumping, until n events are queued.
  bool WaitQueued(size_t n) {
    auto until = std::chrono::steady_clock::now() + 5000ms;
    while (std::chrono::steady_clock::now() < until) {
      // Events already delivered no longer count here, unlike in UntilEvents.
      if (net->QueuedEventCount() >= n) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  void Connect(const std::string& name, int port) {
    // The name has to be registered first, as SendConnect throws for a name it does not know.
    net->AddSocket(name, Record());
    net->SendConnect(name, "127.0.0.1", port);
  }

  // Declared first and so destroyed last: lines logged while the members below are released still
  // find a live capture.
  Logs logs;
  std::shared_ptr<engine::GameObject> root;
  // Owned by root, so it must not be used once root has been destroyed.
  NetworkManager* net = nullptr;
  std::vector<Event> events;
};

TEST_F(SocketTest, ConnectsAndExchangesFramesBothWays) {
  // Both locals are declared before the server, so they outlive its thread, which the Server
  // destructor joins.
  Signal done;
  std::vector<std::string> received;
  Server server([&](Peer& p) {
    for (int i = 0; i < 2; ++i)
      if (auto f = p.RecvFrame()) received.push_back(*f);
    // Set after the last write to received, so the test may read it without a lock once Wait
    // returns.
    done.Set();
    // Two frames in one write.
    p.Send(RawFrame(11, 12, "one") + RawFrame(-13, 0x7fffffff, std::string("\0two\xff", 5)));
    // Returning from the handler closes the connection, which would add a Disconnect event to the
    // ones expected below.
    p.WaitClosed();
  });
  Connect("game", server.port());
  ASSERT_TRUE(UntilEvents(1));
  EXPECT_EQ(events[0], Code(SocketClient::Connect));
  EXPECT_TRUE(logs.HasLine("连接服务器game:127.0.0.1  " + std::to_string(server.port()), LogType::Warning));
  // Waited for, since this line may be logged slightly after its event is delivered.
  EXPECT_TRUE(logs.WaitLine("连接上服务器game", LogType::Warning));
  EXPECT_TRUE(net->GetSocket("game")->connected());

  net->SendMessage("game", 7, 9, "hello");
  // Four different byte values expose a wrong byte order: they travel as 04 03 02 01. With no body
  // the length field is exactly 16.
  net->GetSocket("game")->WriteMessage(-1, 0x01020304);  // no body
  ASSERT_TRUE(done.Wait());
  EXPECT_EQ(received, (std::vector<std::string>{RawFrame(7, 9, "hello"), RawFrame(-1, 0x01020304, "")}));

  // Both messages must be queued before the pump, otherwise one call might find just the first of
  // them.
  ASSERT_TRUE(WaitQueued(2));
  net->PumpEvents();  // one pump delivers both, in order
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], Msg(11, 12, "one"));
  // The explicit size of 5 keeps the leading zero byte, so a body treated as a C string would be
  // cut to nothing and fail here.
  EXPECT_EQ(events[2], Msg(-13, 0x7fffffff, std::string("\0two\xff", 5)));
  EXPECT_FALSE(logs.Has("没有解析消息"));
}

TEST_F(SocketTest, PeerCloseIsADisconnect) {
  // The connection was accepted before it is closed, so the client reports Connect first and then
  // Disconnect.
  Server server([](Peer& p) { p.Close(); });
  net->AddSocket("game", Record());
  net->SendConnect("game", "localhost", server.port());
  ASSERT_TRUE(UntilEvents(2));
  EXPECT_EQ(events, (std::vector<Event>{Code(SocketClient::Connect), Code(SocketClient::Disconnect)}));
  EXPECT_TRUE(logs.WaitLine("断开链接：bytesRead < 1 Distype:>-3=====game", LogType::Warning));
  EXPECT_FALSE(net->GetSocket("game")->connected());
}

// A connect that fails gives a single Exception, with neither a Connect before it nor a Disconnect
// after it.
TEST_F(SocketTest, RefusedConnectIsAnException) {
  net->AddSocket("game", Record());
  net->SendConnect("game", "127.0.0.1", Server::ClosedPort());
  ASSERT_TRUE(UntilEvents(1));
  EXPECT_EQ(events, std::vector<Event>{Code(SocketClient::Exception)});
  EXPECT_TRUE(logs.WaitLine("断开链接：链接失败 Distype:>-2=====game", LogType::Warning));
}

TEST_F(SocketTest, WriteWhileNotConnectedIsAnException) {
  net->AddSocket("game", Record());
  // The failure is logged within the call, but its event goes through the queue like any other and
  // reaches the callback at the next pump.
  net->SendMessage("game", 1, 2, "lost");
  EXPECT_TRUE(logs.HasLine("client.connected----->>false", LogType::Error));
  EXPECT_TRUE(logs.HasLine("断开链接：已断线 Distype:>-2=====game", LogType::Warning));
  net->PumpEvents();
  EXPECT_EQ(events, std::vector<Event>{Code(SocketClient::Exception)});
}

TEST_F(SocketTest, RegistryRules) {
  std::vector<std::string> calls;
  net->AddSocket("a",
                 [&](int32_t id, std::shared_ptr<BinaryReader>) { calls.push_back("first " + std::to_string(id)); });
  // A second registration under a used name is ignored: the first callback stays, as "first 5"
  // shows.
  net->AddSocket("a",
                 [&](int32_t id, std::shared_ptr<BinaryReader>) { calls.push_back("second " + std::to_string(id)); });
  NetworkManager::AddEvent("a", 5, nullptr);
  net->PumpEvents();
  EXPECT_EQ(calls, std::vector<std::string>{"first 5"});

  net->SendMessage("nobody", 1, 1, "x");  // ignored
  EXPECT_FALSE(logs.Has("client.connected"));
  // Connecting an unknown name throws, while sending to one does nothing, so callers have to
  // register before they connect.
  EXPECT_THROW(net->SendConnect("nobody", "127.0.0.1", 1), std::out_of_range);
  EXPECT_THROW(net->SendConnectIPAddress("nobody", 0x0100007F, 1), std::out_of_range);
  EXPECT_EQ(net->GetSocket("nobody"), nullptr);

  // A socket without a callback is allowed and is removed with the others.
  net->AddSocket("b", nullptr);
  net->DelAllSocket();
  EXPECT_TRUE(net->sockets.empty());
  auto reader = NetworkManager::GetReader("abc");
  EXPECT_EQ(reader->position(), 0);
  EXPECT_EQ(reader->ReadToEnd(), "abc");
}

TEST_F(SocketTest, PumpDeliversInArrivalOrderAndChecksReaders) {
  std::vector<int32_t> order;
  net->AddSocket("a", [&](int32_t id, std::shared_ptr<BinaryReader> m) {
    order.push_back(id);
    // The new event goes behind those already queued, yet the same pump still delivers it, which
    // is why 3 comes last below.
    if (id == 1) NetworkManager::AddEvent("a", 3, nullptr);  // queued from inside the pump
    // One of the four bytes is enough for the message to count as read; no error is expected for
    // id 2.
    if (id == 2) m->ReadByte();
  });
  NetworkManager::AddEvent("a", 1, nullptr);
  NetworkManager::AddEvent("a", 2, NetworkManager::GetReader("read"));
  NetworkManager::AddEvent("a", 0, NetworkManager::GetReader("unread"));
  // An event for an unknown name is dropped with two warning lines, first the name and then the
  // id.
  NetworkManager::AddEvent("nobody", 9, nullptr);
  NetworkManager::AddEvent("a", SocketClient::Connect, nullptr);
  net->PumpEvents();
  // Neither the value nor the sign of an id changes its place: 0 and the negative Connect code
  // stay where they were queued.
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0, SocketClient::Connect, 3}));
  EXPECT_TRUE(logs.HasLine("a 没有解析消息：0", LogType::Error));
  EXPECT_EQ(logs.Count("没有解析消息"), 1);
  EXPECT_TRUE(logs.HasLine("nobody", LogType::Warning));
  EXPECT_TRUE(logs.HasLine("9", LogType::Warning));
  EXPECT_TRUE(net->netMsgs.empty());
}

// Queues three events. The first callback throws, which is logged and does not stop the second;
// the second removes its own socket, so the third finds no callback and its id is logged instead.
TEST_F(SocketTest, FixedStepPumpsAndCallbacksMayFailOrRemoveTheirSocket) {
  std::vector<int32_t> got;
  net->AddSocket("a", [&](int32_t id, std::shared_ptr<BinaryReader>) {
    got.push_back(id);
    if (id == 1) throw std::runtime_error("script failed");
    // The entry goes away while its own callback is still running, so the pump must not rely on
    // that entry after the call returns.
    if (id == 2) net->DelSocket("a");
  });
  for (int id : {1, 2, 3}) NetworkManager::AddEvent("a", id, nullptr);
  // No direct PumpEvents here: the delivery has to come from the stepped frames.
  Frames(2, 0.03);
  EXPECT_EQ(got, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(logs.Has("script failed", LogType::Exception));
  EXPECT_TRUE(logs.HasLine("3", LogType::Warning)) << "the socket was gone for the third";
}

TEST_F(SocketTest, ConnectsByIntegerAddressAndRefusesBadInput) {
  Server server([](Peer& p) { p.WaitClosed(); });
  net->AddSocket("ip", Record());
  // Read from the lowest byte up, 0x0100007F is 7F 00 00 01, hence 127.0.0.1.
  net->SendConnectIPAddress("ip", 0x0100007F, server.port());  // 127.0.0.1, first octet lowest
  ASSERT_TRUE(UntilEvents(1));
  EXPECT_EQ(events[0], Code(SocketClient::Connect));
  EXPECT_TRUE(logs.HasLine("连接服务器ip:127.0.0.1  " + std::to_string(server.port()), LogType::Warning));

  struct Bad {
    // Wider than an IPv4 address, so that -1 and 4294967296, one above the largest 32-bit value,
    // can be passed without wrapping into valid addresses.
    int64_t address;
    int32_t port;
    const char* error;
  };
  for (const Bad& b : {Bad{-1, 80, "IPv4 address -1"}, Bad{0x100000000LL, 80, "IPv4 address 4294967296"},
                       Bad{0x0100007F, 70000, "port 70000"}, Bad{0x0100007F, -1, "port -1"}}) {
    SCOPED_TRACE(b.error);
    net->SendConnectIPAddress("ip", b.address, b.port);
    EXPECT_TRUE(logs.Has(b.error, LogType::Error));
  }
  // One above the highest port, and by the text address this time, so both ways to connect check
  // the range.
  net->SendConnect("ip", "127.0.0.1", 65536);
  EXPECT_TRUE(logs.Has("port 65536", LogType::Error));
  // Gives a wrongly queued event the chance to be delivered before the count is checked; the one
  // event is the earlier Connect.
  Frames(3);
  EXPECT_EQ(events.size(), 1u) << "a connect that cannot start queues nothing";
}

TEST_F(SocketTest, EveryConnectStartsWithAFreshReceiveBuffer) {
  // Each connection leaves half a frame behind: closed, then replaced by a second connect.
  Signal firstClosed;
  // The whole frame has 26 bytes, 16 of header and 10 of body, so these 10 end inside the header
  // and cannot complete a message. If they were kept, the next connection's first frame would be
  // read out of place.
  const std::string half = RawFrame(9, 9, "half of it").substr(0, 10);
  // n lives in the handler and counts connections. They are served one after another on one
  // thread, so it needs no lock.
  Server server([&, n = 0](Peer& p) mutable {
    switch (n++) {
      case 0: p.Send(half); break;
      case 1: p.Send(RawFrame(2, 2, "whole") + half); break;
      default: p.Send(RawFrame(3, 3, "third")); break;
    }
    p.WaitClosed();
    // n was already raised in the switch, so 1 means that the first connection has just ended.
    if (n == 1) firstClosed.Set();
  });
  Connect("game", server.port());
  auto client = net->GetSocket("game");
  // Closing earlier could leave nothing in the buffer, and the test would prove nothing.
  ASSERT_TRUE(Until([&] { return client->bufferedBytes() == 10; }));
  client->Close();
  EXPECT_FALSE(client->connected());
  EXPECT_FALSE(client->hasReceiveBuffer());
  ASSERT_TRUE(firstClosed.Wait());
  Frames(3);
  EXPECT_EQ(events, std::vector<Event>{Code(SocketClient::Connect)}) << "closing queues nothing";

  client->ConnectServer("127.0.0.1", server.port());
  ASSERT_TRUE(UntilEvents(3));
  EXPECT_EQ(events[1], Code(SocketClient::Connect));
  EXPECT_EQ(events[2], Msg(2, 2, "whole"));
  ASSERT_TRUE(Until([&] { return client->bufferedBytes() == 10; }));

  client->ConnectServer("127.0.0.1", server.port());  // no Close in between
  // The third handler cannot start while the second still waits for its connection to close. Five
  // events also mean that replacing a connection queues no Disconnect for the old one.
  ASSERT_TRUE(UntilEvents(5));
  EXPECT_EQ(events[3], Code(SocketClient::Connect));
  EXPECT_EQ(events[4], Msg(3, 3, "third"));
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(SocketTest, OversizeMessageIsRefusedAndTheLargestOneArrives) {
  Signal got;
  std::string first;
  Server server([&](Peer& p) {
    // Takes one frame, so if the oversize message had been sent it would land here instead of the
    // largest one.
    if (auto f = p.RecvFrame()) first = *f;
    got.Set();
    p.Send(first);  // echo: 65,535 bytes come back over several reads
    p.WaitClosed();
  });
  Connect("game", server.port());
  // Writing before the connection is up would queue an Exception instead of sending.
  ASSERT_TRUE(UntilEvents(1));
  // The length field has 16 bits and counts the 16 header bytes, so 65535 - 16 = 65519 bytes of
  // body fit and 65520 do not.
  net->SendMessage("game", 1, 1, std::string(SocketFrame::kMaxBody + 1, 'x'));
  EXPECT_TRUE(logs.Has("a message of 65520 bytes does not fit a frame", LogType::Error));
  const std::string largest(SocketFrame::kMaxBody, 'm');
  net->SendMessage("game", 2, 3, largest);
  ASSERT_TRUE(got.Wait());
  EXPECT_EQ(first, RawFrame(2, 3, largest)) << "the refused message never went out";
  ASSERT_TRUE(UntilEvents(2));
  EXPECT_EQ(events[1], Msg(2, 3, largest));
  // Refusing the message leaves the connection open, unlike a broken incoming stream.
  EXPECT_TRUE(net->GetSocket("game")->connected());
}

TEST_F(SocketTest, OutOfStepStreamIsClosed) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<Event> events;
    std::string error;
  };
  // In the first case the frame before the bad length is still delivered, while "late" behind it
  // is not. In the second, 81920 bytes arrive in which no frame start is found, and the client
  // gives up instead of buffering on.
  const std::vector<Case> cases = {
      {"length below the header",
       RawFrame(1, 2, "ok") + RawFrame(0, 0, "", 8) + RawFrame(1, 2, "late"),
       {Code(SocketClient::Connect), Msg(1, 2, "ok"), Code(SocketClient::Exception)},
       "out of step: frame length 8 is below the header size 16"},
      {"no frame in 80 KiB",
       std::string(80 * 1024, '\xee'),
       {Code(SocketClient::Connect), Code(SocketClient::Exception)},
       "bytes received without a frame"},
  };
  int n = 0;
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    events.clear();
    Signal closed;
    Server server([&](Peer& p) {
      p.Send(tc.bytes);
      if (p.WaitClosed()) closed.Set();
    });
    // Each case needs its own name, because adding a used name again would keep the old socket.
    std::string name = "s" + std::to_string(n++);
    Connect(name, server.port());
    ASSERT_TRUE(UntilEvents(tc.events.size()));
    // The wait above ends at the expected count; these frames let a surplus event such as "late"
    // show up.
    Frames(2);
    EXPECT_EQ(events, tc.events);
    EXPECT_TRUE(logs.Has("SocketClient->" + name + " out of step: ", LogType::Error));
    EXPECT_TRUE(logs.Has(tc.error, LogType::Error));
    EXPECT_TRUE(logs.Wait("Distype:>-2=====" + name, LogType::Warning));
    EXPECT_TRUE(closed.Wait()) << "the client closed the connection";
    EXPECT_FALSE(net->GetSocket(name)->connected());
  }
  // Comes from the second case: 238 is 0xEE, seen twice where a frame starts with 3 and 0.
  EXPECT_TRUE(logs.HasLine("脏数据238  238", LogType::Error));
}

TEST_F(SocketTest, ClientsGoneWhileOperationsAreInFlight) {
  // Deleted while connecting, deleted while a read is pending, and the manager destroyed with an
  // open connection: nothing is delivered and nothing is touched after it is gone.
  Server connecting([](Peer& p) { p.WaitClosed(); });
  net->AddSocket("connecting", Record());
  net->SendConnect("connecting", "127.0.0.1", connecting.port());
  // No frame runs between the connect and this call, so the outcome arrives for a client that is
  // already gone.
  net->DelSocket("connecting");

  Signal deleted, readingClosed;
  Server reading([&](Peer& p) {
    deleted.Wait();
    p.Send(RawFrame(1, 1, "late"));
    if (p.WaitClosed()) readingClosed.Set();
  });
  Connect("reading", reading.port());
  ASSERT_TRUE(UntilEvents(1));
  // The temporary shared_ptr ends with this statement. That weak has expired right after DelSocket
  // shows that the pending read does not keep the client alive.
  std::weak_ptr<SocketClient> weak = net->GetSocket("reading");
  net->DelSocket("reading");
  EXPECT_TRUE(weak.expired());
  // Lets the server send, so its frame goes to a connection whose client no longer exists.
  deleted.Set();
  ASSERT_TRUE(readingClosed.Wait());

  Signal openClosed;
  Server open([&](Peer& p) {
    if (p.WaitClosed()) openClosed.Set();
  });
  Connect("open", open.port());
  // Two in total: the Connect of "reading" and that of "open".
  ASSERT_TRUE(UntilEvents(2));
  Frames(3);
  EXPECT_EQ(events, (std::vector<Event>{Code(SocketClient::Connect), Code(SocketClient::Connect)}));
  // The pump logs the name of an event that has no socket, so this line would betray a late event.
  EXPECT_FALSE(logs.HasLine("connecting", LogType::Warning));
  EXPECT_FALSE(logs.HasLine("reading", LogType::Warning));
  // No frame is stepped after this, so the close that the server waits for has to follow from
  // Destroy itself. net dangles from here on.
  engine::Object::Destroy(root.get());
  EXPECT_TRUE(openClosed.Wait());
}

}  // namespace
