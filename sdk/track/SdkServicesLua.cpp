/*
 * Binds the tracking, A/B, event-report and core-data classes to the script API.
 * RegisterSdkServicesLua first installs hooks on Sdk, then describes each class with its members,
 * help texts and parameter names, and in between gives SdkManager the factory that attaches an
 * AppsFlyerCtrl to a holder's object. Most bindings pass straight to the C++ method; small lambdas
 * step in where script values need converting, a default or a different return type. The names and
 * texts given here are data of the API, so a new member needs its own.
 */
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
  // Built on the stack and returned by value, so the caller gets the event even after it was sent
  // and can add pairs or commit it again.
  SdkTrack t(src, name);
  sdk::lua::Put12(t, v1, v2);
  // The free pairs come after the two slots, which fixes their order in the JSON. A pair whose key
  // the event already holds, such as "eb_key1" after a first value was put, throws
  // DuplicateKeyError here, before the commit, so nothing is sent.
  t.Put(sdk::lua::PairsOf(keyValues));
  if (commit) t.Commit();
  return t;
}

}  // namespace

void RegisterSdkServicesLua(engine::lua::Api& api) {
  using namespace sdk;
  // Only the function's address is stored here; registering the API neither adds the bridge
  // listener nor reads the flag. Both happen when the SDK's init runs the hook.
  Sdk::SetAbInitHook(&SdkAb::Init);
  // Both functions are static and take no object, so the hooks need no instance to be kept alive.
  // They answer from the flag cached in SdkAb or from the bridge at the time of the call.
  Sdk::SetNtpHooks(&SdkAb::HadInitNtpTime, &SdkAb::GetCurrentNtpTime);

  // New hands out a shared_ptr, so an event lives as long as something still refers to it. Put,
  // Put1, Put2 and Put12 return the event they were called on, which lets calls be chained. They
  // take LuaRef values because one script method stands for several C++ overloads, and sdk::lua
  // picks the conversion. The four Track methods differ only in the source number and the commit
  // flag they give to Shortcut.
  api.Class<SdkTrack>("sdk.SdkTrack",
                      "One analytics event under construction: a name, the two conventional value slots and free pairs "
                      "in insertion order.")
      .StaticMethod("New", [](int32_t src, const std::string& name) { return std::make_shared<SdkTrack>(src, name); },
                    "A new event under construction with its source and name.", {"src", "name"})
      .StaticProperty(
          "EbKey1", [] { return std::string(SdkTrack::EbKey1); }, "Key of the first conventional slot (\"eb_key1\").")
      .StaticProperty(
          "EbKey2", [] { return std::string(SdkTrack::EbKey2); }, "Key of the second conventional slot (\"eb_key2\").")
      .StaticProperty(
          "EVENT_NAME", [] { return std::string(SdkTrack::EVENT_NAME); }, "Key of the event's name in the sent JSON.")
      .Property(
          "_src", [](const SdkTrack& t) { return t.src(); }, "The event's source.")
      .Property(
          "_name", [](const SdkTrack& t) { return t.name(); }, "The event's name.")
      .Method(
          "Put", [](SdkTrack& t, LuaRef keyOrMap, LuaRef value) -> SdkTrack& { return lua::Put(t, keyOrMap, value); },
          "Put: empty key: nothing. Absent value: the key is removed. A key already present throws DuplicateKeyError.",
          {"key", "value"})
      .Method("Put1", [](SdkTrack& t, LuaRef v) -> SdkTrack& { return lua::Put1(t, v); },
              "Puts a text in the first slot.", {"value"})
      .Method("Put2", [](SdkTrack& t, LuaRef v) -> SdkTrack& { return lua::Put2(t, v); },
              "Puts a text in the second slot.", {"value"})
      .Method("Put12", [](SdkTrack& t, LuaRef a, LuaRef b) -> SdkTrack& { return lua::Put12(t, a, b); },
              "Put12: \"eb_key1\" then \"eb_key2\"; an absent text is skipped.", {"value1", "value2"})
      .Method("Commit", &SdkTrack::Commit, "Sends Do(\"track\", src, false, json).")
      .Method("ToJson", &SdkTrack::ToJson, "The JSON text Commit() sends.")
      .StaticMethod(
          "Track512",
          [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(512, false, n, a, b, kv); },
          "A new event of source 512 with its name, its two slot values and free pairs.",
          {"name", "value1", "value2", "keyValues"})
      .StaticMethod(
          "Track513",
          [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(513, false, n, a, b, kv); },
          "A new event of source 513 with its name, its two slot values and free pairs.",
          {"name", "value1", "value2", "keyValues"})
      .StaticMethod(
          "Track512Commit",
          [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(512, true, n, a, b, kv); },
          "Builds and sends an event of source 512 at once.", {"name", "value1", "value2", "keyValues"})
      .StaticMethod(
          "Track513Commit",
          [](const std::string& n, LuaRef a, LuaRef b, LuaRef kv) { return Shortcut(513, true, n, a, b, kv); },
          "Builds and sends an event of source 513 at once.", {"name", "value1", "value2", "keyValues"});

  // Every bound member is static, so scripts use the class without an instance. The Add methods
  // return an id which the script has to keep, as it is the only handle for removal; 0 means that
  // an empty callback was refused. Each Remove method searches its own list only: an A/B
  // listener's id given to RemoveNtpListener removes nothing. OnAction called from a script takes
  // the same queued path as a call from the bridge, so its listeners have not run yet when it
  // returns.
  api.Class<SdkAb>("sdk.SdkAb",
                   "A/B values held by the SDK layer, the flag allowing the game's extra features, and listeners told "
                   "when they change.")
      .StaticProperty(
          "FUN_RATE_SWITCH", [] { return std::string(SdkAb::FUN_RATE_SWITCH); }, "A/B key of the rating switch.")
      .StaticProperty(
          "FUNC_STATUS", [] { return std::string(SdkAb::FUNC_STATUS); }, "A/B key of the extra features' status.")
      .StaticMethod("Init", &SdkAb::Init, "Registers the bridge listener once and reads the flag.")
      .StaticMethod("OnAction", &SdkAb::OnAction, "The bridge listener: queues the handling on the main thread.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetAbStringValue", &SdkAb::GetAbStringValue, "An A/B text value, or defaultValue.",
                    {"key", "defaultValue"})
      .StaticMethod("GetAbIntValue", &SdkAb::GetAbIntValue, "An A/B integer value, or defaultValue.",
                    {"key", "defaultValue"})
      .StaticMethod("GetAbFloatValue",
                    [](const std::string& k, double d) {
                      // Script numbers are doubles, so the default is narrowed to float and the
                      // result widened again. A default of 0.5 comes back exactly, while 0.1 comes
                      // back as about 0.1000000015, so scripts should not compare such a result
                      // for equality.
                      return static_cast<double>(SdkAb::GetAbFloatValue(k, static_cast<float>(d)));
                    },
                    "An A/B float value, or defaultValue.", {"key", "defaultValue"})
      .StaticMethod("GetAbBooleanValue", &SdkAb::GetAbBooleanValue, "An A/B flag, or defaultValue.", {"key"})
      .StaticMethod("IsRateOpen", &SdkAb::IsRateOpen, "Whether the rating prompt is switched on.")
      .StaticMethod("AllowGameFun", &SdkAb::AllowGameFun, "Whether the game's extra features are allowed.")
      .StaticMethod("UpdateAllowGameFun", &SdkAb::UpdateAllowGameFun, "Reads the extra-features flag again.")
      .StaticMethod("HadInitNtpTime", &SdkAb::HadInitNtpTime, "Whether the network time has been fetched.")
      .StaticMethod("GetCurrentNtpTime", &SdkAb::GetCurrentNtpTime,
                    "Returns the current network time time: milliseconds since 1970-01-01 UTC.")
      .StaticMethod("AddAbListener", &SdkAb::AddAbListener, "Runs callback under key when the A/B values change.",
                    {"callback"})
      .StaticMethod("RemoveAbListener", &SdkAb::RemoveAbListener, "Removes the A/B listener under key.", {"id"})
      .StaticMethod("AddNtpListener", &SdkAb::AddNtpListener, "Runs callback under key when the network time arrives.",
                    {"callback"})
      .StaticMethod("RemoveNtpListener", &SdkAb::RemoveNtpListener, "Removes the network time listener under key.",
                    {"id"});

  // Holders made from here on carry a reporter.
  SdkManager::SetReporterFactory(
      [](engine::GameObject& go) -> engine::Behaviour* { return go.AddComponent<AppsFlyerCtrl>(); });
  // The component is registered with engine::Behaviour as its base, the same type the factory
  // above returns it as. In sendEvent and SendAF the script's table is accepted as a LuaRef but
  // not read, and an empty text is passed on in its place.
  api.Class<AppsFlyerCtrl>("sdk.AppsFlyerCtrl",
                           "The attribution reporter: posts raw JSON event reports to the event-report endpoint (base "
                           "URL setting \"sdk.event_report_url\" + \"/api/eventReport\").")
      .Base<engine::Behaviour>()
      .Method("sendEvent",
              [](AppsFlyerCtrl& c, const std::string& name, LuaRef, std::optional<std::string> json) {
                // An absent JSON text is turned into "", so the C++ side gets a text in either
                // case.
                c.sendEvent(name, "", json.value_or(""));
              },
              "The table argument is accepted and has no effect.", {"eventName", "table", "strJson"})
      .Method("SendAF", [](AppsFlyerCtrl& c, const std::string& name, LuaRef) { c.SendAF(name, ""); },
              "Reports an attribution event.", {"eventName", "table"})
      .Method("SendBI", &AppsFlyerCtrl::SendBI, "Reports an analytics event.", {"strJson"})
      // Starts the post routine on this object.
      .Method("PostRequest",
              [](AppsFlyerCtrl& c, const std::string& url, const std::string& bytes) {
                // PostRequest yields a routine that the component itself has to run. The script
                // call returns nothing, so the outcome of the post is not reported to the caller.
                c.StartCoroutine(c.PostRequest(url, bytes));
              },
              "One POST with the raw bytes and \"Content-Type: application/json\".", {"url", "bytes"})
      .Method("getAppsFlyerId", &AppsFlyerCtrl::getAppsFlyerId, "The attribution id of this installation.");

  using CoreData::CoreDataPresenter;
  // Removal goes by owner here and not by id as with SdkAb, so a script must pass the same owner
  // to Remove that it gave to OnAbUpdate.
  api.Class<CoreDataPresenter::Listener>(
         "CoreData.CoreDataPresenter.Listener",
         "Listeners of the core-data presenter: callbacks told when the A/B values change.")
      .Method("OnAbUpdate", &CoreDataPresenter::Listener::OnAbUpdate,
              "Registers callback with the scripts' player under \"OnAbUpdate\" for owner.", {"owner", "callback"})
      .Method("Remove", &CoreDataPresenter::Listener::Remove, "Removes every listener of owner.", {"owner"});
  // The property gives the address of the holder's listener and not a copy, so that callbacks
  // registered through it reach the object the holder uses. The pointer is good only as long as
  // that listener lives.
  api.Class<CoreDataPresenter::Holder>("CoreData.CoreDataPresenter.Holder", "The holder of the core-data presenter.")
      .Property(
          "listener", [](CoreDataPresenter::Holder& h) { return &h.listener; }, "The core-data presenter's listeners.");
  // The getter itself is handed over and not its result, so the switch is not frozen at its value
  // during registration.
  api.Class<CoreDataPresenter::abData>("CoreData.CoreDataPresenter.abData",
                                       "The scripts' A/B data as the cash-out feature reads it.")
      .StaticProperty("openMoney", &CoreDataPresenter::abData::openMoney,
                      "The scripts' real-money master switch (SPlayer::openMoney()).");
  // Instance() returns a reference; the lambda takes its address so that scripts work on the one
  // live presenter and no copy is made.
  api.Class<CoreDataPresenter>("CoreData.CoreDataPresenter",
                               "Read-only facade over the game scripts' core data used by the cash-out feature.")
      .StaticProperty("GameCoreConfigOriginData", &CoreDataPresenter::GameCoreConfigOriginData,
                      "The game core config origin data: player.coreConfig.redeemJsonStr (\"\" when missing).")
      .StaticProperty(
          "Instance", [] { return &CoreDataPresenter::Instance(); }, "The live core-data presenter.");
}
