/*
 * Runs one named connection from connect to close, sharing a session between the calling side and
 * the connection's completion handlers. A connect installs a new connection in the session; its
 * completion starts the first read, and each good read queues its frames on NetworkManager before
 * asking for the next. Failures end in one disconnect step that drops the connection and the
 * receive buffer and, for a registered client, queues an event. Handlers carry the connection they
 * were started for and compare it with the session's current one under the stream lock, so
 * replacing or clearing that pointer is what cancels them.
 */
#include "net/SocketClient.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/net/TcpConnection.h"
#include "net/NetworkManager.h"
#include "net/SocketFrame.h"

using engine::Debug;
using engine::TcpConnection;

namespace {

// Gathers a read's whole frames for one message event.
class EventSink : public FrameBatcher {
 public:
  void OnDirty(uint8_t b0, uint8_t b1) override {
    Debug::LogError("脏数据" + std::to_string(b0) + "  " + std::to_string(b1));
  }
};

// A value of 0 or below gives the default, so a setting of -1 cannot become a huge size_t that
// switches the limit off.
size_t SettingOrDefault(const char* key, int64_t def) {
  int64_t v = engine::Settings::GetInt(key, def);
  return static_cast<size_t>(v > 0 ? v : def);
}

}  // namespace

// Methods ending in Locked expect the caller to hold the stream mutex, which is not recursive, so
// they must not take it again.
struct SocketClient::Session : std::enable_shared_from_this<Session> {
  std::mutex stream;  // lock order: stream, then NetworkManager::flag
  std::string name;
  std::shared_ptr<TcpConnection> client;
  std::optional<SocketFrameParser> memStream;  // receive buffer and its reader
  // Atomic because SetRegistered writes it without the stream lock while DisconnectLocked reads
  // it.
  std::atomic<bool> registered{false};
  // Shared with each queued batch, so batches can still settle their counts after the session is
  // gone. A reconnect keeps the same meter: messages left over from the earlier connection count
  // against the limits of the next.
  std::shared_ptr<InboxMeter> meter = std::make_shared<InboxMeter>();
  size_t maxMessages = SocketClient::kDefaultMaxQueuedMessages;
  size_t maxBytes = SocketClient::kDefaultMaxQueuedBytes;
  // Queues the frames of a read; false (the connection closed) when they would pass a limit.
  bool QueueLocked(EventSink& sink);

  using Start = std::function<void(TcpConnection&, uint16_t, TcpConnection::ConnectHandler)>;
  void BeginConnect(int32_t port, const Start& start);
  void OnConnect(const std::shared_ptr<TcpConnection>& conn, const std::error_code& ec);
  void StartReadLocked(const std::shared_ptr<TcpConnection>& conn);
  void OnRead(const std::shared_ptr<TcpConnection>& conn, const std::error_code& ec, const uint8_t* data, size_t size);
  void DisconnectLocked(int32_t code, const std::string& message);
};

// Takes the old connection out under the lock and closes it outside, then installs the new one and
// lets start launch the connect. Failures thrown on the way are logged here and queue no event.
void SocketClient::Session::BeginConnect(int32_t port, const Start& start) {
  std::shared_ptr<TcpConnection> old;
  std::shared_ptr<TcpConnection> conn;
  {
    std::lock_guard lock(stream);
    old = std::move(client);
  }
  if (old) old->Close();
  try {
    // By now the previous connection is already gone, so a bad port such as 70000 leaves the
    // client unconnected. conn is still null then, and the catch block has nothing to undo.
    if (port < 0 || port > 65535) throw std::out_of_range("port " + std::to_string(port) + " is outside 0..65535");
    conn = TcpConnection::Create();
    {
      std::lock_guard lock(stream);
      // Must be set before start runs, because OnConnect ignores a connection that is not the
      // session's current one.
      client = conn;
      maxMessages = SettingOrDefault("net.socket_max_queued_messages", SocketClient::kDefaultMaxQueuedMessages);
      maxBytes = SettingOrDefault("net.socket_max_queued_bytes", SocketClient::kDefaultMaxQueuedBytes);
      memStream.emplace();  // bytes of an earlier connection never prefix this one
    }
    start(*conn, static_cast<uint16_t>(port),
          [self = shared_from_this(), conn](const std::error_code& ec) { self->OnConnect(conn, ec); });
  } catch (const std::exception& e) {
    if (conn) {
      {
        std::lock_guard lock(stream);
        // Clears only its own connection; one installed in the meantime stays.
        if (client == conn) client.reset();
      }
      conn->Close();
    }
    Debug::LogError(e.what());
  }
}

void SocketClient::Session::OnConnect(const std::shared_ptr<TcpConnection>& conn, const std::error_code& ec) {
  std::lock_guard lock(stream);
  if (client != conn) return;  // closed or replaced meanwhile
  if (ec) {
    DisconnectLocked(SocketClient::Exception, "链接失败");
    return;
  }
  Debug::LogWarning("连接上服务器" + name);
  // OnRead needs the stream lock held here, so no message of this connection can be queued ahead
  // of the Connect event below.
  StartReadLocked(conn);
  NetworkManager::AddEvent(name, SocketClient::Connect, nullptr);
}

// One read is outstanding at a time: OnRead asks for the next only after the last one's bytes were
// parsed and queued, which keeps the frames in order.
void SocketClient::Session::StartReadLocked(const std::shared_ptr<TcpConnection>& conn) {
  conn->Read(SocketClient::MAX_READ,
             [self = shared_from_this(), conn](const std::error_code& ec, const uint8_t* data, size_t size) {
               self->OnRead(conn, ec, data, size);
             });
}

void SocketClient::Session::OnRead(const std::shared_ptr<TcpConnection>& conn, const std::error_code& ec,
                                   const uint8_t* data, size_t size) {
  std::lock_guard lock(stream);
  if (client != conn) return;
  try {
    if (ec) {
      DisconnectLocked(SocketClient::Exception, ec.message());
      return;
    }
    if (size < 1) {
      DisconnectLocked(SocketClient::Disconnect, "bytesRead < 1");
      return;
    }
    if (!memStream) memStream.emplace();
    EventSink sink;
    SocketFrameParser::Result r = memStream->Feed(data, size, sink);
    // Queued before the parse result is checked, so whole frames that came ahead of a bad length
    // reach the scripts before the Exception event.
    if (!QueueLocked(sink)) return;
    if (!r.ok()) {
      std::string why = r.status == SocketFrameParser::Status::BadLength
                            ? "SocketClient->" + name + " out of step: frame length " + std::to_string(r.value) +
                                  " is below the header size " + std::to_string(SocketFrame::kHeaderSize)
                            : "SocketClient->" + name + " out of step: " + std::to_string(r.value) +
                                  " bytes received without a frame";
      Debug::LogError(why);
      DisconnectLocked(SocketClient::Exception, why);
      return;
    }
    StartReadLocked(conn);
  } catch (const std::exception& e) { DisconnectLocked(SocketClient::Exception, e.what()); }
}

// Accepts or drops a read's batch as a whole. With a limit of 10000 and 9990 messages waiting, a
// batch of 10 still passes, while one of 11 closes the connection and none of its messages are
// queued.
bool SocketClient::Session::QueueLocked(EventSink& sink) {
  std::shared_ptr<FrameBatch> batch = sink.Take();
  if (!batch) return true;
  size_t messages = meter->messages.load() + batch->count;
  size_t bytes = meter->bytes.load() + batch->bytes.size();
  if (messages > maxMessages || bytes > maxBytes) {
    // A peer sending faster than the scripts take messages in: stop before memory runs out.
    DisconnectLocked(SocketClient::Exception, "SocketClient->" + name + " floods: more than " +
                                                  std::to_string(maxMessages) + " messages or " +
                                                  std::to_string(maxBytes) + " bytes wait for delivery");
    return false;
  }
  // Charged before AddFrames, since the batch may be delivered, or written off when no manager
  // exists, as soon as it is handed over; the count would otherwise be taken back before it was
  // added.
  meter->messages += batch->count;
  meter->bytes += batch->bytes.size();
  batch->meter = meter;
  NetworkManager::AddFrames(name, std::move(batch));
  return true;
}

// Moving client out first makes later completions of this connection fail their comparison. It
// also works with no connection at all, so a write while disconnected still reports its code.
void SocketClient::Session::DisconnectLocked(int32_t code, const std::string& message) {
  std::shared_ptr<TcpConnection> conn = std::move(client);
  memStream.reset();
  if (conn) conn->Close();
  if (registered) NetworkManager::AddEvent(name, code, nullptr);
  Debug::LogWarning("断开链接：" + message + " Distype:>" + std::to_string(code) + "=====" + name);
}

namespace {
std::atomic<size_t> g_liveClients{0};
}  // namespace

// The session is a separate shared object because pending handlers may outlast the client.
SocketClient::SocketClient() : session_(std::make_shared<Session>()) { g_liveClients.fetch_add(1); }

SocketClient::~SocketClient() {
  Close();
  g_liveClients.fetch_sub(1);
}

size_t SocketClient::liveCount() { return g_liveClients.load(); }

void SocketClient::OnRegister() {
  std::lock_guard lock(session_->stream);
  session_->name = socketName;
  session_->memStream.emplace();
}

void SocketClient::ConnectServer(const std::string& host, int32_t port) {
  Debug::LogWarning("连接服务器" + socketName + ":" + host + "  " + std::to_string(port));
  {
    std::lock_guard lock(session_->stream);
    session_->name = socketName;
  }
  // Capturing host by reference is enough because BeginConnect calls start before it returns.
  session_->BeginConnect(port, [&host](TcpConnection& c, uint16_t p, TcpConnection::ConnectHandler h) {
    c.Connect(host, p, std::move(h));
  });
}

// The lowest byte comes first: 16777343 (0x0100007F) gives 127.0.0.1. A value outside 32 bits is
// printed as the plain number, so the log shows what was passed.
std::string SocketClient::AddressText(int64_t address) {
  if (address < 0 || address > 0xFFFFFFFFLL) return std::to_string(address);
  auto a = static_cast<uint32_t>(address);
  return std::to_string(a & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) + "." + std::to_string((a >> 16) & 0xFF) +
         "." + std::to_string(a >> 24);
}

void SocketClient::ConnectServerIPAddress(int64_t address, int32_t port) {
  Debug::LogWarning("连接服务器" + socketName + ":" + AddressText(address) + "  " + std::to_string(port));
  {
    std::lock_guard lock(session_->stream);
    session_->name = socketName;
  }
  session_->BeginConnect(port, [address](TcpConnection& c, uint16_t p, TcpConnection::ConnectHandler h) {
    // Thrown inside start, so BeginConnect catches it, removes the new connection and logs the
    // text.
    if (address < 0 || address > 0xFFFFFFFFLL)
      throw std::out_of_range("IPv4 address " + std::to_string(address) + " is outside 0..4294967295");
    auto a = static_cast<uint32_t>(address);
    std::array<uint8_t, 4> octets{static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(a >> 16),
                                  static_cast<uint8_t>(a >> 24)};
    c.Connect(octets, p, std::move(h));
  });
}

void SocketClient::WriteMessage(int32_t id, int32_t subid, const std::string& bytes) {
  // Encoded before the lock is taken; a body that is too large leaves the connection as it was and
  // queues no event.
  std::optional<std::string> frame = SocketFrame::Encode(id, subid, bytes);
  if (!frame) {
    Debug::LogError("SocketClient->WriteMessage " + socketName + ": a message of " + std::to_string(bytes.size()) +
                    " bytes does not fit a frame (at most " + std::to_string(SocketFrame::kMaxBody) + ")");
    return;
  }
  Session& s = *session_;
  std::lock_guard lock(s.stream);
  s.name = socketName;
  if (s.client && s.client->connected()) {
    // A failed write is only logged here; the connection stays in place and no event is queued.
    s.client->Write(std::move(*frame), [self = session_, conn = s.client](const std::error_code& ec) {
      if (!ec) return;
      {
        std::lock_guard lock(self->stream);
        if (self->client != conn) return;  // closed by the host meanwhile
      }
      Debug::LogError("OnWrite--->>>" + ec.message());
    });
    return;
  }
  Debug::LogError("client.connected----->>false");
  s.DisconnectLocked(Exception, "已断线");
}

// Clearing client under the lock turns pending completions into no-ops before the connection
// itself is closed outside it. A second call finds no connection and returns.
void SocketClient::Close() {
  std::shared_ptr<TcpConnection> conn;
  {
    std::lock_guard lock(session_->stream);
    conn = std::move(session_->client);
    session_->memStream.reset();
  }
  if (!conn) return;
  try {
    conn->Close();
  } catch (const std::exception& e) { Debug::LogError(e.what()); }
}

bool SocketClient::connected() const {
  std::lock_guard lock(session_->stream);
  return session_->client && session_->client->connected();
}

bool SocketClient::hasReceiveBuffer() const {
  std::lock_guard lock(session_->stream);
  return session_->memStream.has_value();
}

size_t SocketClient::bufferedBytes() const {
  std::lock_guard lock(session_->stream);
  return session_->memStream ? session_->memStream->buffered() : 0;
}

size_t SocketClient::queuedMessages() const { return session_->meter->messages.load(); }

void SocketClient::SetRegistered(bool registered) { session_->registered = registered; }

std::shared_ptr<BinaryReader> SocketClient::MessageReader(std::string_view bytes) {
  // A count of 1 means only this client holds the reader, so it can be refilled. A higher count
  // means a callback kept it, and assigning would overwrite the message it still reads.
  if (!reader_ || reader_.use_count() > 1) reader_ = std::make_shared<BinaryReader>();
  reader_->Assign(bytes);
  return reader_;
}
