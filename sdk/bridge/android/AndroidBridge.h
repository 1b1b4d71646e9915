#pragma once
// The bridge on Android: the eleven operations call the SDK layer's bridge object through JNI;
// callbacks come back through AndroidCall. A failed call is logged and answers the neutral value.
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/java/Object.h"
#include "engine/java/Value.h"
#include "sdk/bridge/IBridge.h"
#include "sdk/bridge/android/AndroidCall.h"

namespace sdk::bridge::android {

class AndroidBridge : public IBridge {
 public:
  // Reads the description, takes the bridge object, builds the callback object and hands it
  // over with Set("game", 0, false, "", callback). Throws on any failure.
  AndroidBridge();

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

  // The callback object shares the registry.
  void UseListeners(std::shared_ptr<BridgeListeners> listeners) override;

  // No-ops on Android.
  void IOS_SetIsHideIdfaReward(std::function<bool()>) override {}
  void IOS_SetIdfaRewardCallback(std::function<void(int32_t)>) override {}
  void IOS_SetIDFACallback(std::function<void()>) override {}
  void IOS_SetAddTipsCallback(std::function<void(const std::string&)>) override {}
  void IOS_SetAudioAction(std::function<void()>, std::function<void()>) override {}

  std::string TypeName() const override { return "AndroidBridge"; }

  // The callback object as a bridge value (passed to Set as it is).
  SdkObject CallbackObject() const;

  engine::java::Object _androidJavaObject;
  std::shared_ptr<AndroidCall> call;

 private:
  // Calls the bridge object's method for an operation; throws engine::java::JavaError.
  engine::java::Value Call(int op, const std::vector<engine::java::Value>& args);
  // Call, logging a failure and answering monostate instead.
  engine::java::Value TryCall(int op, const std::string& key, const std::vector<engine::java::Value>& args);

  engine::java::Object _class;
  std::array<std::string, 11> _methodNames;
  std::mutex _methodsMutex;
  std::array<engine::java::Object, 11> _methods;  // found on first use
};

}  // namespace sdk::bridge::android
