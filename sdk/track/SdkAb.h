#pragma once
// A/B values held by the SDK layer, the flag allowing the game's extra features, and listeners
// told (on the main thread) when the A/B configuration or the network time arrives.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/SdkAction.h"

namespace sdk {

class SdkAb {
 public:
  static constexpr const char* FUN_RATE_SWITCH = "fun_rate_switch";
  static constexpr const char* FUNC_STATUS = "func_status";

  using Callback = std::function<void()>;
  using ListenerId = uint64_t;  // 0 is never handed out

  // Registers the bridge listener once and reads the flag; later calls do nothing.
  static void Init();
  // The bridge listener: queues the handling on the main thread.
  static void OnAction(const std::string& key, int32_t intValue, const std::string& strValue);

  static std::string GetAbStringValue(const std::string& key, const std::string& defaultValue);
  static int32_t GetAbIntValue(const std::string& key, int32_t defaultValue);
  static float GetAbFloatValue(const std::string& key, float defaultValue);
  static bool GetAbBooleanValue(const std::string& key);

  static bool IsRateOpen();
  static bool AllowGameFun();
  static void UpdateAllowGameFun();

  static bool HadInitNtpTime();
  // Milliseconds since 1970-01-01 UTC.
  static int64_t GetCurrentNtpTime();

  static ListenerId AddAbListener(Callback callback);
  static void RemoveAbListener(ListenerId id);
  static ListenerId AddNtpListener(Callback callback);
  static void RemoveNtpListener(ListenerId id);

  static void ResetForTests();

 private:
  static void Handle(const std::string& key);
  static void CallAll(const std::vector<std::pair<ListenerId, Callback>>& list);
};

}  // namespace sdk
