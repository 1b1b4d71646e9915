#pragma once
// The bridge to the platform's SDK layer: eleven keyed operations, listener
// registration for its callbacks, and the iOS-only setters.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/SdkAction.h"
#include "sdk/SdkObject.h"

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

    // addAction returns the id that removeAction takes; an unknown id is ignored.
    virtual ActionId addAction(OnAction action) = 0;
    virtual void removeOnAction(ActionId id) = 0;
    virtual ActionId addAction(DoAction action) = 0;
    virtual void removeDoAction(ActionId id) = 0;
    virtual ActionId addAction(IsAction action) = 0;
    virtual void removeIsAction(ActionId id) = 0;
    virtual ActionId addAction(JumpAction action) = 0;
    virtual void removeJumpAction(ActionId id) = 0;
    virtual ActionId addAction(SetAction action) = 0;
    virtual void removeSetAction(ActionId id) = 0;
    virtual ActionId addAction(GetIntAction action) = 0;
    virtual void removeGetIntAction(ActionId id) = 0;
    virtual ActionId addAction(GetStringAction action) = 0;
    virtual void removeGetStringAction(ActionId id) = 0;
    virtual ActionId addAction(GetLongAction action) = 0;
    virtual void removeGetLongAction(ActionId id) = 0;
    virtual ActionId addAction(GetFloatAction action) = 0;
    virtual void removeGetFloatAction(ActionId id) = 0;
    virtual ActionId addAction(GetDoubleAction action) = 0;
    virtual void removeGetDoubleAction(ActionId id) = 0;
    virtual ActionId addAction(GetObjectAction action) = 0;
    virtual void removeGetObjectAction(ActionId id) = 0;

    // iOS only; no-ops on the other bridges.
    virtual void IOS_SetIsHideIdfaReward(std::function<bool()> func) = 0;
    virtual void IOS_SetIdfaRewardCallback(std::function<void(int32_t)> callback) = 0;
    virtual void IOS_SetIDFACallback(std::function<void()> callback) = 0;
    virtual void IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback) = 0;
    virtual void IOS_SetAudioAction(std::function<void()> audioPause, std::function<void()> audioResume) = 0;

    // The bridge's class name without namespace ("AndroidBridge", "DefaultProxy").
    virtual std::string TypeName() const = 0;
};

}  // namespace sdk::bridge
