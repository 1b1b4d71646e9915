#include "sdk/track/SdkServicesLua.h"

#include "engine/core/Behaviour.h"
#include "engine/lua/Lua.h"
#include "sdk/Sdk.h"
#include "sdk/ad/AdLua.h"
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

    api.Class<SdkTrack>("sdk.SdkTrack", "One analytics event under construction: a name, the two conventional value slots and free pairs in insertion order.")
        .StaticMethod("New", [](int32_t src, const std::string& name) { return std::make_shared<SdkTrack>(src, name); }, "New.",
                      {"src", "name"})
        .StaticProperty("EbKey1", [] { return std::string(SdkTrack::EbKey1); }, "The eb key1.")
        .StaticProperty("EbKey2", [] { return std::string(SdkTrack::EbKey2); }, "The eb key2.")
        .StaticProperty("EVENT_NAME", [] { return std::string(SdkTrack::EVENT_NAME); }, "The event name.")
        .Property("_src", [](const SdkTrack& t) { return t.src(); }, "The src.")
        .Property("_name", [](const SdkTrack& t) { return t.name(); }, "The name.")
        .Method("Put", [](SdkTrack& t, LuaRef keyOrMap, LuaRef value) -> SdkTrack& { return lua::Put(t, keyOrMap, value); }, "Put: empty key: nothing. Absent value: the key is removed. A key already present throws DuplicateKeyError.",
                {"key", "value"})
        .Method("Put1", [](SdkTrack& t, LuaRef v) -> SdkTrack& { return lua::Put1(t, v); }, "Put1.", {"value"})
        .Method("Put2", [](SdkTrack& t, LuaRef v) -> SdkTrack& { return lua::Put2(t, v); }, "Put2.", {"value"})
        .Method("Put12", [](SdkTrack& t, LuaRef a, LuaRef b) -> SdkTrack& { return lua::Put12(t, a, b); }, "Put12: \"eb_key1\" then \"eb_key2\"; an absent text is skipped.",
                {"value1", "value2"})
        .Method("Commit", &SdkTrack::Commit, "Sends Do(\"track\", src, false, json).")
        .Method("ToJson", &SdkTrack::ToJson, "The JSON text Commit() sends.")
        .StaticMethod("Track512", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(512, false, n, a, b, kv); }, "Track512.",
                      {"name", "value1", "value2", "keyValues"})
        .StaticMethod("Track513", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(513, false, n, a, b, kv); }, "Track513.",
                      {"name", "value1", "value2", "keyValues"})
        .StaticMethod("Track512Commit", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(512, true, n, a, b, kv); }, "Track512 commit.",
                      {"name", "value1", "value2", "keyValues"})
        .StaticMethod("Track513Commit", [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(513, true, n, a, b, kv); }, "Track513 commit.",
                      {"name", "value1", "value2", "keyValues"});

    api.Class<SdkAb>("sdk.SdkAb", "A/B values held by the SDK layer, the flag allowing the game's extra features, and listeners told when they change.")
        .StaticProperty("FUN_RATE_SWITCH", [] { return std::string(SdkAb::FUN_RATE_SWITCH); }, "The fun rate switch.")
        .StaticProperty("FUNC_STATUS", [] { return std::string(SdkAb::FUNC_STATUS); }, "The func status.")
        .StaticMethod("Init", &SdkAb::Init, "Registers the bridge listener once and reads the flag.")
        .StaticMethod("OnAction", &SdkAb::OnAction, "The bridge listener: queues the handling on the main thread.", {"key", "intValue", "strValue"})
        .StaticMethod("GetAbStringValue", &SdkAb::GetAbStringValue, "Returns the A/B string value.", {"key", "defaultValue"})
        .StaticMethod("GetAbIntValue", &SdkAb::GetAbIntValue, "Returns the A/B int value.", {"key", "defaultValue"})
        .StaticMethod("GetAbFloatValue", [](const std::string& k, double d) {
            return static_cast<double>(SdkAb::GetAbFloatValue(k, static_cast<float>(d)));
        }, "Returns the A/B float value.", {"key", "defaultValue"})
        .StaticMethod("GetAbBooleanValue", &SdkAb::GetAbBooleanValue, "Returns the A/B boolean value.", {"key"})
        .StaticMethod("IsRateOpen", &SdkAb::IsRateOpen, "Whether rate open.")
        .StaticMethod("AllowGameFun", &SdkAb::AllowGameFun, "Allow game fun.")
        .StaticMethod("UpdateAllowGameFun", &SdkAb::UpdateAllowGameFun, "Updates allow game fun.")
        .StaticMethod("HadInitNtpTime", &SdkAb::HadInitNtpTime, "Had init ntp time.")
        .StaticMethod("GetCurrentNtpTime", &SdkAb::GetCurrentNtpTime, "Returns the current network time time: milliseconds since 1970-01-01 UTC.")
        .StaticMethod("AddAbListener", &SdkAb::AddAbListener, "Adds A/B listener.", {"callback"})
        .StaticMethod("RemoveAbListener", &SdkAb::RemoveAbListener, "Removes A/B listener.", {"id"})
        .StaticMethod("AddNtpListener", &SdkAb::AddNtpListener, "Adds network time listener.", {"callback"})
        .StaticMethod("RemoveNtpListener", &SdkAb::RemoveNtpListener, "Removes network time listener.", {"id"});

    api.Class<AppsFlyerCtrl>("sdk.AppsFlyerCtrl", "The attribution reporter: posts raw JSON event reports to the event-report endpoint (base URL setting \"sdk.event_report_url\" + \"/api/eventReport\").")
        .Base<engine::Behaviour>()
        .Method("sendEvent", [](AppsFlyerCtrl& c, const std::string& name, LuaRef, std::optional<std::string> json) {
            c.sendEvent(name, "", json.value_or(""));
        }, "The table argument is accepted and has no effect.", {"eventName", "table", "strJson"})
        .Method("SendAF", [](AppsFlyerCtrl& c, const std::string& name, LuaRef) { c.SendAF(name, ""); }, "Sends af.",
                {"eventName", "table"})
        .Method("SendBI", &AppsFlyerCtrl::SendBI, "Sends bi.", {"strJson"})
        // Starts the post routine on this object.
        .Method("PostRequest", [](AppsFlyerCtrl& c, const std::string& url, const std::string& bytes) {
            c.StartCoroutine(c.PostRequest(url, bytes));
        }, "One POST with the raw bytes and \"Content-Type: application/json\".", {"url", "bytes"})
        .Method("getAppsFlyerId", &AppsFlyerCtrl::getAppsFlyerId, "Returns the apps flyer id.");

    using CoreData::CoreDataPresenter;
    api.Class<CoreDataPresenter::Listener>("CoreData.CoreDataPresenter.Listener", "Listeners of the core-data presenter: callbacks told when the A/B values change.")
        .Method("OnAbUpdate", &CoreDataPresenter::Listener::OnAbUpdate, "Registers callback with the scripts' player under \"OnAbUpdate\" for owner.", {"owner", "callback"})
        .Method("Remove", &CoreDataPresenter::Listener::Remove, "Removes every listener of owner.", {"owner"});
    api.Class<CoreDataPresenter::Holder>("CoreData.CoreDataPresenter.Holder", "The holder of the core-data presenter.")
        .Property("listener", [](CoreDataPresenter::Holder& h) { return &h.listener; }, "The listener.");
    api.Class<CoreDataPresenter::abData>("CoreData.CoreDataPresenter.abData", "The scripts' A/B data as the cash-out feature reads it.")
        .StaticProperty("openMoney", &CoreDataPresenter::abData::openMoney, "The scripts' real-money master switch (SPlayer::openMoney()).");
    api.Class<CoreDataPresenter>("CoreData.CoreDataPresenter", "Read-only facade over the game scripts' core data used by the cash-out feature.")
        .StaticProperty("GameCoreConfigOriginData", &CoreDataPresenter::GameCoreConfigOriginData, "The game core config origin data: player.coreConfig.redeemJsonStr (\"\" when missing).")
        .StaticProperty("Instance", [] { return &CoreDataPresenter::Instance(); }, "The instance.");

    RegisterSdkAdLua(api);
}
