#pragma once
// One TCP client connection on the I/O thread (IoThread). Connects by host name or IPv4
// address, sends without coalescing (no-delay), writes whole buffers in order, reads into its own
// buffer, closes. Every operation may be called from any thread; it is carried out on the I/O
// thread, and every completion handler runs there. Pending operations hold the connection, so
// dropping the last outside reference never frees it under a running operation.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace engine {

class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
 public:
  using ConnectHandler = std::function<void(const std::error_code& ec)>;
  // Peer closed: no error and size 0. `data` is valid during the call only.
  using ReadHandler = std::function<void(const std::error_code& ec, const uint8_t* data, size_t size)>;
  using WriteHandler = std::function<void(const std::error_code& ec)>;

  // Send and receive time-outs of the socket (SO_SNDTIMEO / SO_RCVTIMEO).
  static constexpr int kTimeoutMillis = 1000;

  static std::shared_ptr<TcpConnection> Create();
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // Resolves the host (name or address text) and tries each address in turn.
  void Connect(const std::string& host, uint16_t port, ConnectHandler handler);
  // Octets in address order: {127, 0, 0, 1}.
  void Connect(const std::array<uint8_t, 4>& ipv4, uint16_t port, ConnectHandler handler);
  // Queues the bytes; buffers go out whole, one after another, in call order.
  void Write(std::string bytes, WriteHandler handler);
  // One read of up to maxBytes (one read at a time).
  void Read(size_t maxBytes, ReadHandler handler);
  // Closes the socket; pending operations complete with operation_aborted. Idempotent.
  void Close();

  // Connects started whose handler has not run yet, over every connection of the process.
  static int ConnectsInFlight();
  // Connected and neither closed nor failed since.
  bool connected() const { return connected_.load(); }
  bool closed() const { return closed_.load(); }

  // The error code operations of a closed connection complete with.
  static bool IsAborted(const std::error_code& ec);

 private:
  struct Impl;
  TcpConnection();
  void Connected(const std::error_code& ec, const ConnectHandler& handler);
  void WriteNext();

  std::unique_ptr<Impl> impl_;
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace engine
