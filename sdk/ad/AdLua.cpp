/*
 * Builds the script API of the ad layer on an engine::lua::Api, with one helper per type or small
 * group of types, all run by the entry point at the end. A script makes gates and a placement with
 * New, adds the gates, then loads and shows through the placement, handing over an AdEvent and
 * callbacks. Results come back through those callbacks and through AddAdListener actions. Members
 * common to the placements are bound once on AdPosition and reach the five kinds through their
 * Base link. The texts beside the bindings are the descriptions meant for script authors.
 */
#include "sdk/ad/AdLua.h"

#include <memory>

#include "engine/lua/Lua.h"
#include "sdk/ad/AdEvent.h"
#include "sdk/ad/AdFilter.h"
#include "sdk/ad/AdKinds.h"
#include "sdk/ad/AdSdkPresenter.h"
#include "sdk/ad/AdType.h"
#include "sdk/ad/SdkAd.h"
#include "sdk/track/PairValues.h"

namespace {

using engine::lua::LuaRef;
using namespace sdk::ad;
using namespace sdk::ad::position;
using namespace sdk::ad::filter;

// The members every placement kind shares.
template <class T, class B>
void Common(B& b) {
  // Although bound once, the calls still act by kind, because LogTag and CheckFilter4Load are
  // virtual: CheckFilter4Load asks only the VIP gates on a BannerAd but the whole chain on an
  // OpenAd. OnAction turns an absent strValue into an empty text. OnFilterShow and OnNewDay write
  // the stored daily count, so a script calling them by hand changes what is kept in the
  // preferences.
  b.Method(
       "LogTag", [](const T& a) { return a.LogTag(); }, "Tag of the placement's log lines.")
      // AddAdFilter(f1, f2, ...) or AddAdFilter({f1, f2, ...}); anything else is a bad argument.
      .Overloads("AddAdFilter", "Adds show gates to the placement, as a list or one by one; returns it.",
                 {engine::lua::method_overload<T>(
                      [](T& a, const std::vector<AdFilterPtr>& filters) -> T& {
                        // Gates are appended to those already there: a second call extends the
                        // chain and does not replace it. Returning the placement itself lets a
                        // script chain further calls.
                        a.AddAdFilter(filters);
                        return a;
                      },
                      {"filters"}),
                  engine::lua::method_overload<T>(
                      [](T& a, engine::lua::Rest<AdFilterPtr> filters) -> T& {
                        // Rest gathers the separate arguments in values, so both forms end in the
                        // same AddAdFilter and keep the argument order: with f1, f2 the chain asks
                        // f1 first.
                        a.AddAdFilter(filters.values);
                        return a;
                      },
                      {"filter"})})
      .Method("AddAdListener", [](T& a, AdAction action) { return a.AddAdListener(std::move(action)); },
              "Tells action the placement's ad events; returns the listener id.", {"action(positionId, adType)"})
      .Method("RemoveAdListener", [](T& a, uint64_t id) { a.RemoveAdListener(id); },
              "Removes the ad listener under that id.", {"id"})
      .Method("setCanCallBack", [](T& a, bool can) { a.setCanCallBack(can); },
              "Whether the placement passes ad events to its listeners.", {"can"})
      .Method(
          "LoadAd", [](T& a) { a.LoadAd(); }, "Loads the placement's ad.")
      .Method(
          "HadCache", [](T& a) { return a.HadCache(); }, "Whether the placement's ad is loaded.")
      .Method(
          "CheckFilter4Show", [](T& a) { return a.CheckFilter4Show(); }, "Whether every gate lets the ad show now.")
      .Method(
          "CheckFilter4Load", [](T& a) { return a.CheckFilter4Load(); }, "Whether every gate lets the ad load now.")
      .Method(
          "OnFilterShow", [](T& a) { a.OnFilterShow(); }, "Tells the gates that the ad was shown.")
      .Method(
          "OnNewDay", [](T& a) { a.OnNewDay(); }, "A new day began: resets the daily count.")
      .Method(
          "OnAction",
          [](T& a, const std::string& k, int32_t i, std::optional<std::string> s) { a.OnAction(k, i, s.value_or("")); },
          "Handles an ad event of the SDK layer for this placement.", {"key", "intValue", "strValue"})
      .Property(
          "dailyCount", [](const T& a) { return a.dailyCount(); }, "Ads shown today at this placement.")
      .Property(
          "PositionId", [](const T& a) { return a.PositionId; }, "The SDK layer's position id of the placement.")
      .Property(
          "Name", [](const T& a) { return a.Name; }, "The placement's name.");
}

// These values arrive as the second argument of an AddAdListener action. Loaded, expanded,
// collapsed and video events have no value here, because AdPosition handles them without telling
// its listeners.
void RegisterAdType(engine::lua::Api& api) {
  api.Enum<AdType>("sdk.ad.AdType", "Kind of an ad event: shown, rewarded, closed, failed or clicked.",
                   {{"AdShow", AdType::AdShow},
                    {"AdReward", AdType::AdReward},
                    {"AdClose", AdType::AdClose},
                    {"AdFail", AdType::AdFail},
                    {"AdClick", AdType::AdClick}});
}

// A script creates a payload with New, fills it through chained Put calls and passes it to a
// placement or to SdkAd. A placement writes its own Name into the first slot when it stamps the
// event, which leaves the second slot and the free keys to the script.
void RegisterAdEvent(engine::lua::Api& api) {
  // The Put bindings take raw LuaRef arguments and leave reading them to the sdk::lua helpers,
  // which is how one Put can take either a key or a map as its first argument.
  api.Class<AdEvent>("sdk.ad.AdEvent",
                     "The statistics payload sent with ad page, show and load requests: text pairs in insertion order "
                     "under \"ext_key1\"/\"ext_key2\" and free keys.")
      .StaticMethod(
          "New", [] { return std::make_shared<AdEvent>(); }, "A new, empty statistics payload.")
      .StaticProperty(
          "ExtKey1", [] { return std::string(AdEvent::ExtKey1); }, "Key of the first conventional slot (\"ext_key1\").")
      .StaticProperty(
          "ExtKey2", [] { return std::string(AdEvent::ExtKey2); },
          "Key of the second conventional slot (\"ext_key2\").")
      .Method("Put",
              [](AdEvent& e, LuaRef keyOrMap, LuaRef value) -> AdEvent& { return sdk::lua::Put(e, keyOrMap, value); },
              "Put: empty key: nothing. A key already present throws sdk::DuplicateKeyError.", {"key", "value"})
      .Method("Put1", [](AdEvent& e, LuaRef v) -> AdEvent& { return sdk::lua::Put1(e, v); },
              "Puts a text in the first slot.", {"value"})
      .Method("Put2", [](AdEvent& e, LuaRef v) -> AdEvent& { return sdk::lua::Put2(e, v); },
              "Puts a text in the second slot.", {"value"})
      .Method("Put12", [](AdEvent& e, LuaRef a, LuaRef b) -> AdEvent& { return sdk::lua::Put12(e, a, b); },
              "Put12: both slots; an absent text is skipped.", {"value1", "value2"})
      .Method("ToString", &AdEvent::ToString, "The payload as JSON text.");
}

// The base gate type has no New: scripts get gates from the concrete classes and use the base
// members on whichever they hold. The three gates bound here share one constructor shape; the VIP
// gate takes a function instead and has its own helper.
void RegisterAdFilters(engine::lua::Api& api) {
  // Filter and OnShow take the placement as a pointer so that a null one can be answered here:
  // Filter then returns true, which lets the ad through, and OnShow does nothing. The gate itself
  // receives a reference and needs no null test.
  api.Class<IAdFilter>("sdk.ad.filter.IAdFilter",
                       "Show gates of ad placements and their records in the preferences store.")
      .Method("Filter", [](IAdFilter& f, AdPosition* ad) { return ad ? f.Filter(*ad) : true; },
              "Whether the gate lets the ad through now.", {"ad"})
      .Method("OnShow",
              [](IAdFilter& f, AdPosition* ad) {
                if (ad) f.OnShow(*ad);
              },
              "Tells the gate that the ad was shown.", {"ad"})
      .Method(
          "GetRecordKey", [](const IAdFilter& f) { return f.GetRecordKey(); },
          "Preference key of the gate's stored record.")
      .Method(
          "Reset", [](IAdFilter& f) { f.Reset(); }, "Resets the gate's record.");
  // Makes the New function for one gate type. The tag is an empty std::type_identity object whose
  // only use is to carry the type F into the lambda, since a plain function argument cannot be a
  // type.
  auto counted = [](auto tag) {
    using F = typename decltype(tag)::type;
    // An absent abKey reaches the gate as an empty text.
    return [](const std::string& name, std::optional<std::string> abKey, int32_t def, bool needReset) {
      // The cast to the base gives the New functions one common pointer type, so gates of
      // different classes can sit in the same chain.
      return std::static_pointer_cast<IAdFilter>(std::make_shared<F>(name, abKey.value_or(""), def, needReset));
    };
  };
  // Binds only New; Filter, OnShow, GetRecordKey and Reset come through the Base link.
  api.Class<AdFilterCount>("sdk.ad.filter.AdFilterCount", "After a show, the next _intervalCount checks are refused.")
      .Base<IAdFilter>()
      .StaticMethod("New", counted(std::type_identity<AdFilterCount>{}),
                    "A gate refusing that many checks after each show.",
                    {"name", "abKey", "default", "needResetEverDay"});
  api.Class<AdFilterFirstNoShow>("sdk.ad.filter.AdFilterFirstNoShow", "Refuses the first _firstNoShowTimes checks.")
      .Base<IAdFilter>()
      .StaticMethod("New", counted(std::type_identity<AdFilterFirstNoShow>{}), "A gate refusing the first checks.",
                    {"name", "abKey", "default", "needResetEverDay"});
  // The three blocks differ in the tag and the texts alone, so a further gate with the same four
  // constructor arguments needs just one more such block.
  api.Class<AdFilterTime>("sdk.ad.filter.AdFilterTime", "At least _intervalTime seconds between shows.")
      .Base<IAdFilter>()
      .StaticMethod("New", counted(std::type_identity<AdFilterTime>{}),
                    "A gate requiring that many seconds between shows.",
                    {"name", "abKey", "default", "needResetEverDay"});
}

// The gate is given the function isVip and not its result, so a player's VIP state can change
// during play without a new gate being built.
void RegisterAdFilterVip(engine::lua::Api& api) {
  api.Class<AdFilterVip>("sdk.ad.filter.AdFilterVip", "No ads for VIP players.")
      .Base<IAdFilter>()
      .StaticMethod("New",
                    [](std::function<bool()> isVip) {
                      return std::static_pointer_cast<IAdFilter>(std::make_shared<AdFilterVip>(std::move(isVip)));
                    },
                    "A gate refusing ads while isVip() is true.", {"isVip"});
}

// AdPosition has no New, since scripts create one of the concrete kinds. Binding the shared
// members here means that a new kind gets them by naming AdPosition as its Base.
void RegisterAdPosition(engine::lua::Api& api) {
  auto base = api.Class<AdPosition>("sdk.ad.position.AdPosition",
                                    "An ad placement: a name and position id, a gate chain, a stored daily count and "
                                    "the routing of the ad callbacks for it.");
  // Followed by a placement's Name this gives the full preference key, so a placement named "home"
  // keeps its daily count under Prefix plus home.
  base.StaticProperty(
      "Prefix", [] { return std::string(AdPosition::Prefix); },
      "Prefix of the keys under which the placements keep their daily counts in the preferences store.");
  Common<AdPosition>(base);
}

// New hands the script a shared_ptr. The SDK subscription made by the placement holds only a weak
// handle, so the script has to keep the placement for as long as it expects callbacks; when the
// last owner lets go, the destructor unsubscribes it. The same holds for the other four kinds.
void RegisterRewardAd(engine::lua::Api& api) {
  auto reward = api.Class<RewardAd>("sdk.ad.position.RewardAd", "A rewarded-video ad placement.");
  // PreShow has to precede the show if a page click is to be reported with it. ShowRewardAd keeps
  // its two callbacks only when the SDK layer accepts the show, Load2ShowRewardAd in any case.
  // GetRewardAdTimes is static because its count is not tied to a placement.
  reward.Base<AdPosition>()
      .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<RewardAd>(n, id); },
                    "A rewarded-video placement with a name and the SDK layer's position id.", {"name", "positionId"})
      .Method("IsCanShow", &RewardAd::IsCanShow, "Whether the rewarded video may show now (gates and cache).")
      .Method("PreShow", &RewardAd::PreShow, "Loads the ad if needed before it is shown.", {"adEvent"})
      .Method("LoadRewardAd", &RewardAd::LoadRewardAd, "Loads the rewarded video.")
      .Method("ShowRewardAd", &RewardAd::ShowRewardAd, "Does not consult the gate chain (ask IsCanShow first).",
              {"rewardAction", "failAction", "adEvent"})
      .Method("Load2ShowRewardAd", &RewardAd::Load2ShowRewardAd, "Loads and shows the rewarded video.",
              {"rewardAction", "failAction", "adEvent"})
      .StaticMethod("GetRewardAdTimes", &RewardAd::GetRewardAdTimes, "Rewarded videos shown, from the SDK layer.");
}

// PreShow can return true and CheckShow still refuse, because the load asks only the VIP gates and
// the show asks the whole chain. GetFullAdTimes is called on a placement but passes no position id
// on, so full-screen placements all give the same number.
void RegisterFullAd(engine::lua::Api& api) {
  auto full = api.Class<FullAd>("sdk.ad.position.FullAd", "A full-screen ad placement.");
  full.Base<AdPosition>()
      .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<FullAd>(n, id); },
                    "A full-screen placement with a name and the SDK layer's position id.", {"name", "positionId"})
      .Method("PreShow", &FullAd::PreShow, "Loads the ad if needed before it is shown.", {"adEvent"})
      .Method("CheckShow", &FullAd::CheckShow, "Checks show: only after a PreShow that loaded.",
              {"closeAction", "adEvent"})
      .Method("GetFullAdTimes", &FullAd::GetFullAdTimes, "Full-screen ads shown, from the SDK layer.");
}

// PreShow takes no event, because this kind reports no page view; the event goes with CheckShow.
// Until a PreShow has returned true, CheckShow returns false at once.
void RegisterOpenAd(engine::lua::Api& api) {
  auto open = api.Class<OpenAd>("sdk.ad.position.OpenAd", "An app-open ad placement.");
  open.Base<AdPosition>()
      .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<OpenAd>(n, id); },
                    "A app-open placement with a name and the SDK layer's position id.", {"name", "positionId"})
      .Method("PreShow", &OpenAd::PreShow, "Loads the ad if needed before it is shown.")
      .Method("CheckShow", &OpenAd::CheckShow, "Checks show: only after a PreShow that loaded.",
              {"closeAction", "adEvent"});
}

// setMargin has to come before the first SetVisible(true) that passes the gates, since that
// request alone carries the margins. isTop is fixed by New and has no setter.
void RegisterBannerAd(engine::lua::Api& api) {
  auto banner = api.Class<BannerAd>("sdk.ad.position.BannerAd", "A banner ad placement.");
  banner.Base<AdPosition>()
      .StaticMethod("New",
                    [](const std::string& n, int32_t id, bool top) { return std::make_shared<BannerAd>(n, id, top); },
                    "A banner placement with a name and the SDK layer's position id.", {"name", "positionId", "isTop"})
      .Method("setMargin", &BannerAd::setMargin, "Sets the banner's margin.", {"left", "top", "right", "bottom"})
      .Method("PreShow", &BannerAd::PreShow, "Loads the ad if needed before it is shown.")
      .Method("SetVisible", &BannerAd::SetVisible, "Loads once on the first show, then only shows and hides.",
              {"visible", "adEvent"})
      .Method("HasVisible", &BannerAd::HasVisible, "Whether the banner is shown.");
}

// A script requests the ad with PreShow, which asks the VIP gates first, or with Load2Show, which
// sends the request and then calls SetVisible(true). updateXyWh belongs before the first show. It
// may be called repeatedly, even every frame, because an unchanged rectangle sends nothing.
void RegisterNativeAd(engine::lua::Api& api) {
  auto native = api.Class<NativeAd>("sdk.ad.position.NativeAd", "A native ad placement.");
  native.Base<AdPosition>()
      .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<NativeAd>(n, id); },
                    "A native placement with a name and the SDK layer's position id.", {"name", "positionId"})
      .Method("updateXyWh", &NativeAd::updateXyWh, "Moves and sizes the native ad.", {"x", "y", "w", "h"})
      .Method("PreShow", &NativeAd::PreShow, "Loads the ad if needed before it is shown.")
      .Method("SetVisible", &NativeAd::SetVisible, "Loads once on the first show, then only shows and hides.",
              {"visible"})
      .Method("Load2Show", &NativeAd::Load2Show, "Loads and shows the native ad.", {"adEvent"})
      .Method("CloseAd", &NativeAd::CloseAd, "Closes the native ad.")
      .Method("HasVisible", &NativeAd::HasVisible, "Whether the native ad is shown.")
      .Method("IsFillView", &NativeAd::IsFillView, "Whether the native ad fills its view.");
}

// Binds SdkAd directly, with no placement object in between, so the bindings themselves ask no
// gates, stamp no name and keep no callbacks. An adEvent argument takes an AdEvent, while a json
// argument takes finished JSON text that the script has to write. For UpdateNativeXyWh the
// placements send text such as {"x":10,"y":20,"w":300,"h":50}; for Load2ShowBanner they send
// isTop, the four margins and the event. SetNativteVisible has to be called with exactly this
// spelling.
void RegisterSdkAd(engine::lua::Api& api) {
  api.Class<SdkAd>("sdk.ad.SdkAd", "Direct ad requests by position id.")
      .StaticMethod("LoadAd", &SdkAd::LoadAd, "Loads the ad of a position.", {"position"})
      .StaticMethod("LoadRewardAd", &SdkAd::LoadRewardAd, "Loads the rewarded video of a position.", {"position"})
      .StaticMethod("Load2ShowRewardAd", &SdkAd::Load2ShowRewardAd, "Loads and shows the rewarded video of a position.",
                    {"position", "adEvent"})
      .StaticMethod("Load2ShowBanner", &SdkAd::Load2ShowBanner, "Loads and shows the banner of a position.",
                    {"position", "json"})
      .StaticMethod("Load2ShowNative", &SdkAd::Load2ShowNative, "Loads and shows the native ad of a position.",
                    {"position", "json"})
      .StaticMethod("UpdateNativeXyWh", &SdkAd::UpdateNativeXyWh, "Moves and sizes the native ad of a position.",
                    {"position", "json"})
      .StaticMethod("CloseAd", &SdkAd::CloseAd, "Closes the ad of a position.", {"position", "json"})
      .StaticMethod("AdPageShow", &SdkAd::AdPageShow, "Reports that an ad page was shown.", {"position", "adEvent"})
      .StaticMethod("AdPageClick", &SdkAd::AdPageClick, "Reports a click on an ad page.", {"position", "adEvent"})
      .StaticMethod("SetBannerVisible", &SdkAd::SetBannerVisible, "Shows or hides the banner of a position.",
                    {"position", "visible"})
      .StaticMethod("SetNativteVisible", &SdkAd::SetNativteVisible, "Shows or hides the native ad of a position.",
                    {"position", "visible"})
      .StaticMethod("HadCache", &SdkAd::HadCache, "Whether the ad of a position is loaded.", {"position"})
      .StaticMethod("IsNativeAdFillView", &SdkAd::IsNativeAdFillView,
                    "Whether the native ad of a position fills its view.", {"position"})
      .StaticMethod("ShowAd", &SdkAd::ShowAd, "Shows ad: true when the SDK layer starts showing.",
                    {"position", "adEvent"})
      .StaticMethod("ShowOpenAd", &SdkAd::ShowOpenAd, "Shows the app-open ad of a position.", {"position", "adEvent"})
      .StaticMethod("ShowRewardAd", &SdkAd::ShowRewardAd, "Shows the rewarded video of a position.",
                    {"position", "adEvent"})
      .StaticMethod("ShowOrLoadAd", &SdkAd::ShowOrLoadAd,
                    "Shows the ad of a position, or loads it when it is not ready.", {"position", "adEvent"})
      .StaticMethod("GetRewardAdTimes", &SdkAd::GetRewardAdTimes, "Rewarded videos shown, from the SDK layer.")
      .StaticMethod("GetFullAdTimes", &SdkAd::GetFullAdTimes, "Full-screen ads shown, from the SDK layer.");
}

// Separate from AdType: these values name the presenter's finish events, while AdType names what a
// placement tells its own listeners.
void RegisterAdSdkPresenterEvents(engine::lua::Api& api) {
  api.Enum<AdSdkPresenter::EventType>("sdk.ad.AdSdkPresenter.EventType",
                                      "Events of the ad presenter: a full-screen or rewarded ad finished.",
                                      {{"OnFullAdFinish", AdSdkPresenter::EventType::OnFullAdFinish},
                                       {"OnRewardAdFinish", AdSdkPresenter::EventType::OnRewardAdFinish}});
}

// Subscriptions are grouped by the owner text and not by an id as with AddAdListener. Remove takes
// the owner alone, so features that must be removed separately need different owner texts.
void RegisterAdSdkPresenterListener(engine::lua::Api& api) {
  api.Class<AdSdkPresenter::Listener>(
         "sdk.ad.AdSdkPresenter.Listener",
         "Listeners of the ad presenter: callbacks told when a full-screen or rewarded ad finishes.")
      .Method("OnFullAdFinish", &AdSdkPresenter::Listener::OnFullAdFinish,
              "On full ad finish: SdkAdMaster.AddListener(owner, \"OnFullAdShow\", callback).", {"owner", "callback"})
      .Method("OnRewardAdFinish", &AdSdkPresenter::Listener::OnRewardAdFinish,
              "On reward ad finish: SdkAdMaster.AddListener(owner, \"OnVideoAdReward\", callback).",
              {"owner", "callback"})
      .Method("Remove", [](AdSdkPresenter::Listener& l, const std::string& owner) { l.Remove(owner); },
              "Removes every listener of owner.", {"owner"});
}

// There is no New: Instance and listener return addresses of the host's own objects, so a script
// works on the live presenter, not on a copy, and does not own it.
void RegisterAdSdkPresenter(engine::lua::Api& api) {
  api.Class<AdSdkPresenter>(
         "sdk.ad.AdSdkPresenter",
         "Lets host features subscribe to the game scripts' own ad events (the scripts' \"SdkAdMaster\").")
      .StaticProperty(
          "Instance", [] { return &AdSdkPresenter::Instance(); }, "The live ad presenter.")
      .Property(
          "listener", [](AdSdkPresenter& p) { return &p.listener(); }, "The ad presenter's listeners.")
      .Method("PreShow", &AdSdkPresenter::PreShow,
              "Pre show: declared without behaviour: throw std::logic_error(\"not implemented\").", {"rewardAd"})
      .Method("CheckShowReward", &AdSdkPresenter::CheckShowReward, "Whether a rewarded video may be shown now.",
              {"rewardAd", "action"});
}

}  // namespace

// A type becomes known to scripts only if its helper is called here, so a new helper has to be
// added to this list.
void RegisterSdkAdLua(engine::lua::Api& api) {
  RegisterAdType(api);
  RegisterAdEvent(api);
  // Registers IAdFilter as well, ahead of AdFilterVip, which names it as its Base.
  RegisterAdFilters(api);
  RegisterAdFilterVip(api);
  // Stands ahead of the five kinds, which name AdPosition as their Base.
  RegisterAdPosition(api);
  RegisterRewardAd(api);
  RegisterFullAd(api);
  RegisterOpenAd(api);
  RegisterBannerAd(api);
  RegisterNativeAd(api);
  RegisterSdkAd(api);
  RegisterAdSdkPresenterEvents(api);
  RegisterAdSdkPresenterListener(api);
  RegisterAdSdkPresenter(api);
}
