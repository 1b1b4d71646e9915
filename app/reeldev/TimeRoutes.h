#pragma once
// Time sources: the time endpoint (Unix time as 10 digits of seconds or 13 of milliseconds, by
// configuration or "?unit=ms"/"?unit=s") and a site that answers with a "Date" header. Each has
// its own clock offset.
#include <string>

#include "app/reeldev/RouteModule.h"

struct TimeRoutesConfig {
  std::string timePath = "/api/time";
  bool millis = false;
  double timeOffsetSeconds = 0;
  std::string datePath = "/";
  double dateOffsetSeconds = 0;
};

class TimeRoutes : public RouteModule {
 public:
  explicit TimeRoutes(TimeRoutesConfig config) : config_(std::move(config)) {}
  void Register(httplib::Server& server) override;

 private:
  TimeRoutesConfig config_;
};
