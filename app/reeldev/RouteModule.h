#pragma once
// One group of endpoints of the development server. Each group lives in its own file and adds
// its routes to the shared HTTP server.
#include <httplib.h>

#include <string>
#include <string_view>

class RouteModule {
 public:
  virtual ~RouteModule() = default;
  virtual void Register(httplib::Server& server) = 0;

  // A route pattern that matches exactly this path (httplib patterns are regular expressions).
  static std::string Exact(std::string_view path);
  // Text fit for one log line: control characters become "?", long texts are cut.
  static std::string Printable(std::string_view text, size_t max = 200);
  static void SendJson(httplib::Response& res, const std::string& json, int status = 200);
};
