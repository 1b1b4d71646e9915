#pragma once
// Static facade over the chosen bridge: logs every operation and hands it on.
#include <cstdint>
#include <string>
#include <utility>

#include "sdk/bridge/IBridge.h"

namespace sdk::bridge {

class Mgr {
 public:
  static void On(const std::string& key, int32_t intValue, const std::string& strValue);
  static void Do(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue);
  static bool Is(const std::string& key, int32_t intValue, const std::string& strValue);
  static bool Jump(const std::string& key, const std::string& strValue, int32_t intValue);
  static void Set(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue,
                  const SdkObject& anyObject);
  static int32_t GetInt(const std::string& key, int32_t intValue, const std::string& strValue);
  static std::string GetString(const std::string& key, int32_t intValue, const std::string& strValue);
  static int64_t GetLong(const std::string& key, int32_t intValue, const std::string& strValue);
  static float GetFloat(const std::string& key, int32_t intValue, const std::string& strValue);
  static double GetDouble(const std::string& key, int32_t intValue, const std::string& strValue);
  static SdkObject GetObject(const std::string& key, int32_t intValue, const std::string& strValue);

  // Listeners of the SDK layer's callbacks, one list per operation (A: a listener type of
  // SdkAction.h). Mgr owns the registry and hands it to the bridge it chooses.
  static BridgeListeners& Listeners() { return GetBridge().listeners(); }
  template <class A>
  static ActionId addAction(A action) {
    return Listeners().Add<A>(std::move(action));
  }
  template <class A>
  static void removeAction(ActionId id) {
    Listeners().Remove<A>(id);
  }

  static void IOS_SetIsHideIdfaReward(std::function<bool()> f) { GetBridge().IOS_SetIsHideIdfaReward(std::move(f)); }
  static void IOS_SetIdfaRewardCallback(std::function<void(int32_t)> f) {
    GetBridge().IOS_SetIdfaRewardCallback(std::move(f));
  }
  static void IOS_SetIDFACallback(std::function<void()> f) { GetBridge().IOS_SetIDFACallback(std::move(f)); }
  static void IOS_SetAddTipsCallback(std::function<void(const std::string&)> f) {
    GetBridge().IOS_SetAddTipsCallback(std::move(f));
  }
  static void IOS_SetAudioAction(std::function<void()> pause, std::function<void()> resume) {
    GetBridge().IOS_SetAudioAction(std::move(pause), std::move(resume));
  }

  // The chosen bridge, built on first use and kept for the run.
  static IBridge& GetBridge();
  static bool IsEmptyPackage();
  // Drops the chosen bridge and its listeners so the next use chooses again (tests).
  static void ResetForTests();
};

}  // namespace sdk::bridge
