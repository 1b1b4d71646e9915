#pragma once
// The event-report endpoint (raw JSON body) and the log endpoint (form, possibly in the request
// envelope, or raw text). What arrives is kept in memory, the last N of each, and listed by the
// admin routes GET /__reeldev/events and /__reeldev/logs (DELETE empties them).
#include <string>

#include "app/reeldev/Envelope.h"
#include "app/reeldev/RecentItems.h"
#include "app/reeldev/RouteModule.h"

struct ReportRoutesConfig {
  std::string eventPath = "/api/eventReport";
  std::string logPath = "/logger";
  size_t capacity = 1000;
  bool admin = true;
  double clockOffsetSeconds = 0;  // the envelope's clock
};

class ReportRoutes : public RouteModule {
 public:
  ReportRoutes(ReportRoutesConfig config, const Envelope& envelope)
      : config_(std::move(config)), envelope_(envelope), events_(config_.capacity), logs_(config_.capacity) {}
  void Register(httplib::Server& server) override;

 private:
  nlohmann::ordered_json LogItem(const httplib::Request& req) const;

  ReportRoutesConfig config_;
  const Envelope& envelope_;
  RecentItems events_;
  RecentItems logs_;
};
