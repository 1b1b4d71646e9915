#pragma once
// One named TCP connection of the scripts. It connects by host name or IPv4 address, writes one
// frame per message (net/SocketFrame.h) and turns what it receives into socket events queued on
// NetworkManager (the frames of a read as one event, AddFrames), which the fixed step delivers
// to the scripts' callback, one message at a time through the connection's one reader (a
// callback that keeps a reader keeps it whole: the next message gets a new one). A peer that
// sends faster than the scripts take messages in is cut off once the connection has more than
// its limit waiting.
//
// The I/O thread works on the client's session only: the connection, the receive buffer and the
// name its events carry, under the session's stream lock. Completion handlers hold the session,
// never the client, so the client (and its script callback) is only ever released on the main
// thread. Completions of a connection that was closed or replaced are dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/BinaryReader.h"

class SocketClient {
 public:
  using Callback = std::function<void(int32_t id, std::shared_ptr<BinaryReader> msg)>;

  // Event codes.
  static constexpr int32_t Message = 0;
  static constexpr int32_t Connect = -1;
  static constexpr int32_t Exception = -2;   // connect failed, read failed, write while not connected
  static constexpr int32_t Disconnect = -3;  // the peer closed the connection
  // Size of one read.
  static constexpr int32_t MAX_READ = 8192;
  // Messages and bytes a connection may have waiting for the main thread (settings
  // net.socket_max_queued_messages and net.socket_max_queued_bytes); past either the
  // connection closes with an Exception event.
  static constexpr int64_t kDefaultMaxQueuedMessages = 10000;
  static constexpr int64_t kDefaultMaxQueuedBytes = 16 << 20;

  SocketClient();
  ~SocketClient();
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  std::string socketName;  // registry name, reported with every event
  std::string idType;      // free text for the scripts
  Callback CallBack;

  // An empty receive buffer and its reader.
  void OnRegister();
  // Asynchronous connect; drops any previous connection. Starts with a fresh receive buffer.
  void ConnectServer(const std::string& host, int32_t port);
  // The same for an IPv4 address as an integer, first octet in the lowest byte.
  void ConnectServerIPAddress(int64_t address, int32_t port);
  // One frame; a body over SocketFrame::kMaxBody is refused with an error line.
  void WriteMessage(int32_t id, int32_t subid, const std::string& bytes = {});
  // Closes the connection and the receive buffer; no event follows.
  void Close();

  // The client exists and is connected.
  bool connected() const;
  // A receive buffer exists (after OnRegister or a connect, until Close or a disconnect).
  bool hasReceiveBuffer() const;
  // Received bytes not yet framed.
  size_t bufferedBytes() const;
  // Messages received and not delivered yet.
  size_t queuedMessages() const;

  // Clients alive now, in the registry or not (each may hold a connection).
  static size_t liveCount();

  // The dotted text of an address given as ConnectServerIPAddress takes it.
  static std::string AddressText(int64_t address);

 private:
  friend class NetworkManager;
  struct Session;
  // Whether the registry holds this client: only then do disconnects queue an event.
  void SetRegistered(bool registered);
  // The reader a message is handed out in: one per connection, replaced only when a callback
  // kept the last one.
  std::shared_ptr<BinaryReader> MessageReader(std::string_view bytes);

  std::shared_ptr<Session> session_;
  std::shared_ptr<BinaryReader> reader_;
};
