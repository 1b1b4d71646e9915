#pragma once
// What reeldev tells the program that started it, and the one reader of it: the lines it prints
// on its standard output once it listens, and the payment public key it logs at start.
#include <string>

namespace reeldev {

// "reeldev: listening on http://<host>:<port>", always the first line.
inline constexpr const char* kListeningLine = "reeldev: listening on http://";
// "reeldev: tcp game server on <host>:<port>", the second line when the game server is on.
inline constexpr const char* kTcpServerLine = "reeldev: tcp game server on ";
// Logged before the key text: "... (net.api.public_key_xml): <RSAKeyValue>...</RSAKeyValue>".
inline constexpr const char* kPublicKeyMark = "(net.api.public_key_xml): ";

// The port of a start-up line starting with head (after its last ':'), or -1.
int PortOf(const std::string& line, const char* head);

// The last whole payment public key (XML) in reeldev's log text; empty when there is none yet.
std::string PaymentPublicKeyXml(const std::string& logText);

// Reads the lines of reeldev's standard output from a pipe, each read bounded in time.
class StartupLines {
 public:
  explicit StartupLines(int fd) : fd_(fd) {}
  // The next line (without its '\n'); false on time-out, end of output or a read error.
  bool Next(std::string& line, int timeoutMs);

 private:
  int fd_;
  std::string pending_;
};

}  // namespace reeldev
