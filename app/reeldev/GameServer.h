#pragma once
// The TCP game server: echoes every frame back, runs the scripted messages of the configuration
// (a welcome frame on connect, per-id actions) and closes a connection on a frame with a bad
// marker or a length below the head. Plain POSIX sockets, one thread per connection.
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "app/reeldev/DevConfig.h"

class GameServer {
 public:
  explicit GameServer(TcpConfig config) : config_(std::move(config)) {}
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds and listens; port 0 picks a free one. The port, or -1 (logged).
  int Bind(const std::string& host, int port);
  void Start();
  // Closes the listener and every connection, and waits for their threads.
  void Stop();

 private:
  void AcceptLoop();
  void Serve(int fd, int connection);
  // False when the connection should close.
  bool Handle(int fd, int connection, const GameFrame& frame);
  static bool SendAll(int fd, std::string_view bytes);

  TcpConfig config_;
  int listenFd_ = -1;
  std::thread acceptThread_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::map<int, int> open_;  // connection number -> socket
  int nextConnection_ = 0;
  bool stopping_ = false;
};
