#pragma once
// Shared base of the bridges that answer without an SDK layer (DefaultProxy, EmptyProxy):
// canned answers, simulated ad callbacks, listener lists and counters.
#include <atomic>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/bridge/ActionList.h"
#include "sdk/bridge/IBridge.h"

namespace sdk::bridge {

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

    ActionId addAction(OnAction a) override { return _onActions.Add(std::move(a)); }
    void removeOnAction(ActionId id) override { _onActions.Remove(id); }
    ActionId addAction(DoAction a) override { return _doActions.Add(std::move(a)); }
    void removeDoAction(ActionId id) override { _doActions.Remove(id); }
    ActionId addAction(IsAction a) override { return _isActions.Add(std::move(a)); }
    void removeIsAction(ActionId id) override { _isActions.Remove(id); }
    ActionId addAction(JumpAction a) override { return _jumpActions.Add(std::move(a)); }
    void removeJumpAction(ActionId id) override { _jumpActions.Remove(id); }
    ActionId addAction(SetAction a) override { return _setActions.Add(std::move(a)); }
    void removeSetAction(ActionId id) override { _setActions.Remove(id); }
    ActionId addAction(GetIntAction a) override { return _getIntActions.Add(std::move(a)); }
    void removeGetIntAction(ActionId id) override { _getIntActions.Remove(id); }
    ActionId addAction(GetStringAction a) override { return _getStringActions.Add(std::move(a)); }
    void removeGetStringAction(ActionId id) override { _getStringActions.Remove(id); }
    ActionId addAction(GetLongAction a) override { return _getLongActions.Add(std::move(a)); }
    void removeGetLongAction(ActionId id) override { _getLongActions.Remove(id); }
    ActionId addAction(GetFloatAction a) override { return _getFloatActions.Add(std::move(a)); }
    void removeGetFloatAction(ActionId id) override { _getFloatActions.Remove(id); }
    ActionId addAction(GetDoubleAction a) override { return _getDoubleActions.Add(std::move(a)); }
    void removeGetDoubleAction(ActionId id) override { _getDoubleActions.Remove(id); }
    ActionId addAction(GetObjectAction a) override { return _getObjectActions.Add(std::move(a)); }
    void removeGetObjectAction(ActionId id) override { _getObjectActions.Remove(id); }

    void IOS_SetIsHideIdfaReward(std::function<bool()>) override {}
    void IOS_SetIdfaRewardCallback(std::function<void(int32_t)>) override {}
    void IOS_SetIDFACallback(std::function<void()>) override {}
    void IOS_SetAddTipsCallback(std::function<void(const std::string&)>) override {}
    void IOS_SetAudioAction(std::function<void()>, std::function<void()>) override {}

    int32_t fullAdTimes() const { return _fullAdTimes.load(); }
    int32_t rewardAdTimes() const { return _rewardAdTimes.load(); }

protected:
    explicit LocalProxy(bool on) : _on(on) {}
    // The proxy's static tables.
    virtual nlohmann::json TestConfigJson() const = 0;
    virtual nlohmann::json TestJson() const = 0;

private:
    // Calls every OnAction listener with each key in turn; false when a listener threw.
    bool Fire(std::initializer_list<const char*> keys, int32_t position);

    bool _on;
    std::atomic<int32_t> _fullAdTimes{0};
    std::atomic<int32_t> _rewardAdTimes{0};
    ActionList<OnAction> _onActions;
    ActionList<DoAction> _doActions;
    ActionList<IsAction> _isActions;
    ActionList<JumpAction> _jumpActions;
    ActionList<SetAction> _setActions;
    ActionList<GetIntAction> _getIntActions;
    ActionList<GetStringAction> _getStringActions;
    ActionList<GetLongAction> _getLongActions;
    ActionList<GetFloatAction> _getFloatActions;
    ActionList<GetDoubleAction> _getDoubleActions;
    ActionList<GetObjectAction> _getObjectActions;
};

}  // namespace sdk::bridge
