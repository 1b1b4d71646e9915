/*
 * Starts reeldev as a child process and talks to it from outside. The constructor writes the
 * config, spawns the binary with stdout on a pipe and stderr in a log file, then blocks until the
 * port lines have arrived; the destructor ends the child and waits for it. When a step fails the
 * ports stay at -1, so a test has to check started() first.
 */
#include "support/ReeldevProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "app/reeldev/startup/StartupLines.h"

extern char** environ;

namespace test {
namespace {

const std::string kBinary = std::string(REEL_BINARY_DIR) + "/app/reeldev";

}  // namespace

ReeldevProcess::ReeldevProcess(const TempDir& dir, const std::string& config, std::vector<std::string> extra) {
  std::string configPath = dir / "dev.toml";
  WriteAll(configPath, config);
  logPath_ = dir / "reeldev.log";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  std::vector<std::string> args = {kBinary, "--config", configPath, "--port", "0"};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must not change between here and the
  // spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // reeldev keeps its development keys under XDG_DATA_HOME: give it the test's folder.
  std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "xdg")};
  // Leaves out an inherited value, so that the child sees just the one set above; 14 is the length
  // of the compared prefix.
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int rc = posix_spawn(&pid_, kBinary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its copy of the write end: otherwise the pipe would never report end
  // of file when the child exits early.
  close(pipeFds[1]);
  out_ = pipeFds[0];
  if (rc != 0) {
    // Keeps the destructor from signalling a process that was never started.
    pid_ = -1;
    return;
  }
  bool wantTcp = config.find("[tcp]") != std::string::npos;
  for (auto& a : extra) wantTcp = wantTcp || a == "--tcp-port";
  std::string line;
  reeldev::StartupLines output(out_);
  while (output.Next(line, 20000)) {
    lines_.push_back(line);
    if (lines_.size() == 1) port_ = reeldev::PortOf(line, reeldev::kListeningLine);
    else tcpPort_ = reeldev::PortOf(line, reeldev::kTcpServerLine);
    // The first line carries the HTTP port and the second the TCP port, so one line is enough
    // unless TCP was asked for.
    if (!wantTcp || lines_.size() == 2) break;
  }
}

ReeldevProcess::~ReeldevProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waiting reaps the child, and the pipe is closed after that, so it can still write while
    // shutting down.
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (out_ >= 0) close(out_);
}

std::string ReeldevProcess::log() const { return ReadAll(logPath_); }

std::string ReeldevProcess::paymentPublicKeyXml() const { return reeldev::PaymentPublicKeyXml(log()); }

RawAnswer RawGet(int port, const std::string& target) {
  RawAnswer a;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return a;
  }
  // Connection: close makes the server end the connection, which is what ends the read loop below.
  std::string req = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) all.append(buf, static_cast<size_t>(n));
  close(fd);
  auto end = all.find("\r\n\r\n");
  if (all.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return a;
  // The status starts after the 9 characters of the prefix: for "HTTP/1.1 404 Not Found" atoi
  // reads 404 and stops at the space.
  a.status = std::atoi(all.c_str() + 9);
  a.headers = all.substr(0, end);
  a.body = all.substr(end + 4);
  return a;
}

int RunReeldev(const std::string& args) {
  const std::string data = std::string(REEL_BINARY_DIR) + "/reeldev-test-data";
  int status = std::system(("XDG_DATA_HOME=" + data + " " + kBinary + " " + args + " >/dev/null 2>&1").c_str());
  // A child ended by a signal has no exit code and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
