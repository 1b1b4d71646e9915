#include "sdk/track/SdkServicesLua.h"

#include "engine/core/Behaviour.h"
#include "engine/lua/Lua.h"
#include "sdk/Sdk.h"
#include "sdk/managers/SdkManager.h"
#include "sdk/track/AppsFlyerCtrl.h"
#include "sdk/track/CoreDataPresenter.h"
#include "sdk/track/PairValues.h"
#include "sdk/track/SdkAb.h"
#include "sdk/track/SdkTrack.h"

namespace {

using engine::lua::LuaRef;
using sdk::SdkTrack;

// Track512/513 and their Commit forms from script values.
SdkTrack Shortcut(int32_t src, bool commit, const std::string& name, const LuaRef& v1, const LuaRef& v2,
                  const LuaRef& keyValues) {
    SdkTrack t(src, name);
    sdk::lua::Put12(t, v1, v2);
    t.Put(sdk::lua::PairsOf(keyValues));
    if (commit) t.Commit();
    return t;
}

}  // namespace

void RegisterSdkServicesLua(engine::lua::Api& api) {
    using namespace sdk;
    Sdk::SetAbInitHook(&SdkAb::Init);
    Sdk::SetNtpHooks(&SdkAb::HadInitNtpTime, &SdkAb::GetCurrentNtpTime);

    api.Class<SdkTrack>("sdk.SdkTrack")
        .StaticMethod("New", [](int32_t src, const std::string& name) { return std::make_shared<SdkTrack>(src, name); },
                      {"src", "name"})
        .StaticProperty("EbKey1", [] { return std::string(SdkTrack::EbKey1); })
        .StaticProperty("EbKey2", [] { return std::string(SdkTrack::EbKey2); })
        .StaticProperty("EVENT_NAME", [] { return std::string(SdkTrack::EVENT_NAME); })
        .Property("_src", [](const SdkTrack& t) { return t.src(); })
        .Property("_name", [](const SdkTrack& t) { return t.name(); })
        .Method("Put", [](SdkTrack& t, LuaRef keyOrMap, LuaRef value) -> SdkTrack& { return lua::Put(t, keyOrMap, value); },
                {"key", "value"})
        .Method("Put1", [](SdkTrack& t, LuaRef v) -> SdkTrack& { return lua::Put1(t, v); }, {"value"})
        .Method("Put2", [](SdkTrack& t, LuaRef v) -> SdkTrack& { return lua::Put2(t, v); }, {"value"})
        .Method("Put12", [](SdkTrack& t, LuaRef a, LuaRef b) -> SdkTrack& { return lua::Put12(t, a, b); },
                {"value1", "value2"})
        .Method("Commit", &SdkTrack::Commit)
        .Method("ToJson", &SdkTrack::ToJson)
        .StaticMethod("Track512", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(512, false, n, a, b, kv); },
                      {"name", "value1", "value2", "keyValues"})
        .StaticMethod("Track513", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(513, false, n, a, b, kv); },
                      {"name", "value1", "value2", "keyValues"})
        .StaticMethod("Track512Commit", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(512, true, n, a, b, kv); },
                      {"name", "value1", "value2", "keyValues"})
        .StaticMethod("Track513Commit", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(513, true, n, a, b, kv); },
                      {"name", "value1", "value2", "keyValues"});

    api.Class<SdkAb>("sdk.SdkAb")
        .StaticProperty("FUN_RATE_SWITCH", [] { return std::string(SdkAb::FUN_RATE_SWITCH); })
        .StaticProperty("FUNC_STATUS", [] { return std::string(SdkAb::FUNC_STATUS); })
        .StaticMethod("Init", &SdkAb::Init)
        .StaticMethod("OnAction", &SdkAb::OnAction, {"key", "intValue", "strValue"})
        .StaticMethod("GetAbStringValue", &SdkAb::GetAbStringValue, {"key", "defaultValue"})
        .StaticMethod("GetAbIntValue", &SdkAb::GetAbIntValue, {"key", "defaultValue"})
        .StaticMethod("GetAbFloatValue", [](const std::string& k, double d) {
            return static_cast<double>(SdkAb::GetAbFloatValue(k, static_cast<float>(d)));
        }, {"key", "defaultValue"})
        .StaticMethod("GetAbBooleanValue", &SdkAb::GetAbBooleanValue, {"key"})
        .StaticMethod("IsRateOpen", &SdkAb::IsRateOpen)
        .StaticMethod("AllowGameFun", &SdkAb::AllowGameFun)
        .StaticMethod("UpdateAllowGameFun", &SdkAb::UpdateAllowGameFun)
        .StaticMethod("HadInitNtpTime", &SdkAb::HadInitNtpTime)
        .StaticMethod("GetCurrentNtpTime", &SdkAb::GetCurrentNtpTime)
        .StaticMethod("AddAbListener", &SdkAb::AddAbListener, {"callback"})
        .StaticMethod("RemoveAbListener", &SdkAb::RemoveAbListener, {"id"})
        .StaticMethod("AddNtpListener", &SdkAb::AddNtpListener, {"callback"})
        .StaticMethod("RemoveNtpListener", &SdkAb::RemoveNtpListener, {"id"});

    // Holders made from here on carry a reporter.
    SdkManager::SetReporterFactory(
        [](engine::GameObject& go) -> engine::Behaviour* { return go.AddComponent<AppsFlyerCtrl>(); });
    api.Class<AppsFlyerCtrl>("sdk.AppsFlyerCtrl")
        .Base<engine::Behaviour>()
        .Method("sendEvent", [](AppsFlyerCtrl& c, const std::string& name, LuaRef, std::optional<std::string> json) {
            c.sendEvent(name, "", json.value_or(""));
        }, {"eventName", "table", "strJson"})
        .Method("SendAF", [](AppsFlyerCtrl& c, const std::string& name, LuaRef) { c.SendAF(name, ""); },
                {"eventName", "table"})
        .Method("SendBI", &AppsFlyerCtrl::SendBI, {"strJson"})
        // Starts the post routine on this object.
        .Method("PostRequest", [](AppsFlyerCtrl& c, const std::string& url, const std::string& bytes) {
            c.StartCoroutine(c.PostRequest(url, bytes));
        }, {"url", "bytes"})
        .Method("getAppsFlyerId", &AppsFlyerCtrl::getAppsFlyerId);

    using CoreData::CoreDataPresenter;
    api.Class<CoreDataPresenter::Listener>("CoreData.CoreDataPresenter.Listener")
        .Method("OnAbUpdate", &CoreDataPresenter::Listener::OnAbUpdate, {"owner", "callback"})
        .Method("Remove", &CoreDataPresenter::Listener::Remove, {"owner"});
    api.Class<CoreDataPresenter::Holder>("CoreData.CoreDataPresenter.Holder")
        .Property("listener", [](CoreDataPresenter::Holder& h) { return &h.listener; });
    api.Class<CoreDataPresenter::abData>("CoreData.CoreDataPresenter.abData")
        .StaticProperty("openMoney", &CoreDataPresenter::abData::openMoney);
    api.Class<CoreDataPresenter>("CoreData.CoreDataPresenter")
        .StaticProperty("GameCoreConfigOriginData", &CoreDataPresenter::GameCoreConfigOriginData)
        .StaticProperty("Instance", [] { return &CoreDataPresenter::Instance(); });
}
