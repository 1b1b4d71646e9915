/*
 * Guards a data folder against use by two processes at once, and warns when it was last used with
 * a different kind of clock. The lock is an flock on a file in the folder, which also holds the
 * owner's pid for the message a second process gets.
 */
#include "DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Debug.h"

namespace fs = std::filesystem;

namespace {
int g_lockFd = -1;  // open for the life of the process; the kernel drops the lock with it
}

// Returns nullopt on success and otherwise the text to show. A second call for the same folder in
// one process is refused as well, because flock treats each open separately.
std::optional<std::string> LockDataFolder(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) return "cannot create the data folder " + dir;
  const std::string path = (fs::path(dir) / "reelhost.lock").string();
  // O_CLOEXEC keeps the descriptor out of programs started later, which could otherwise hold the
  // lock after this process ends.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved at once, since pread and close may change errno.
    int err = errno;
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    close(fd);
    if (err != EWOULDBLOCK) return "cannot lock " + path + ": " + std::strerror(err);
    std::string holder = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    return "the data folder " + dir + " is in use by another runner" + (holder.empty() ? "" : " (pid " + holder + ")") +
           "; give this run its own --data-dir";
  }
  std::string pid = std::to_string(getpid()) + "\n";
  // The pid only serves the message, so failing to write it does not give up the lock.
  if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
    engine::Debug::LogWarning("reelhost->cannot write the runner's pid into " + path);
  if (g_lockFd >= 0) close(g_lockFd);
  g_lockFd = fd;
  return std::nullopt;
}

void NoteClockKind(const std::string& dir, bool stepped) {
  const fs::path path = fs::path(dir) / "clock.txt";
  const std::string now = stepped ? "stepped" : "real";
  std::string last;
  if (std::ifstream in(path); in) std::getline(in, last);
  // A folder without a recorded clock has nothing to compare, so its first run gives no warning.
  if (!last.empty() && last != now) {
    engine::Debug::LogWarning(
        "reelhost->the data folder " + dir + " was last used on the " + last + " clock and this run uses the " + now +
        " clock: times it stored (days, countdowns, cash-out queues) may lie far from this run's clock");
  }
  // Records the new kind after warning, so the same change is reported once.
  if (last != now) {
    std::ofstream out(path, std::ios::trunc);
    out << now << "\n";
    if (!out) engine::Debug::LogWarning("reelhost->cannot write " + path.string());
  }
}
