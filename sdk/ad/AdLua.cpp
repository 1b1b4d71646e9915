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
    b.Method("LogTag", [](const T& a) { return a.LogTag(); })
        .Method("AddAdFilter", [](T& a, LuaRef filters) -> T& {
            std::vector<AdFilterPtr> list;
            if (filters.IsTable()) {
                for (size_t i = 1; i <= filters.Length(); ++i) list.push_back(filters.Get<AdFilterPtr>(static_cast<int64_t>(i)));
            }
            a.AddAdFilter(list);
            return a;
        }, {"filters"})
        .Method("AddAdListener", [](T& a, AdAction action) { return a.AddAdListener(std::move(action)); }, {"action"})
        .Method("RemoveAdListener", [](T& a, uint64_t id) { a.RemoveAdListener(id); }, {"id"})
        .Method("setCanCallBack", [](T& a, bool can) { a.setCanCallBack(can); }, {"can"})
        .Method("LoadAd", [](T& a) { a.LoadAd(); })
        .Method("HadCache", [](T& a) { return a.HadCache(); })
        .Method("CheckFilter4Show", [](T& a) { return a.CheckFilter4Show(); })
        .Method("CheckFilter4Load", [](T& a) { return a.CheckFilter4Load(); })
        .Method("OnFilterShow", [](T& a) { a.OnFilterShow(); })
        .Method("OnNewDay", [](T& a) { a.OnNewDay(); })
        .Method("OnAction", [](T& a, const std::string& k, int32_t i, std::optional<std::string> s) {
            a.OnAction(k, i, s.value_or(""));
        }, {"key", "intValue", "strValue"})
        .Property("dailyCount", [](const T& a) { return a.dailyCount(); })
        .Property("PositionId", [](const T& a) { return a.PositionId; })
        .Property("Name", [](const T& a) { return a.Name; });
}

void RegisterAdType(engine::lua::Api& api) {
    api.Enum<AdType>("sdk.ad.AdType", "Kind of an ad event: shown, rewarded, closed, failed or clicked.",
        {{"AdShow", AdType::AdShow}, {"AdReward", AdType::AdReward}, {"AdClose", AdType::AdClose},
         {"AdFail", AdType::AdFail}, {"AdClick", AdType::AdClick}});
}

void RegisterAdEvent(engine::lua::Api& api) {
    api.Class<AdEvent>("sdk.ad.AdEvent")
        .StaticMethod("New", [] { return std::make_shared<AdEvent>(); })
        .StaticProperty("ExtKey1", [] { return std::string(AdEvent::ExtKey1); })
        .StaticProperty("ExtKey2", [] { return std::string(AdEvent::ExtKey2); })
        .Method("Put", [](AdEvent& e, LuaRef keyOrMap, LuaRef value) -> AdEvent& { return sdk::lua::Put(e, keyOrMap, value); },
                {"key", "value"})
        .Method("Put1", [](AdEvent& e, LuaRef v) -> AdEvent& { return sdk::lua::Put1(e, v); }, {"value"})
        .Method("Put2", [](AdEvent& e, LuaRef v) -> AdEvent& { return sdk::lua::Put2(e, v); }, {"value"})
        .Method("Put12", [](AdEvent& e, LuaRef a, LuaRef b) -> AdEvent& { return sdk::lua::Put12(e, a, b); },
                {"value1", "value2"})
        .Method("ToString", &AdEvent::ToString);
}

void RegisterAdFilters(engine::lua::Api& api) {
    api.Class<IAdFilter>("sdk.ad.filter.IAdFilter")
        .Method("Filter", [](IAdFilter& f, AdPosition* ad) { return ad ? f.Filter(*ad) : true; }, {"ad"})
        .Method("OnShow", [](IAdFilter& f, AdPosition* ad) { if (ad) f.OnShow(*ad); }, {"ad"})
        .Method("GetRecordKey", [](const IAdFilter& f) { return f.GetRecordKey(); })
        .Method("Reset", [](IAdFilter& f) { f.Reset(); });
    auto counted = [](auto tag) {
        using F = typename decltype(tag)::type;
        return [](const std::string& name, std::optional<std::string> abKey, int32_t def, bool needReset) {
            return std::static_pointer_cast<IAdFilter>(std::make_shared<F>(name, abKey.value_or(""), def, needReset));
        };
    };
    api.Class<AdFilterCount>("sdk.ad.filter.AdFilterCount").Base<IAdFilter>()
        .StaticMethod("New", counted(std::type_identity<AdFilterCount>{}), {"name", "abKey", "default", "needResetEverDay"});
    api.Class<AdFilterFirstNoShow>("sdk.ad.filter.AdFilterFirstNoShow").Base<IAdFilter>()
        .StaticMethod("New", counted(std::type_identity<AdFilterFirstNoShow>{}), {"name", "abKey", "default", "needResetEverDay"});
    api.Class<AdFilterTime>("sdk.ad.filter.AdFilterTime").Base<IAdFilter>()
        .StaticMethod("New", counted(std::type_identity<AdFilterTime>{}), {"name", "abKey", "default", "needResetEverDay"});
}

void RegisterAdFilterVip(engine::lua::Api& api) {
    api.Class<AdFilterVip>("sdk.ad.filter.AdFilterVip").Base<IAdFilter>()
        .StaticMethod("New", [](std::function<bool()> isVip) {
            return std::static_pointer_cast<IAdFilter>(std::make_shared<AdFilterVip>(std::move(isVip)));
        }, {"isVip"});
}

void RegisterAdPosition(engine::lua::Api& api) {
    auto base = api.Class<AdPosition>("sdk.ad.position.AdPosition");
    base.StaticProperty("Prefix", [] { return std::string(AdPosition::Prefix); });
    Common<AdPosition>(base);
}

void RegisterRewardAd(engine::lua::Api& api) {
    auto reward = api.Class<RewardAd>("sdk.ad.position.RewardAd");
    reward.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<RewardAd>(n, id); }, {"name", "positionId"})
        .Method("IsCanShow", &RewardAd::IsCanShow)
        .Method("PreShow", &RewardAd::PreShow, {"adEvent"})
        .Method("LoadRewardAd", &RewardAd::LoadRewardAd)
        .Method("ShowRewardAd", &RewardAd::ShowRewardAd, {"rewardAction", "failAction", "adEvent"})
        .Method("Load2ShowRewardAd", &RewardAd::Load2ShowRewardAd, {"rewardAction", "failAction", "adEvent"})
        .StaticMethod("GetRewardAdTimes", &RewardAd::GetRewardAdTimes);
}

void RegisterFullAd(engine::lua::Api& api) {
    auto full = api.Class<FullAd>("sdk.ad.position.FullAd");
    full.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<FullAd>(n, id); }, {"name", "positionId"})
        .Method("PreShow", &FullAd::PreShow, {"adEvent"})
        .Method("CheckShow", &FullAd::CheckShow, {"closeAction", "adEvent"})
        .Method("GetFullAdTimes", &FullAd::GetFullAdTimes);
}

void RegisterOpenAd(engine::lua::Api& api) {
    auto open = api.Class<OpenAd>("sdk.ad.position.OpenAd");
    open.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<OpenAd>(n, id); }, {"name", "positionId"})
        .Method("PreShow", &OpenAd::PreShow)
        .Method("CheckShow", &OpenAd::CheckShow, {"closeAction", "adEvent"});
}

void RegisterBannerAd(engine::lua::Api& api) {
    auto banner = api.Class<BannerAd>("sdk.ad.position.BannerAd");
    banner.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id, bool top) { return std::make_shared<BannerAd>(n, id, top); },
                      {"name", "positionId", "isTop"})
        .Method("setMargin", &BannerAd::setMargin, {"left", "top", "right", "bottom"})
        .Method("PreShow", &BannerAd::PreShow)
        .Method("SetVisible", &BannerAd::SetVisible, {"visible", "adEvent"})
        .Method("HasVisible", &BannerAd::HasVisible);
}

void RegisterNativeAd(engine::lua::Api& api) {
    auto native = api.Class<NativeAd>("sdk.ad.position.NativeAd");
    native.Base<AdPosition>()
        .StaticMethod("New", [](const std::string& n, int32_t id) { return std::make_shared<NativeAd>(n, id); }, {"name", "positionId"})
        .Method("updateXyWh", &NativeAd::updateXyWh, {"x", "y", "w", "h"})
        .Method("PreShow", &NativeAd::PreShow)
        .Method("SetVisible", &NativeAd::SetVisible, {"visible"})
        .Method("Load2Show", &NativeAd::Load2Show, {"adEvent"})
        .Method("CloseAd", &NativeAd::CloseAd)
        .Method("HasVisible", &NativeAd::HasVisible)
        .Method("IsFillView", &NativeAd::IsFillView);
}

void RegisterSdkAd(engine::lua::Api& api) {
    api.Class<SdkAd>("sdk.ad.SdkAd")
        .StaticMethod("LoadAd", &SdkAd::LoadAd, {"position"})
        .StaticMethod("LoadRewardAd", &SdkAd::LoadRewardAd, {"position"})
        .StaticMethod("Load2ShowRewardAd", &SdkAd::Load2ShowRewardAd, {"position", "adEvent"})
        .StaticMethod("Load2ShowBanner", &SdkAd::Load2ShowBanner, {"position", "json"})
        .StaticMethod("Load2ShowNative", &SdkAd::Load2ShowNative, {"position", "json"})
        .StaticMethod("UpdateNativeXyWh", &SdkAd::UpdateNativeXyWh, {"position", "json"})
        .StaticMethod("CloseAd", &SdkAd::CloseAd, {"position", "json"})
        .StaticMethod("AdPageShow", &SdkAd::AdPageShow, {"position", "adEvent"})
        .StaticMethod("AdPageClick", &SdkAd::AdPageClick, {"position", "adEvent"})
        .StaticMethod("SetBannerVisible", &SdkAd::SetBannerVisible, {"position", "visible"})
        .StaticMethod("SetNativteVisible", &SdkAd::SetNativteVisible, {"position", "visible"})
        .StaticMethod("HadCache", &SdkAd::HadCache, {"position"})
        .StaticMethod("IsNativeAdFillView", &SdkAd::IsNativeAdFillView, {"position"})
        .StaticMethod("ShowAd", &SdkAd::ShowAd, {"position", "adEvent"})
        .StaticMethod("ShowOpenAd", &SdkAd::ShowOpenAd, {"position", "adEvent"})
        .StaticMethod("ShowRewardAd", &SdkAd::ShowRewardAd, {"position", "adEvent"})
        .StaticMethod("ShowOrLoadAd", &SdkAd::ShowOrLoadAd, {"position", "adEvent"})
        .StaticMethod("GetRewardAdTimes", &SdkAd::GetRewardAdTimes)
        .StaticMethod("GetFullAdTimes", &SdkAd::GetFullAdTimes);
}

void RegisterAdSdkPresenterEvents(engine::lua::Api& api) {
    api.Enum<AdSdkPresenter::EventType>("sdk.ad.AdSdkPresenter.EventType", "Events of the ad presenter: a full-screen or rewarded ad finished.",
        {{"OnFullAdFinish", AdSdkPresenter::EventType::OnFullAdFinish},
         {"OnRewardAdFinish", AdSdkPresenter::EventType::OnRewardAdFinish}});
}

void RegisterAdSdkPresenterListener(engine::lua::Api& api) {
    api.Class<AdSdkPresenter::Listener>("sdk.ad.AdSdkPresenter.Listener")
        .Method("OnFullAdFinish", &AdSdkPresenter::Listener::OnFullAdFinish, {"owner", "callback"})
        .Method("OnRewardAdFinish", &AdSdkPresenter::Listener::OnRewardAdFinish, {"owner", "callback"})
        .Method("Remove", [](AdSdkPresenter::Listener& l, const std::string& owner) { l.Remove(owner); }, {"owner"});
}

void RegisterAdSdkPresenter(engine::lua::Api& api) {
    api.Class<AdSdkPresenter>("sdk.ad.AdSdkPresenter")
        .StaticProperty("Instance", [] { return &AdSdkPresenter::Instance(); })
        .Property("listener", [](AdSdkPresenter& p) { return &p.listener(); })
        .Method("PreShow", &AdSdkPresenter::PreShow, {"rewardAd"})
        .Method("CheckShowReward", &AdSdkPresenter::CheckShowReward, {"rewardAd", "action"});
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
