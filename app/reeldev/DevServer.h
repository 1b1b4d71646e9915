#pragma once
// The HTTP side of reeldev: one cpp-httplib server, the route modules added to it, and a log
// line per request (method, path, status, size; never bodies or query values).
#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "app/reeldev/RouteModule.h"

class DevServer {
 public:
  explicit DevServer(std::string host);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  void Add(std::unique_ptr<RouteModule> module);
  // Binds the listening socket; port 0 picks a free one. The port, or -1.
  int Bind(int port);
  // Serves until Stop; call after Bind.
  void Run();
  void Stop();

 private:
  std::string host_;
  httplib::Server server_;
  std::vector<std::unique_ptr<RouteModule>> modules_;
};
