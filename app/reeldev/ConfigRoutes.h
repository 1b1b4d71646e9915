#pragma once
// The configuration server: POST of the device type in the request envelope, answered with the
// start-up bundle (Base64) inside the response envelope.
#include "app/reeldev/DevConfig.h"
#include "app/reeldev/Envelope.h"
#include "app/reeldev/RouteModule.h"

class ConfigRoutes : public RouteModule {
 public:
  ConfigRoutes(StartupConfig config, const Envelope& envelope, double clockOffsetSeconds)
      : config_(std::move(config)), envelope_(envelope), clockOffsetSeconds_(clockOffsetSeconds) {}
  void Register(httplib::Server& server) override;

 private:
  void Handle(const httplib::Request& req, httplib::Response& res) const;

  StartupConfig config_;
  const Envelope& envelope_;
  double clockOffsetSeconds_;
};
