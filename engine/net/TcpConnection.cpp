/*
 * Runs a TCP connection as a chain of asynchronous steps. Connect, Write, Read and Close post
 * their work to the I/O thread, so the socket, resolver, outbox and read buffer are worked on
 * there, while the atomic flags can be read from other threads. A connect by name goes through the
 * resolver, one by address goes straight to the socket, and both end in Connected, which must
 * succeed before writes are accepted. Close raises its flag at once and posts the actual closing,
 * so steps that run in between see the flag and report operation_aborted.
 */
#include "engine/net/TcpConnection.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <deque>
#include <utility>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/net/Asio.h"
#include "engine/net/IoThread.h"

namespace engine {

namespace {

// SO_SNDTIMEO / SO_RCVTIMEO as an asio socket option.
template <int Name>
class TimeoutOption {
 public:
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500 * 1000 = 500000
  // us.
  explicit TimeoutOption(int millis) : tv_{millis / 1000, (millis % 1000) * 1000} {}
  // asio takes as a socket option any type with level, name, data and size; they supply the
  // arguments for setsockopt.
  template <class P>
  int level(const P&) const {
    return SOL_SOCKET;
  }
  template <class P>
  int name(const P&) const {
    return Name;
  }
  template <class P>
  const void* data(const P&) const {
    return &tv_;
  }
  template <class P>
  size_t size(const P&) const {
    return sizeof(tv_);
  }

 private:
  timeval tv_;
};

}  // namespace

struct TcpConnection::Impl {
  Impl() : socket(IoThread::Context()), resolver(IoThread::Context()) {}
  asio::ip::tcp::socket socket;
  asio::ip::tcp::resolver resolver;
  struct Pending {
    std::string bytes;
    WriteHandler handler;
  };
  // A running write points into the front entry's bytes. Appending to a deque does not move
  // existing elements, so new entries may join while that write is under way.
  std::deque<Pending> outbox;  // front is being written
  // True from the start of a write until the outbox is drained or a write fails; it keeps a second
  // write chain from starting.
  bool writing = false;
  std::vector<uint8_t> readBuffer;
};

TcpConnection::TcpConnection() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
TcpConnection::~TcpConnection() = default;

// The constructor is private, so make_shared cannot reach it. The object must be owned by a
// shared_ptr because the operations call shared_from_this.
std::shared_ptr<TcpConnection> TcpConnection::Create() { return std::shared_ptr<TcpConnection>(new TcpConnection()); }

namespace {
// Raised on the thread that calls Connect and lowered on the I/O thread, hence atomic.
std::atomic<int> g_connecting{0};

// Counts the connect from its start until its handler has run.
TcpConnection::ConnectHandler Counted(TcpConnection::ConnectHandler handler) {
  ++g_connecting;
  return [handler = std::move(handler)](const std::error_code& ec) {
    // The count drops after the call, so a handler that asks ConnectsInFlight still finds its own
    // connect included.
    handler(ec);
    --g_connecting;
  };
}
}  // namespace

int TcpConnection::ConnectsInFlight() { return g_connecting.load(); }

bool TcpConnection::IsAborted(const std::error_code& ec) { return ec == asio::error::operation_aborted; }

void TcpConnection::Connect(const std::string& host, uint16_t port, ConnectHandler handler) {
  handler = Counted(std::move(handler));
  asio::post(IoThread::Context(), [self = shared_from_this(), host, port, handler = std::move(handler)]() mutable {
    if (self->closed_) return handler(asio::error::operation_aborted);
    self->impl_->resolver.async_resolve(
        host, std::to_string(port),
        [self, handler = std::move(handler)](const std::error_code& ec,
                                             asio::ip::tcp::resolver::results_type results) mutable {
          // Close may have come while the resolver was working; the flag then wins over the
          // resolver's own result.
          if (ec || self->closed_) return handler(self->closed_ ? asio::error::operation_aborted : ec);
          asio::async_connect(
              self->impl_->socket, results,
              [self, handler = std::move(handler)](const std::error_code& ec2, const asio::ip::tcp::endpoint&) {
                self->Connected(ec2, handler);
              });
        });
  });
}

void TcpConnection::Connect(const std::array<uint8_t, 4>& ipv4, uint16_t port, ConnectHandler handler) {
  handler = Counted(std::move(handler));
  asio::ip::tcp::endpoint endpoint(
      asio::ip::make_address_v4(asio::ip::address_v4::bytes_type{ipv4[0], ipv4[1], ipv4[2], ipv4[3]}), port);
  asio::post(IoThread::Context(), [self = shared_from_this(), endpoint, handler = std::move(handler)]() mutable {
    if (self->closed_) return handler(asio::error::operation_aborted);
    self->impl_->socket.async_connect(
        endpoint, [self, handler = std::move(handler)](const std::error_code& ec) { self->Connected(ec, handler); });
  });
}

// Last step of both kinds of connect. A connect that succeeded but was closed meanwhile is still
// reported as aborted.
void TcpConnection::Connected(const std::error_code& ec, const ConnectHandler& handler) {
  if (closed_) return handler(asio::error::operation_aborted);
  if (ec) return handler(ec);
  auto& s = impl_->socket;
  std::error_code opt;
  s.set_option(asio::ip::tcp::no_delay(true), opt);
  // Each option is tried only if the one before it was set. A failure is logged and the connection
  // goes on without the rest.
  if (!opt) s.set_option(TimeoutOption<SO_SNDTIMEO>(kTimeoutMillis), opt);
  if (!opt) s.set_option(TimeoutOption<SO_RCVTIMEO>(kTimeoutMillis), opt);
  if (opt) Debug::LogWarning("TcpConnection->socket options: " + opt.message());
  // Set before the handler runs, so the handler already sees connected() as true and can write.
  connected_ = true;
  handler(ec);
}

void TcpConnection::Write(std::string bytes, WriteHandler handler) {
  asio::post(IoThread::Context(),
             [self = shared_from_this(), bytes = std::move(bytes), handler = std::move(handler)]() mutable {
               // Bytes are not kept for a later connect: before Connected has succeeded, or after
               // a failure or close, they are dropped and the handler, if there is one, gets the
               // error.
               if (!self->connected_) {
                 if (handler) handler(self->closed_ ? asio::error::operation_aborted : asio::error::not_connected);
                 return;
               }
               self->impl_->outbox.push_back({std::move(bytes), std::move(handler)});
               if (!self->impl_->writing) self->WriteNext();
             });
}

// Keeps one async_write in flight. Such a write may take several partial sends, and two at once
// could mix their bytes in the stream.
void TcpConnection::WriteNext() {
  auto& box = impl_->outbox;
  if (box.empty()) {
    impl_->writing = false;
    return;
  }
  impl_->writing = true;
  asio::async_write(impl_->socket, asio::buffer(box.front().bytes),
                    [self = shared_from_this()](const std::error_code& ec, size_t) {
                      auto& box = self->impl_->outbox;
                      if (box.empty()) return;  // cleared by a failure below
                      // The entry leaves the queue before its handler runs, so the queue holds
                      // only unsent buffers by then.
                      Impl::Pending done = std::move(box.front());
                      box.pop_front();
                      if (ec) {
                        // The stream is broken: nothing after this buffer can go out in order.
                        self->connected_ = false;
                        std::deque<Impl::Pending> failed;
                        // The queue is emptied and the state reset before any handler runs. If A
                        // fails with B and C waiting, the handlers of A, B and C get the same
                        // error in that order.
                        failed.swap(box);
                        self->impl_->writing = false;
                        if (done.handler) done.handler(ec);
                        for (auto& p : failed)
                          if (p.handler) p.handler(ec);
                        return;
                      }
                      if (done.handler) done.handler(ec);
                      self->WriteNext();
                    });
}

void TcpConnection::Read(size_t maxBytes, ReadHandler handler) {
  asio::post(IoThread::Context(), [self = shared_from_this(), maxBytes, handler = std::move(handler)]() mutable {
    if (self->closed_) return handler(asio::error::operation_aborted, nullptr, 0);
    auto& buf = self->impl_->readBuffer;
    // The buffer is reused between reads. A resize may move its memory, which is why a second read
    // must not start while one is pending.
    if (buf.size() != maxBytes) buf.resize(maxBytes);
    self->impl_->socket.async_read_some(asio::buffer(buf),
                                        [self, handler = std::move(handler)](const std::error_code& ec, size_t n) {
                                          if (self->closed_) return handler(asio::error::operation_aborted, nullptr, 0);
                                          if (ec == asio::error::eof) {
                                            // The end of the stream also clears connected_, so
                                            // later writes are refused.
                                            self->connected_ = false;
                                            return handler({}, nullptr, 0);
                                          }
                                          if (ec) {
                                            self->connected_ = false;
                                            return handler(ec, nullptr, 0);
                                          }
                                          handler(ec, self->impl_->readBuffer.data(), n);
                                        });
  });
}

void TcpConnection::Close() {
  // The exchange lets just one caller through, even when several threads close at the same time.
  if (closed_.exchange(true)) return;
  connected_ = false;
  asio::post(IoThread::Context(), [self = shared_from_this()] {
    // Errors are ignored because the socket may never have been connected, and shutdown then
    // fails.
    std::error_code ignored;
    self->impl_->resolver.cancel();
    self->impl_->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    self->impl_->socket.close(ignored);
  });
}

}  // namespace engine
