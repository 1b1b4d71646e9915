#pragma once
// Starts the local development server (reeldev) beside the runner when the settings ask for it
// (reeldev.start = true), so that `make run` can talk to real payment and time routes.
#include <sys/types.h>

#include <string>
#include <vector>

class DevServerLauncher {
 public:
  ~DevServerLauncher();
  // Starts reeldev with this config on a free port, its log in logPath; false (logged) when it
  // cannot.
  bool Start(const std::string& binary, const std::string& config, const std::string& logPath);
  void Stop();
  bool running() const { return pid_ > 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The lines reeldev printed on its standard output while starting.
  const std::vector<std::string>& lines() const { return lines_; }

  // The reeldev binary beside this runner's executable.
  static std::string DefaultBinary();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = -1;
  std::vector<std::string> lines_;
};
