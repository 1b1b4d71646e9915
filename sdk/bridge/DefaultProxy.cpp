/*
 * Supplies the desktop bridge's data: a replaceable A/B table, a fixed test configuration and a
 * made-up device header. The table is shared by all DefaultProxy objects and guarded by one mutex;
 * LocalProxy reads a copy of it through TestJson() whenever an A/B value is asked for.
 */
#include "sdk/bridge/DefaultProxy.h"

#include <mutex>

#include "engine/base/Settings.h"

namespace sdk::bridge {

namespace {

std::mutex g_lock;

nlohmann::json InitialTestJson() {
  // LocalProxy::Is takes only 1 as true, so lucky_gold_switch, at 2, reads as 2 through GetInt but
  // as false through Is.
  return {{"fun_rate_switch", 1},
          {"lucky_gold_switch", 2},
          {"audit_mode_switch", 2},
          {"lucky_gift_switch", 1},
          {"game_gold_switch", 1}};
}

// Returns a reference to the shared table, so callers must hold g_lock for as long as they use it.
nlohmann::json& TestJsonTable() {
  static nlohmann::json table = InitialTestJson();
  return table;
}

}  // namespace

void DefaultProxy::SetTestJson(const nlohmann::json& table) {
  std::lock_guard lock(g_lock);
  // Anything but an object is replaced by an empty one, so that lookups by name simply miss: after
  // an array such as [1,2], every A/B question gets its default.
  TestJsonTable() = table.is_object() ? table : nlohmann::json::object();
}

nlohmann::json DefaultProxy::GetTestJson() {
  std::lock_guard lock(g_lock);
  return TestJsonTable();
}

nlohmann::json DefaultProxy::GetTestConfig() { return {{"log", true}, {"testmode", true}, {"adtest", true}}; }

void DefaultProxy::ResetForTests() {
  std::lock_guard lock(g_lock);
  TestJsonTable() = InitialTestJson();
}

// ordered_json keeps the members in the order they are added here; the plain json type would sort
// them by name when dumped.
nlohmann::ordered_json DefaultProxy::TestHeader() {
  const std::string uuid = "3f2c6a1e-8b4d-4e7a-9c15-2d7b0e6f4a91";
  nlohmann::ordered_json h;
  h["version_code"] = 13;
  h["media_source"] = "af_organic";
  h["dpi"] = 0;
  h["imsi"] = "";
  h["screen_height"] = 1024;
  h["country"] = "CA";
  h["adset"] = "";
  h["is_upgrade_user"] = 1;
  h["imei"] = "";
  h["google_aid"] = "7d1e5b2a-4c3f-4a8e-b6d0-9e2f1c7a5b38";
  h["uuid"] = uuid;
  h["os"] = 2;
  h["version_name"] = "1.4.0";
  h["package_name"] = engine::Settings::GetString("sdk.test_package_name", "com.reelhost.demo");
  h["screen_width"] = 768;
  // Same value as uuid, so the two members must be changed together.
  h["android_id"] = uuid;
  h["os_language"] = "en-CA";
  h["product_id"] = 210;
  h["stats_sdk_version"] = "2.2.1";
  h["net"] = "WIFI";
  h["idfv"] = "b84f0d3c-61a7-4f25-8e9b-c03d5a7e2f16";
  h["adgroup"] = "";
  h["os_version"] = "12.4.1";
  h["phone_model"] = "iPad Air 2";
  h["install_days"] = 1;
  h["ab_test"] = -1;
  h["campaign"] = "";
  return h;
}

}  // namespace sdk::bridge
