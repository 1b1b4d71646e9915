/*
 * Posts event reports from a coroutine. sendEvent gives the name and table to SendAF, which
 * ignores them, and a non-empty JSON text to SendBI, which starts PostRequest on the configured
 * URL.
 */
#include "sdk/track/AppsFlyerCtrl.h"

#include <memory>

#include "engine/base/Debug.h"
#include "engine/base/Settings.h"
#include "engine/web/WebRequest.h"

namespace sdk {

std::string AppsFlyerCtrl::EventReportUrl() {
  // Trailing slashes are dropped because EventReportPath starts with one; a base ending in "//"
  // still gives a single slash at the join.
  std::string base = engine::Settings::GetString(UrlSetting, DefaultBaseUrl);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + EventReportPath;
}

void AppsFlyerCtrl::sendEvent(const std::string& eventName, const std::string& table, const std::string& strJson) {
  SendAF(eventName, table);
  if (!strJson.empty()) SendBI(strJson);
}

void AppsFlyerCtrl::SendAF(const std::string&, const std::string&) {}

void AppsFlyerCtrl::SendBI(const std::string& strJson) { StartCoroutine(PostRequest(EventReportUrl(), strJson)); }

// The strings are taken by value because the coroutine can outlive the caller's arguments.
engine::Routine AppsFlyerCtrl::PostRequest(std::string url, std::string bytes) {
  auto request = engine::WebRequest::PostRaw(std::move(url), std::move(bytes), "application/json");
  co_await request->SendWebRequest();
  engine::Debug::Log("Status Code: " + std::to_string(request->responseCode()));
  if (request->result() != engine::WebRequest::Result::Success) {
    engine::Debug::LogError(request->error());
  } else {
    engine::Debug::Log(request->text());
  }
}

}  // namespace sdk
