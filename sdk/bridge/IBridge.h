#pragma once
// The bridge to the platform's SDK layer: eleven keyed operations, listener
// registration for its callbacks, and the iOS-only setters.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "sdk/SdkAction.h"
#include "sdk/SdkObject.h"
#include "sdk/bridge/BridgeListeners.h"

namespace sdk::bridge {

class IBridge {
 public:
  virtual ~IBridge() = default;

  virtual void On(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual void Do(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue) = 0;
  virtual bool Is(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual bool Jump(const std::string& key, const std::string& strValue, int32_t intValue) = 0;
  virtual void Set(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue,
                   const SdkObject& anyObject) = 0;
  virtual int32_t GetInt(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual std::string GetString(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual int64_t GetLong(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual float GetFloat(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual double GetDouble(const std::string& key, int32_t intValue, const std::string& strValue) = 0;
  virtual SdkObject GetObject(const std::string& key, int32_t intValue, const std::string& strValue) = 0;

  // The listeners of the SDK layer's callbacks. A bridge starts with its own registry; Mgr
  // hands its registry to the bridge it chooses.
  BridgeListeners& listeners() const { return *_listeners; }
  virtual void UseListeners(std::shared_ptr<BridgeListeners> listeners) { _listeners = std::move(listeners); }

  // iOS only; no-ops on the other bridges.
  virtual void IOS_SetIsHideIdfaReward(std::function<bool()> func) = 0;
  virtual void IOS_SetIdfaRewardCallback(std::function<void(int32_t)> callback) = 0;
  virtual void IOS_SetIDFACallback(std::function<void()> callback) = 0;
  virtual void IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback) = 0;
  virtual void IOS_SetAudioAction(std::function<void()> audioPause, std::function<void()> audioResume) = 0;

  // The bridge's class name without namespace ("AndroidBridge", "DefaultProxy").
  virtual std::string TypeName() const = 0;

 protected:
  std::shared_ptr<BridgeListeners> _listeners = std::make_shared<BridgeListeners>();
};

}  // namespace sdk::bridge
