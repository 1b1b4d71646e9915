/*
 * Supplies the inert bridge's data, with the switches and test flags off. Its A/B table and mutex
 * are separate from DefaultProxy's, so setting one bridge's table leaves the other's alone.
 */
#include "sdk/bridge/EmptyProxy.h"

#include <mutex>

namespace sdk::bridge {

namespace {

std::mutex g_lock;

nlohmann::json InitialTestJson() {
  // Zeros rather than missing names: GetInt finds a real 0 here and does not fall back to its
  // default.
  return {{"fun_rate_switch", 0},
          {"lucky_gold_switch", 0},
          {"audit_mode_switch", 0},
          {"lucky_gift_switch", 0},
          {"game_gold_switch", 0}};
}

nlohmann::json& TestJsonTable() {
  static nlohmann::json table = InitialTestJson();
  return table;
}

}  // namespace

void EmptyProxy::SetTestJson(const nlohmann::json& table) {
  std::lock_guard lock(g_lock);
  // A non-object becomes an empty table, which makes every name unknown.
  TestJsonTable() = table.is_object() ? table : nlohmann::json::object();
}

nlohmann::json EmptyProxy::GetTestJson() {
  std::lock_guard lock(g_lock);
  return TestJsonTable();
}

nlohmann::json EmptyProxy::GetTestConfig() { return {{"log", false}, {"testmode", false}, {"adtest", false}}; }

void EmptyProxy::ResetForTests() {
  std::lock_guard lock(g_lock);
  TestJsonTable() = InitialTestJson();
}

}  // namespace sdk::bridge
