#pragma once
// The content server: GET <prefix>/Android/version_<v>/<path> answers the file <path> of the
// content folder (the query text is ignored), with an optional delay and injected faults. With
// the admin routes on, /__reeldev/fault sets, lists and clears faults.
#include "app/reeldev/ContentFolder.h"
#include "app/reeldev/DevConfig.h"
#include "app/reeldev/FaultTable.h"
#include "app/reeldev/RouteModule.h"

class ContentRoutes : public RouteModule {
 public:
  ContentRoutes(const ContentConfig& config, bool admin);
  void Register(httplib::Server& server) override;

 private:
  void Serve(const httplib::Request& req, httplib::Response& res);
  void SetFault(const httplib::Request& req, httplib::Response& res);
  void ListFaults(httplib::Response& res) const;

  ContentConfig config_;
  ContentFolder folder_;
  FaultTable faults_;
  bool admin_;
};
