#include "DevServerLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/reeldev/startup/StartupLines.h"
#include "engine/base/Debug.h"

extern char** environ;

DevServerLauncher::~DevServerLauncher() { Stop(); }

std::string DevServerLauncher::DefaultBinary() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "reeldev";
  return (self.parent_path() / "reeldev").string();
}

bool DevServerLauncher::Start(const std::string& binary, const std::string& config, const std::string& logPath) {
  Stop();
  int fds[2];
  if (pipe(fds) != 0) {
    engine::Debug::LogError("reelhost->cannot start reeldev: no pipe");
    return false;
  }
  std::vector<std::string> args = {binary, "--config", config, "--port", "0"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  out_ = fds[0];
  if (rc != 0) {
    pid_ = -1;
    engine::Debug::LogError("reelhost->cannot start reeldev " + binary);
    Stop();
    return false;
  }
  std::string line;
  reeldev::StartupLines output(out_);
  while (output.Next(line, 20000)) {
    lines_.push_back(line);
    port_ = reeldev::PortOf(line, reeldev::kListeningLine);
    if (port_ > 0) break;
  }
  if (port_ <= 0) {
    engine::Debug::LogError("reelhost->reeldev did not start (" + binary + ")");
    Stop();
    return false;
  }
  engine::Debug::Log("reelhost->reeldev started on " + url() + ", its log in " + logPath);
  return true;
}

void DevServerLauncher::Stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  if (out_ >= 0) close(out_);
  out_ = -1;
  port_ = -1;
}
