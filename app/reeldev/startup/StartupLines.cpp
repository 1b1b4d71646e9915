/*
 * Reads back what the server prints at start: lines from a pipe, the port in them, and the key in
 * the log text.
 */
#include "app/reeldev/startup/StartupLines.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace reeldev {

int PortOf(const std::string& line, const char* head) {
  if (line.rfind(head, 0) != 0) return -1;
  auto colon = line.rfind(':');
  return colon == std::string::npos ? -1 : std::atoi(line.c_str() + colon + 1);
}

// Later matches replace earlier ones. A key counts only if its closing tag is on the same line, so
// one still being written is passed over.
std::string PaymentPublicKeyXml(const std::string& logText) {
  const std::string mark = kPublicKeyMark;
  const std::string tail = "</RSAKeyValue>";
  std::string found;
  for (auto at = logText.find(mark); at != std::string::npos; at = logText.find(mark, at + 1)) {
    const auto begin = at + mark.size();
    const auto lineEnd = logText.find('\n', begin);
    const auto end = logText.find(tail, begin);
    if (end != std::string::npos && (lineEnd == std::string::npos || end < lineEnd))
      found = logText.substr(begin, end + tail.size() - begin);
  }
  return found;
}

bool StartupLines::Next(std::string& line, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Lines already buffered are handed out before the deadline is looked at, so one read can
    // serve several calls even with a timeout of 0.
    auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    // The wait is recomputed each round, so output arriving in small pieces cannot stretch the
    // total time.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[512];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace reeldev
