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
    b.Method("LogTag", [](const T& a) { return a.LogTag(); }, "Log tag.")
        .Method("AddAdFilter", [](T& a, LuaRef filters) -> T& {
            std::vector<AdFilterPtr> list;
            if (filters.IsTable()) {
                for (size_t i = 1; i <= filters.Length(); ++i) list.push_back(filters.Get<AdFilterPtr>(static_cast<int64_t>(i)));
            }
            a.AddAdFilter(list);
            return a;
        }, "Adds ad filter.", {"filters"})
        .Method("AddAdListener", [](T& a, AdAction action) { return a.AddAdListener(std::move(action)); }, "Adds ad listener.", {"action(positionId, adType)"})
        .Method("RemoveAdListener", [](T& a, uint64_t id) { a.RemoveAdListener(id); }, "Removes ad listener.", {"id"})
        .Method("setCanCallBack", [](T& a, bool can) { a.setCanCallBack(can); }, "Sets the can callback.", {"can"})
        .Method("LoadAd", [](T& a) { a.LoadAd(); }, "Loads ad.")
        .Method("HadCache", [](T& a) { return a.HadCache(); }, "Had cache.")
        .Method("CheckFilter4Show", [](T& a) { return a.CheckFilter4Show(); }, "Checks filter4 show.")
        .Method("CheckFilter4Load", [](T& a) { return a.CheckFilter4Load(); }, "Checks filter4 load.")
        .Method("OnFilterShow", [](T& a) { a.OnFilterShow(); }, "Called on filter show.")
        .Method("OnNewDay", [](T& a) { a.OnNewDay(); }, "Called on new day.")
        .Method("OnAction", [](T& a, const std::string& k, int32_t i, std::optional<std::string> s) {
            a.OnAction(k, i, s.value_or(""));
        }, "Called on action.", {"key", "intValue", "strValue"})
        .Property("dailyCount", [](const T& a) { return a.dailyCount(); }, "The daily count.")
        .Property("PositionId", [](const T& a) { return a.PositionId; }, "The position id.")
        .Property("Name", [](const T& a) { return a.Name; }, "The name.");
}

void RegisterAdType(engine::lua::Api& api) {
    api.Enum<AdType>("sdk.ad.AdType", "Kind of an ad event: shown, rewarded, closed, failed or clicked.",
        {{"AdShow", AdType::AdShow}, {"AdReward", AdType::AdReward}, {"AdClose", AdType::AdClose},
         {"AdFail", AdType::AdFail}, {"AdClick", AdType::AdClick}});
}

void RegisterAdEvent(engine::lua::Api& api) {
    api.Class<AdEvent>("sdk.ad.AdEvent", "The statistics payload sent with ad page, show and load requests: text pairs in insertion order under \"ext_key1\"/\"ext_key2\" and free keys.")
        .StaticMethod("New", [] { return std::make_shared<AdEvent>(); }, "New.")
        .StaticProperty("ExtKey1", [] { return std::string(AdEvent::ExtKey1); }, "The ext key1.")
        .StaticProperty("ExtKey2", [] { return std::string(AdEvent::ExtKey2); }, "The ext key2.")
        .Method("Put", [](AdEvent& e, LuaRef keyOrMap, LuaRef value) -> AdEvent& { return sdk::lua::Put(e, keyOrMap, value); }, "Put: empty key: nothing. A key already present throws sdk::DuplicateKeyError.",
                {"key", "value"})
        .Method("Put1", [](AdEvent& e, LuaRef v) -> AdEvent& { return sdk::lua::Put1(e, v); }, "Put1.", {"value"})
        .Method("Put2", [](AdEvent& e, LuaRef v) -> AdEvent& { return sdk::lua::Put2(e, v); }, "Put2.", {"value"})
        .Method("Put12", [](AdEvent& e, LuaRef a, LuaRef b) -> AdEvent& { return sdk::lua::Put12(e, a, b); }, "Put12: both slots; an absent text is skipped.",
                {"value1", "value2"})
        .Method("ToString", &AdEvent::ToString, "Converts to string.");
}

void RegisterAdFilters(engine::lua::Api& api) {
    api.Class<IAdFilter>("sdk.ad.filter.IAdFilter", "Show gates of ad placements and their records in the preferences store.")
        .Method("Filter", [](IAdFilter& f, AdPosition* ad) { return ad ? f.Filter(*ad) : true; }, "Filter.", {"ad"})
        .Method("OnShow", [](IAdFilter& f, AdPosition* ad) { if (ad) f.OnShow(*ad); }, "Called on show.", {"ad"})
        .Method("GetRecordKey", [](const IAdFilter& f) { return f.GetRecordKey(); }, "Returns the record key.")
        .Method("Reset", [](IAdFilter& f) { f.Reset(); }, "Resets.");
    auto counted = [](auto tag) {
        using F = typename decltype(tag)::type;
        return [](const std::string& name, std::optional<std::string> abKey, int32_t def, bool needReset) {
            return std::static_pointer_cast<IAdFilter>(std::make_shared<F>(name, abKey.value_or(""), def, needReset));
        };
    };
    api.Class<AdFilterCount>("sdk.ad.filter.AdFilterCount", "After a show, the next _intervalCount checks are refused.").Base<IAdFilter>()
        .StaticMethod("New", counted(std::type_identity<AdFilterCount>{}), "New.", {"name", "abKey", "default", "needResetEverDay"});
    api.Class<AdFilterFirstNoShow>("sdk.ad.filter.AdFilterFirstNoShow", "Refuses the first _firstNoShowTimes checks.").Base<IAdFilter>()
        .StaticMethod("New", counted(std::type_identity<AdFilterFirstNoShow>{}), "New.", {"name", "abKey", "default", "needResetEverDay"});
    api.Class<AdFilterTime>("sdk.ad.filter.AdFilterTime", "At least _intervalTime seconds between shows.").Base<IAdFilter>()
        .StaticMethod("New", counted(std::type_identity<AdFilterTime>{}), "New.", {"name", "abKey", "default", "needResetEverDay"});
}

void RegisterAdFilterVip(engine::lua::Api& api) {
    api.Class<AdFilterVip>("sdk.ad.filter.AdFilterVip", "No ads for VIP players.").Base<IAdFilter>()
        .StaticMethod("New", [](std::function<bool()> isVip) {
            return std::static_pointer_cast<IAdFilter>(std::make_shared<AdFilterVip>(std::move(isVip)));
        }, "New.", {"isVip"});
}

void RegisterAdPosition(engine::lua::Api& api) {
    auto base = api.Class<AdPosition>("sdk.ad.position.AdPosition", "An ad placement: a name and position id, a gate chain, a stored daily count and the routing of the ad callbacks for it.");
    base.StaticProperty("Prefix", [] { return std::string(AdPosition::Prefix); }, "Prefix of the keys under which the placements keep their daily counts in the preferences store.");
    Common<AdPosition>(base);
}

void RegisterRewardAd(engine::lua::Api& api) {
    auto reward = api.Class<RewardAd>("sdk.ad.position.RewardAd", "A rewarded-video ad placement.");
    reward.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<RewardAd>(n, id); }, "New.", {"name", "positionId"})
        .Method("IsCanShow", &RewardAd::IsCanShow, "Whether can show.")
        .Method("PreShow", &RewardAd::PreShow, "Pre show.", {"adEvent"})
        .Method("LoadRewardAd", &RewardAd::LoadRewardAd, "Loads reward ad.")
        .Method("ShowRewardAd", &RewardAd::ShowRewardAd, "Does not consult the gate chain (ask IsCanShow first).", {"rewardAction", "failAction", "adEvent"})
        .Method("Load2ShowRewardAd", &RewardAd::Load2ShowRewardAd, "Load2 show reward ad.", {"rewardAction", "failAction", "adEvent"})
        .StaticMethod("GetRewardAdTimes", &RewardAd::GetRewardAdTimes, "Returns the reward ad times.");
}

void RegisterFullAd(engine::lua::Api& api) {
    auto full = api.Class<FullAd>("sdk.ad.position.FullAd", "A full-screen ad placement.");
    full.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<FullAd>(n, id); }, "New.", {"name", "positionId"})
        .Method("PreShow", &FullAd::PreShow, "Pre show.", {"adEvent"})
        .Method("CheckShow", &FullAd::CheckShow, "Checks show: only after a PreShow that loaded.", {"closeAction", "adEvent"})
        .Method("GetFullAdTimes", &FullAd::GetFullAdTimes, "Returns the full ad times.");
}

void RegisterOpenAd(engine::lua::Api& api) {
    auto open = api.Class<OpenAd>("sdk.ad.position.OpenAd", "An app-open ad placement.");
    open.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<OpenAd>(n, id); }, "New.", {"name", "positionId"})
        .Method("PreShow", &OpenAd::PreShow, "Pre show.")
        .Method("CheckShow", &OpenAd::CheckShow, "Checks show: only after a PreShow that loaded.", {"closeAction", "adEvent"});
}

void RegisterBannerAd(engine::lua::Api& api) {
    auto banner = api.Class<BannerAd>("sdk.ad.position.BannerAd", "A banner ad placement.");
    banner.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id, bool top) { return std::make_shared<BannerAd>(n, id, top); }, "New.",
                      {"name", "positionId", "isTop"})
        .Method("setMargin", &BannerAd::setMargin, "Sets the margin.", {"left", "top", "right", "bottom"})
        .Method("PreShow", &BannerAd::PreShow, "Pre show.")
        .Method("SetVisible", &BannerAd::SetVisible, "Loads once on the first show, then only shows and hides.", {"visible", "adEvent"})
        .Method("HasVisible", &BannerAd::HasVisible, "Whether there is visible.");
}

void RegisterNativeAd(engine::lua::Api& api) {
    auto native = api.Class<NativeAd>("sdk.ad.position.NativeAd", "A native ad placement.");
    native.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<NativeAd>(n, id); }, "New.", {"name", "positionId"})
        .Method("updateXyWh", &NativeAd::updateXyWh, "Updates position size.", {"x", "y", "w", "h"})
        .Method("PreShow", &NativeAd::PreShow, "Pre show.")
        .Method("SetVisible", &NativeAd::SetVisible, "Loads once on the first show, then only shows and hides.", {"visible"})
        .Method("Load2Show", &NativeAd::Load2Show, "Load2 show.", {"adEvent"})
        .Method("CloseAd", &NativeAd::CloseAd, "Closes ad.")
        .Method("HasVisible", &NativeAd::HasVisible, "Whether there is visible.")
        .Method("IsFillView", &NativeAd::IsFillView, "Whether fill view.");
}

void RegisterSdkAd(engine::lua::Api& api) {
    api.Class<SdkAd>("sdk.ad.SdkAd", "Direct ad requests by position id.")
        .StaticMethod("LoadAd", &SdkAd::LoadAd, "Loads ad.", {"position"})
        .StaticMethod("LoadRewardAd", &SdkAd::LoadRewardAd, "Loads reward ad.", {"position"})
        .StaticMethod("Load2ShowRewardAd", &SdkAd::Load2ShowRewardAd, "Load2 show reward ad.", {"position", "adEvent"})
        .StaticMethod("Load2ShowBanner", &SdkAd::Load2ShowBanner, "Load2 show banner.", {"position", "json"})
        .StaticMethod("Load2ShowNative", &SdkAd::Load2ShowNative, "Load2 show native.", {"position", "json"})
        .StaticMethod("UpdateNativeXyWh", &SdkAd::UpdateNativeXyWh, "Updates native position size.", {"position", "json"})
        .StaticMethod("CloseAd", &SdkAd::CloseAd, "Closes ad.", {"position", "json"})
        .StaticMethod("AdPageShow", &SdkAd::AdPageShow, "Ad page show.", {"position", "adEvent"})
        .StaticMethod("AdPageClick", &SdkAd::AdPageClick, "Ad page click.", {"position", "adEvent"})
        .StaticMethod("SetBannerVisible", &SdkAd::SetBannerVisible, "Sets the banner visible.", {"position", "visible"})
        .StaticMethod("SetNativteVisible", &SdkAd::SetNativteVisible, "Sets the nativte visible.", {"position", "visible"})
        .StaticMethod("HadCache", &SdkAd::HadCache, "Had cache.", {"position"})
        .StaticMethod("IsNativeAdFillView", &SdkAd::IsNativeAdFillView, "Whether native ad fill view.", {"position"})
        .StaticMethod("ShowAd", &SdkAd::ShowAd, "Shows ad: true when the SDK layer starts showing.", {"position", "adEvent"})
        .StaticMethod("ShowOpenAd", &SdkAd::ShowOpenAd, "Shows open ad.", {"position", "adEvent"})
        .StaticMethod("ShowRewardAd", &SdkAd::ShowRewardAd, "Shows reward ad.", {"position", "adEvent"})
        .StaticMethod("ShowOrLoadAd", &SdkAd::ShowOrLoadAd, "Shows or load ad.", {"position", "adEvent"})
        .StaticMethod("GetRewardAdTimes", &SdkAd::GetRewardAdTimes, "Returns the reward ad times.")
        .StaticMethod("GetFullAdTimes", &SdkAd::GetFullAdTimes, "Returns the full ad times.");
}

void RegisterAdSdkPresenterEvents(engine::lua::Api& api) {
    api.Enum<AdSdkPresenter::EventType>("sdk.ad.AdSdkPresenter.EventType", "Events of the ad presenter: a full-screen or rewarded ad finished.",
        {{"OnFullAdFinish", AdSdkPresenter::EventType::OnFullAdFinish},
         {"OnRewardAdFinish", AdSdkPresenter::EventType::OnRewardAdFinish}});
}

void RegisterAdSdkPresenterListener(engine::lua::Api& api) {
    api.Class<AdSdkPresenter::Listener>("sdk.ad.AdSdkPresenter.Listener", "Listeners of the ad presenter: callbacks told when a full-screen or rewarded ad finishes.")
        .Method("OnFullAdFinish", &AdSdkPresenter::Listener::OnFullAdFinish, "On full ad finish: SdkAdMaster.AddListener(owner, \"OnFullAdShow\", callback).", {"owner", "callback"})
        .Method("OnRewardAdFinish", &AdSdkPresenter::Listener::OnRewardAdFinish, "On reward ad finish: SdkAdMaster.AddListener(owner, \"OnVideoAdReward\", callback).", {"owner", "callback"})
        .Method("Remove", [](AdSdkPresenter::Listener& l, const std::string& owner) { l.Remove(owner); }, "Removes every listener of owner.", {"owner"});
}

void RegisterAdSdkPresenter(engine::lua::Api& api) {
    api.Class<AdSdkPresenter>("sdk.ad.AdSdkPresenter", "Lets host features subscribe to the game scripts' own ad events (the scripts' \"SdkAdMaster\").")
        .StaticProperty("Instance", [] { return &AdSdkPresenter::Instance(); }, "The instance.")
        .Property("listener", [](AdSdkPresenter& p) { return &p.listener(); }, "The listener.")
        .Method("PreShow", &AdSdkPresenter::PreShow, "Pre show: declared without behaviour: throw std::logic_error(\"not implemented\").", {"rewardAd"})
        .Method("CheckShowReward", &AdSdkPresenter::CheckShowReward, "Checks show reward.", {"rewardAd", "action"});
}

}  // namespace

void RegisterSdkAdLua(engine::lua::Api& api) {
    RegisterAdType(api);
    RegisterAdEvent(api);
    RegisterAdFilters(api);
    RegisterAdFilterVip(api);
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
