/*
 * Accepts TCP connections and answers their frames by scripted rules. Bind must succeed before
 * Start, which runs AcceptLoop on its own thread; that loop hands each socket to a detached Serve
 * thread. Serve feeds received bytes to a GameFrameReader and passes whole frames to Handle, whose
 * result decides whether the connection stays open. The mutex guards stopping_ and the open_ map,
 * and Stop uses that map to wake the connection threads and to wait until they have gone.
 */
#include "app/reeldev/GameServer.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/base/Debug.h"

namespace {

std::string Tag(int connection) { return "GameServer->#" + std::to_string(connection) + " "; }

}  // namespace

GameServer::~GameServer() { Stop(); }

int GameServer::Bind(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0) {
    engine::Debug::LogError("GameServer->cannot resolve " + host + ": " + gai_strerror(rc));
    return -1;
  }
  int fd = -1;
  // Tries the resolved addresses in order and keeps the first socket that both binds and listens;
  // a failed one is closed and fd reset to -1, which keeps the loop going.
  for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 16) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    engine::Debug::LogError("GameServer->cannot listen on " + host + ":" + service + ": " + std::strerror(errno));
    return -1;
  }
  // Asks the socket for its port instead of returning the argument, because with port 0 the system
  // has chosen one.
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  listenFd_ = fd;
  if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

void GameServer::Start() {
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void GameServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    // shutdown wakes the threads blocked in accept4 and recv while the descriptors stay allocated.
    // Closing here instead would let the numbers be reused while those threads still use them.
    if (listenFd_ >= 0) shutdown(listenFd_, SHUT_RDWR);
    for (auto& [n, fd] : open_) shutdown(fd, SHUT_RDWR);
  }
  if (acceptThread_.joinable()) acceptThread_.join();
  // The accept thread is joined first, so open_ can no longer grow; then the wait ends when the
  // last Serve has erased its entry. The listener is closed last, when nobody accepts on it.
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return open_.empty(); });
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = -1;
}

void GameServer::AcceptLoop() {
  while (true) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // A signal or a client that gave up before being accepted concerns one call only; other
      // errors end the loop, and are logged unless Stop caused them.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      std::lock_guard lock(mutex_);
      if (!stopping_) engine::Debug::LogError(std::string("GameServer->accept failed: ") + std::strerror(errno));
      return;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    std::lock_guard lock(mutex_);
    // Checked under the same lock that registers the socket: a connection accepted during Stop is
    // either in open_ in time to be shut down there, or closed here.
    if (stopping_) {
      close(fd);
      return;
    }
    int connection = ++nextConnection_;
    open_[connection] = fd;
    std::thread([this, fd, connection] { Serve(fd, connection); }).detach();
  }
}

void GameServer::Serve(int fd, int connection) {
  engine::Debug::Log(Tag(connection) + "connected");
  bool open = true;
  // A welcome that does not fit in a frame becomes an empty string, for which SendAll sends
  // nothing and returns true.
  if (config_.hasWelcome) open = SendAll(fd, config_.welcome.Encode().value_or(""));
  GameFrameReader reader;
  char buf[8192];
  while (open) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      engine::Debug::Log(Tag(connection) +
                         (n == 0 ? "closed by the peer" : std::string("read failed: ") + std::strerror(errno)));
      break;
    }
    reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
    GameFrame frame;
    // One recv may hold several frames or only part of one, so frames are drained until NeedMore.
    // open is tested after Next has run, so a frame taken after Handle returned false is dropped
    // unanswered.
    for (auto r = reader.Next(frame); open; r = reader.Next(frame)) {
      if (r == GameFrameReader::Result::NeedMore) break;
      if (r == GameFrameReader::Result::BadMarker) {
        engine::Debug::LogWarning(Tag(connection) + "bad frame marker " + std::to_string(reader.marker()) +
                                  ", closing");
        open = false;
      } else if (r == GameFrameReader::Result::BadLength) {
        engine::Debug::LogWarning(Tag(connection) + "frame length " + std::to_string(reader.declaredLength()) +
                                  " below 16, closing");
        open = false;
      } else {
        open = Handle(fd, connection, frame);
      }
    }
  }
  // Closing and erasing happen under one lock, so Stop never calls shutdown on a number from open_
  // that is already closed.
  std::lock_guard lock(mutex_);
  close(fd);
  open_.erase(connection);
  idle_.notify_all();
}

bool GameServer::Handle(int fd, int connection, const GameFrame& frame) {
  engine::Debug::Log(Tag(connection) + "frame id " + std::to_string(frame.id) + " subid " +
                     std::to_string(frame.subid) + ", " + std::to_string(frame.body.size()) + " bytes");
  auto rule = config_.rules.find(frame.id);
  // An id without a rule is echoed. Reply is thus reached only with a found rule, which makes the
  // use of rule->second there valid.
  TcpRule::Action action = rule == config_.rules.end() ? TcpRule::Action::Echo : rule->second.action;
  std::string echo = frame.Encode().value_or("");
  switch (action) {
    case TcpRule::Action::Echo: return SendAll(fd, echo);
    case TcpRule::Action::Close:
      engine::Debug::Log(Tag(connection) + "closing on id " + std::to_string(frame.id));
      return false;
    case TcpRule::Action::Twice: return SendAll(fd, echo + echo);
    case TcpRule::Action::Split: {
      // Cuts the echo across two sends so the client has to reassemble it: an empty body gives 16
      // bytes, sent as 8 and 8, which splits the head itself. TCP_NODELAY and the pause keep the
      // halves from being merged on sending.
      size_t half = echo.size() / 2;
      if (!SendAll(fd, std::string_view(echo).substr(0, half))) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return SendAll(fd, std::string_view(echo).substr(half));
    }
    case TcpRule::Action::Reply: return SendAll(fd, rule->second.reply.Encode().value_or(""));
    case TcpRule::Action::Silent: return true;
  }
  return true;
}

bool GameServer::SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would by
    // default end the process. send may take only part of the bytes, hence the loop.
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}
