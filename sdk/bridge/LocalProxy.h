/*
 * Implements the bridge interface once for both local bridges, leaving derived classes to supply a
 * name, two JSON tables and the on flag. Requests come in through the overrides, which read the
 * tables or call Fire to play ad callbacks to the listeners inherited from IBridge. Because Mgr
 * may replace that registry through UseListeners, Fire takes it from the base at each call.
 */
#pragma once
// Shared base of the bridges that answer without an SDK layer (DefaultProxy, EmptyProxy):
// canned answers, simulated ad callbacks to the listeners, counters.
#include <atomic>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/bridge/IBridge.h"

namespace sdk::bridge {

// Abstract: the constructor is protected and the table functions are pure virtual. Counters belong
// to the object, so a newly built bridge starts again from zero.
class LocalProxy : public IBridge {
 public:
  void On(const std::string& key, int32_t intValue, const std::string& strValue) override;
  void Do(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue) override;
  bool Is(const std::string& key, int32_t intValue, const std::string& strValue) override;
  bool Jump(const std::string& key, const std::string& strValue, int32_t intValue) override;
  void Set(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue,
           const SdkObject& anyObject) override;
  int32_t GetInt(const std::string& key, int32_t intValue, const std::string& strValue) override;
  std::string GetString(const std::string& key, int32_t intValue, const std::string& strValue) override;
  int64_t GetLong(const std::string& key, int32_t intValue, const std::string& strValue) override;
  float GetFloat(const std::string& key, int32_t intValue, const std::string& strValue) override;
  double GetDouble(const std::string& key, int32_t intValue, const std::string& strValue) override;
  SdkObject GetObject(const std::string& key, int32_t intValue, const std::string& strValue) override;

  // The iOS setters drop what they are given, so those callbacks are never called on a local
  // bridge.
  void IOS_SetIsHideIdfaReward(std::function<bool()>) override {}
  void IOS_SetIdfaRewardCallback(std::function<void(int32_t)>) override {}
  void IOS_SetIDFACallback(std::function<void()>) override {}
  void IOS_SetAddTipsCallback(std::function<void(const std::string&)>) override {}
  void IOS_SetAudioAction(std::function<void()>, std::function<void()>) override {}

  int32_t fullAdTimes() const { return _fullAdTimes.load(); }
  int32_t rewardAdTimes() const { return _rewardAdTimes.load(); }

 protected:
  // The flag is fixed at construction: DefaultProxy passes true, EmptyProxy false.
  explicit LocalProxy(bool on) : _on(on) {}
  // The proxy's static tables.
  virtual nlohmann::json TestConfigJson() const = 0;
  // Returned by value, so a lookup works on its own copy even if the table is replaced meanwhile.
  // Lookups are by name, so the result should be a JSON object.
  virtual nlohmann::json TestJson() const = 0;

 private:
  // Calls every OnAction listener with each key in turn; false when a listener threw.
  bool Fire(std::initializer_list<const char*> keys, int32_t position);

  bool _on;
  // Atomic, so that requests on different threads can raise and read the counts without a lock.
  // They count show requests, even when a listener threw.
  std::atomic<int32_t> _fullAdTimes{0};
  std::atomic<int32_t> _rewardAdTimes{0};
};

}  // namespace sdk::bridge
