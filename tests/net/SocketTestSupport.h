#pragma once
// Socket test helpers: a loopback TCP server whose connections are served one at a time by a
// handler on the server's thread, raw frame helpers, and a log capture that the I/O thread may
// write into.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Debug.h"

namespace sockettest {

using namespace std::chrono_literals;

// The frame bytes for id/subid/body, written out by hand (independent of the code under test).
// `length` overrides the length field.
inline std::string RawFrame(int32_t id, int32_t subid, const std::string& body, int length = -1) {
  if (length < 0) length = static_cast<int>(16 + body.size());
  std::string f;
  f += static_cast<char>(3);
  f += static_cast<char>(0);
  f += static_cast<char>(length >> 8);
  f += static_cast<char>(length & 0xFF);
  for (int32_t v : {0, id, subid})
    for (int i = 0; i < 4; ++i) f += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return f + body;
}

// A 7-bit length prefix and the bytes, as binary writers write strings.
inline std::string PrefixedString(const std::string& s) {
  std::string out;
  uint32_t n = static_cast<uint32_t>(s.size());
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
  return out + s;
}

// One accepted connection, blocking calls with time-outs.
class Peer {
 public:
  // `stop` ends every wait early (the server is shutting down).
  explicit Peer(int fd, const std::atomic<bool>* stop = nullptr) : fd_(fd), stop_(stop) {}
  ~Peer() { Close(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Send(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += static_cast<size_t>(n);
    }
    return true;
  }
  // Exactly n bytes, or what came before the peer closed or the time ran out.
  std::string Recv(size_t n, std::chrono::milliseconds timeout = 5000ms) {
    std::string out;
    auto until = std::chrono::steady_clock::now() + timeout;
    while (out.size() < n) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0 || (stop_ != nullptr && *stop_)) break;
      pollfd p{fd_, POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 20)));
      if (ready < 0) break;
      if (ready == 0) continue;
      char buf[65536];
      ssize_t got = ::recv(fd_, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) {
        closedByPeer_ = true;
        break;
      }
      out.append(buf, static_cast<size_t>(got));
    }
    return out;
  }
  // One whole frame as bytes (header included), or nothing.
  std::optional<std::string> RecvFrame(std::chrono::milliseconds timeout = 5000ms) {
    std::string head = Recv(4, timeout);
    if (head.size() < 4) return std::nullopt;
    size_t length = static_cast<uint8_t>(head[2]) << 8 | static_cast<uint8_t>(head[3]);
    if (length < 4) return head;
    std::string rest = Recv(length - 4, timeout);
    if (rest.size() < length - 4) return std::nullopt;
    return head + rest;
  }
  // True once the client has closed its side.
  bool WaitClosed(std::chrono::milliseconds timeout = 5000ms) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!closedByPeer_ && std::chrono::steady_clock::now() < until && !(stop_ != nullptr && *stop_))
      Recv(1 << 20, 50ms);
    return closedByPeer_;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  const std::atomic<bool>* stop_;
  bool closedByPeer_ = false;
};

// Listens on 127.0.0.1, port 0; each accepted connection is handed to the handler on the
// server thread, one after another.
class Server {
 public:
  using Handler = std::function<void(Peer&)>;
  explicit Server(Handler handler) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~Server() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  int served() const { return served_.load(); }
  bool Stopping() const { return stop_.load(); }

  // A port nobody listens on.
  static int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

 private:
  void Loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      Peer peer(c, &stop_);
      if (handler_) handler_(peer);
      ++served_;
    }
  }
  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> served_{0};
  std::thread thread_;
};

// A one-shot signal between the test and the server thread.
class Signal {
 public:
  void Set() {
    std::lock_guard lock(m_);
    set_ = true;
    cv_.notify_all();
  }
  bool Wait(std::chrono::milliseconds timeout = 5000ms) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, timeout, [this] { return set_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool set_ = false;
};

// Every engine log line, from any thread.
class Logs {
 public:
  Logs() {
    handle_ = engine::Debug::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
      std::lock_guard lock(m_);
      lines_.push_back({text, type});
    });
  }
  ~Logs() { engine::Debug::Unsubscribe(handle_); }
  int Count(const std::string& text, std::optional<engine::LogType> type = std::nullopt) const {
    std::lock_guard lock(m_);
    int n = 0;
    for (const auto& [t, k] : lines_)
      if (t.find(text) != std::string::npos && (!type || *type == k)) ++n;
    return n;
  }
  bool Has(const std::string& text, std::optional<engine::LogType> type = std::nullopt) const {
    return Count(text, type) > 0;
  }
  // The exact line, with its type.
  bool HasLine(const std::string& text, engine::LogType type) const {
    std::lock_guard lock(m_);
    for (const auto& [t, k] : lines_)
      if (t == text && k == type) return true;
    return false;
  }
  // For lines of the I/O thread, which may come just after the event they belong to.
  bool WaitLine(const std::string& text, engine::LogType type, std::chrono::milliseconds timeout = 5000ms) const {
    return WaitUntil([&] { return HasLine(text, type); }, timeout);
  }
  bool Wait(const std::string& text, engine::LogType type, std::chrono::milliseconds timeout = 5000ms) const {
    return WaitUntil([&] { return Has(text, type); }, timeout);
  }

 private:
  template <class F>
  static bool WaitUntil(F f, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!f()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  mutable std::mutex m_;
  std::vector<std::pair<std::string, engine::LogType>> lines_;
  int handle_;
};

}  // namespace sockettest
