// The TCP game server against a plain socket client: echo, scripted messages, bad frames.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "support/ReeldevProcess.h"
#include "support/TempDir.h"

namespace {

// One message without its wire header. The defaulted comparison covers id, subid and body, so a
// single EXPECT_EQ checks a whole echo.
struct Frame {
  int32_t id = 0;
  int32_t subid = 0;
  std::string body;
  bool operator==(const Frame&) const = default;
};

// Appends v with its lowest byte first: -3 becomes FD FF FF FF. The shift is done on the unsigned
// value so that negative ids are split bit by bit.
void PutLe(std::string& s, int32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Reads what PutLe writes. Without the step through uint8_t, a byte such as 0xFF would be
// sign-extended and set all the higher bits. The caller makes sure that four bytes are there.
int32_t GetLe(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

// Builds a frame: marker 3, a zero byte, the length with its high byte first, then a zero word, id
// and subid in little-endian order, then the body. The length counts the 16-byte head too, so
// "hello" gives 21 and the frame starts 03 00 00 15. Two length bytes limit a body to 65519 bytes.
std::string Wire(const Frame& f) {
  size_t length = 16 + f.body.size();
  std::string s = {'\x03', '\0', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
  PutLe(s, 0);
  PutLe(s, f.id);
  PutLe(s, f.subid);
  return s + f.body;
}

class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds each receive to five seconds, so a server that fails to answer makes the test fail
    // instead of hanging it.
    timeval tv{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int yes = 1;
    // Sends small writes at once instead of letting TCP gather them, which the byte-by-byte test
    // needs.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Connection() { close(fd_); }
  bool connected() const { return connected_; }

  void Send(const std::string& bytes) {
    // With MSG_NOSIGNAL a write to a closed connection returns an error; otherwise SIGPIPE would
    // end the test program.
    ASSERT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Exactly n bytes, or fewer when the peer closes or nothing comes within the time-out.
  std::string Read(size_t n) {
    std::string out;
    char buf[4096];
    while (out.size() < n) {
      ssize_t got = recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      // Zero means the peer has closed, a negative value an error or the time-out. Both end the
      // loop with what has arrived so far.
      if (got <= 0) break;
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }
  bool ReadFrame(Frame& f) {
    std::string head = Read(4);
    if (head.size() < 4 || head[0] != 3) return false;
    // The length includes the four bytes already read, so length - 4 remain. For a length of 21
    // that is 17: twelve for the three words and five for the body.
    size_t length = (static_cast<size_t>(static_cast<uint8_t>(head[2])) << 8) | static_cast<uint8_t>(head[3]);
    std::string rest = Read(length - 4);
    if (rest.size() != length - 4 || GetLe(rest, 0) != 0) return false;
    f.id = GetLe(rest, 4);
    f.subid = GetLe(rest, 8);
    f.body = rest.substr(12);
    return true;
  }
  // True when the server has closed the connection (the read ends without data).
  bool Closed() {
    char c;
    // A time-out gives -1 and a leftover byte gives 1, so a true result also shows that the server
    // sent nothing more before it closed.
    return recv(fd_, &c, 1, 0) == 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

class GameServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempDir();
    // The rules are keyed by frame id. Frames with other ids are echoed, so tests that want a
    // plain echo must keep clear of 96 to 99.
    server_ =
        new test::ReeldevProcess(*dir_,
                                 "[tcp]\nport = 0\n"
                                 "[tcp.on_connect]\nid = 1\nbody = \"welcome\"\n"
                                 "[tcp.rules.99]\naction = \"close\"\n"
                                 "[tcp.rules.98]\naction = \"twice\"\n"
                                 "[tcp.rules.97]\naction = \"reply\"\nreply = { id = 7, subid = 2, body = \"pong\" }\n"
                                 "[tcp.rules.96]\naction = \"split\"\n");
    ASSERT_TRUE(server_->started());
    ASSERT_GT(server_->tcpPort(), 0);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete dir_;
  }
  // A connection past its welcome frame.
  static std::unique_ptr<Connection> Open() {
    auto c = std::make_unique<Connection>(server_->tcpPort());
    Frame welcome;
    // These are EXPECT checks because gtest's fatal assertions need a function that returns void.
    // The welcome frame is read here so that a test does not take it for the answer to its first
    // message.
    EXPECT_TRUE(c->connected());
    EXPECT_TRUE(c->ReadFrame(welcome));
    EXPECT_EQ(welcome, (Frame{1, 0, "welcome"}));
    return c;
  }

  static inline test::TempDir* dir_ = nullptr;
  static inline test::ReeldevProcess* server_ = nullptr;
};

TEST_F(GameServerTest, PrintsItsPort) {
  ASSERT_EQ(server_->lines().size(), 2u);
  EXPECT_EQ(server_->lines()[1], "reeldev: tcp game server on 127.0.0.1:" + std::to_string(server_->tcpPort()));
}

TEST_F(GameServerTest, EchoesFrames) {
  auto c = Open();
  // Covers negative and largest values, an empty body, a body too long for one 4096-byte read, and
  // one that holds a zero byte and the marker value.
  const Frame frames[] = {
      {5, 9, "hello"}, {-1, 0x7FFFFFFF, ""}, {42, -3, std::string(60000, 'x')}, {3, 3, std::string("\0\x03\xff", 3)}};
  for (const auto& f : frames) {
    c->Send(Wire(f));
    Frame back;
    ASSERT_TRUE(c->ReadFrame(back));
    EXPECT_EQ(back, f);
  }
}

TEST_F(GameServerTest, FramesSplitAndJoinedByTheClient) {
  auto c = Open();
  // One frame a byte at a time.
  std::string one = Wire({11, 1, "piecemeal"});
  for (char b : one) {
    c->Send(std::string(1, b));
    // The pause makes it likely that the bytes reach the server in separate reads, so it has to
    // collect a frame from pieces.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Frame back;
  ASSERT_TRUE(c->ReadFrame(back));
  EXPECT_EQ(back, (Frame{11, 1, "piecemeal"}));
  // Two frames in one write.
  c->Send(Wire({12, 0, "a"}) + Wire({13, 0, "b"}));
  ASSERT_TRUE(c->ReadFrame(back));
  EXPECT_EQ(back.id, 12);
  ASSERT_TRUE(c->ReadFrame(back));
  EXPECT_EQ(back.id, 13);
}

TEST_F(GameServerTest, ScriptedMessages) {
  auto c = Open();
  Frame back;
  c->Send(Wire({98, 4, "double"}));
  // Reads the raw bytes of both copies, 2 * (16 + 6) = 44, and compares them with two whole frames
  // laid end to end.
  std::string both = c->Read(2 * Wire({98, 4, "double"}).size());
  EXPECT_EQ(both, Wire({98, 4, "double"}) + Wire({98, 4, "double"}));

  c->Send(Wire({97, 0, "ping"}));
  ASSERT_TRUE(c->ReadFrame(back));
  EXPECT_EQ(back, (Frame{7, 2, "pong"}));

  c->Send(Wire({96, 5, "in two pieces"}));
  // Read goes on until it has all the bytes it asked for, so the two pieces come together as one
  // frame.
  ASSERT_TRUE(c->ReadFrame(back));
  EXPECT_EQ(back, (Frame{96, 5, "in two pieces"}));

  c->Send(Wire({99, 0, "bye"}));
  EXPECT_TRUE(c->Closed());
}

TEST_F(GameServerTest, BadFramesCloseTheConnection) {
  std::string shortHead = Wire({5, 0, ""});
  // Byte 3 is the low byte of the length, which was 16 for an empty body.
  shortHead[3] = 15;  // length below the 16-byte head
  std::string badMarker = Wire({5, 0, "x"});
  badMarker[0] = 4;
  struct Case {
    const char* name;
    std::string bytes;
    bool echoFirst;
    const char* logged;
  } cases[] = {
      {"marker 4", badMarker, false, "bad frame marker 4, closing"},
      {"length 15", shortHead, false, "frame length 15 below 16, closing"},
      {"good frame, then a bad marker", Wire({6, 0, "ok"}) + std::string("\x07\x00", 2), true,
       "bad frame marker 7, closing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto conn = Open();
    conn->Send(c.bytes);
    Frame back;
    // The good frame must be answered before the connection ends. The bad frame after it is just
    // two bytes long, so the server has to reject the marker without waiting for a complete head.
    if (c.echoFirst) {
      ASSERT_TRUE(conn->ReadFrame(back));
      EXPECT_EQ(back.id, 6);
    }
    EXPECT_TRUE(conn->Closed());
  }
  std::string log = server_->log();
  for (const auto& c : cases) EXPECT_NE(log.find(c.logged), std::string::npos) << c.logged;
  // The server goes on serving new connections.
  auto again = Open();
  again->Send(Wire({8, 8, "still here"}));
  Frame back;
  ASSERT_TRUE(again->ReadFrame(back));
  EXPECT_EQ(back.body, "still here");
}

}  // namespace
