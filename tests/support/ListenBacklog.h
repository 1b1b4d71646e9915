#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace test {

// cpp-httplib listens with a backlog of 5: ten clients connecting at once lose SYNs and wait the
// 1 s retransmission. Widens the backlog of the listening socket on the port (Linux re-reads it).
inline void WidenBacklog(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    int listening = 0;
    socklen_t optLen = sizeof listening;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) continue;
    if (ntohs(a.sin_port) != port) continue;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optLen) == 0 && listening) listen(fd, 256);
  }
}

}  // namespace test
