#pragma once
// Static facade over the chosen bridge: logs every operation and hands it on.
#include <cstdint>
#include <string>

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

    static ActionId addAction(OnAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeOnAction(ActionId id) { GetBridge().removeOnAction(id); }
    static ActionId addAction(DoAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeDoAction(ActionId id) { GetBridge().removeDoAction(id); }
    static ActionId addAction(IsAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeIsAction(ActionId id) { GetBridge().removeIsAction(id); }
    static ActionId addAction(JumpAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeJumpAction(ActionId id) { GetBridge().removeJumpAction(id); }
    static ActionId addAction(SetAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeSetAction(ActionId id) { GetBridge().removeSetAction(id); }
    static ActionId addAction(GetIntAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeGetIntAction(ActionId id) { GetBridge().removeGetIntAction(id); }
    static ActionId addAction(GetStringAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeGetStringAction(ActionId id) { GetBridge().removeGetStringAction(id); }
    static ActionId addAction(GetLongAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeGetLongAction(ActionId id) { GetBridge().removeGetLongAction(id); }
    static ActionId addAction(GetFloatAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeGetFloatAction(ActionId id) { GetBridge().removeGetFloatAction(id); }
    static ActionId addAction(GetDoubleAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeGetDoubleAction(ActionId id) { GetBridge().removeGetDoubleAction(id); }
    static ActionId addAction(GetObjectAction a) { return GetBridge().addAction(std::move(a)); }
    static void removeGetObjectAction(ActionId id) { GetBridge().removeGetObjectAction(id); }

    static void IOS_SetIsHideIdfaReward(std::function<bool()> f) { GetBridge().IOS_SetIsHideIdfaReward(std::move(f)); }
    static void IOS_SetIdfaRewardCallback(std::function<void(int32_t)> f) { GetBridge().IOS_SetIdfaRewardCallback(std::move(f)); }
    static void IOS_SetIDFACallback(std::function<void()> f) { GetBridge().IOS_SetIDFACallback(std::move(f)); }
    static void IOS_SetAddTipsCallback(std::function<void(const std::string&)> f) { GetBridge().IOS_SetAddTipsCallback(std::move(f)); }
    static void IOS_SetAudioAction(std::function<void()> pause, std::function<void()> resume) {
        GetBridge().IOS_SetAudioAction(std::move(pause), std::move(resume));
    }

    // The chosen bridge, built on first use and kept for the run.
    static IBridge& GetBridge();
    static bool IsEmptyPackage();
    // Drops the chosen bridge so the next use chooses again (tests).
    static void ResetForTests();
};

}  // namespace sdk::bridge
