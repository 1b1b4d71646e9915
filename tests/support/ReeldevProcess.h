#pragma once
// Runs the built reeldev binary for a test: writes its config file, starts it with --port 0,
// reads the ports from its first stdout lines and stops it again. Its log goes to a file.
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace test {

class ReeldevProcess {
 public:
  // config: the TOML text (relative paths are taken from dir); extra: more flags.
  ReeldevProcess(const TempDir& dir, const std::string& config, std::vector<std::string> extra = {});
  ~ReeldevProcess();
  ReeldevProcess(const ReeldevProcess&) = delete;
  ReeldevProcess& operator=(const ReeldevProcess&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  int tcpPort() const { return tcpPort_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // Everything it logged so far.
  std::string log() const;
  // The payment public key (XML) reeldev logs at start; empty until the whole line is there.
  std::string paymentPublicKeyXml() const;
  // The stdout lines read while starting.
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::string logPath_;
  pid_t pid_ = -1;
  int out_ = -1;
  std::vector<std::string> lines_;
  int port_ = -1;
  int tcpPort_ = -1;
};

// One HTTP exchange over a plain socket: the request is sent byte for byte (no normalising of
// the path), the answer read until the server closes.
struct RawAnswer {
  int status = 0;
  std::string headers;
  std::string body;
};
RawAnswer RawGet(int port, const std::string& target);

// Runs reeldev with these arguments to its end; the exit code.
int RunReeldev(const std::string& args);

}  // namespace test
