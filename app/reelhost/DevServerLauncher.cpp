#include "DevServerLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/reeldev/startup/StartupLines.h"
#include "engine/base/Debug.h"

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
  if (pipe2(fds, O_CLOEXEC) != 0) {
    engine::Debug::LogError("reelhost->cannot start reeldev: no pipe");
    return false;
  }
  int logFd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (logFd < 0) {
    engine::Debug::LogError("reelhost->cannot start reeldev: cannot write " + logPath);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  std::vector<std::string> args = {binary, "--port", "0"};
  if (!config.empty()) args.insert(args.end(), {"--config", config});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Prepared before the fork: the child only makes system calls until exec.
  const pid_t parent = getpid();
  const char* path = binary.c_str();
  pid_t pid = fork();
  if (pid == 0) {
    // The server ends with the runner, however the runner ends (SIGKILL included). The signal
    // follows the forking thread: Start runs on the main thread, which lives as long as the runner.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);  // the runner died before the line above
    dup2(fds[1], STDOUT_FILENO);
    dup2(logFd, STDERR_FILENO);
    execv(path, argv.data());
    _exit(127);
  }
  close(fds[1]);
  close(logFd);
  out_ = fds[0];
  if (pid < 0) {
    engine::Debug::LogError("reelhost->cannot start reeldev " + binary);
    Stop();
    return false;
  }
  pid_ = pid;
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
  engine::Debug::Log("reelhost->reeldev started on " + url() + " (pid " + std::to_string(pid_) + "), its log in " +
                     logPath);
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
