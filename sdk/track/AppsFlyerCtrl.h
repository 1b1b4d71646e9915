#pragma once
// The attribution reporter: posts raw JSON event reports to the event-report endpoint
// (base URL setting "sdk.event_report_url" + "/api/eventReport").
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace sdk {

class AppsFlyerCtrl : public engine::Behaviour {
 public:
  static constexpr const char* EventReportPath = "/api/eventReport";
  static constexpr const char* UrlSetting = "sdk.event_report_url";
  static constexpr const char* DefaultBaseUrl = "http://127.0.0.1:8700";

  using engine::Behaviour::Behaviour;

  // The table argument is accepted and has no effect; a text strJson is posted.
  void sendEvent(const std::string& eventName, const std::string& table, const std::string& strJson);
  void SendAF(const std::string& eventName, const std::string& table);
  void SendBI(const std::string& strJson);
  // One POST with the raw bytes and "Content-Type: application/json"; logs the status code,
  // then the error (as an error) or the response body. No retry, no result.
  engine::Routine PostRequest(std::string url, std::string bytes);
  std::string getAppsFlyerId() const { return "1111"; }

  static std::string EventReportUrl();
};

}  // namespace sdk
