/*
 * Turns typed ad requests into keyed calls on Sdk and keeps no state of its own. Requests without
 * an answer go through Do, yes/no questions through Is and the two counters through GetInt.
 * Arguments an operation has no use for are filled with false, 0 or an empty string, and an ad
 * event travels as the text that AdEvent::TextOf makes of it.
 */
#include "sdk/ad/SdkAd.h"

#include "sdk/Sdk.h"
#include "sdk/SdkConst.h"

namespace sdk::ad {

void SdkAd::LoadAd(int32_t p) { Sdk::Do(SdkConst::AD_LOAD_AD, p, false, ""); }
void SdkAd::LoadRewardAd(int32_t p) { Sdk::Do(SdkConst::AD_LOAD_REWARD_AD, p, false, ""); }
void SdkAd::Load2ShowRewardAd(int32_t p, const AdEventPtr& e) {
  Sdk::Do(SdkConst::AD_LOAD_2_SHOW_REWARD, p, false, AdEvent::TextOf(e));
}
// The json goes through as given; it is not parsed or checked here.
void SdkAd::Load2ShowBanner(int32_t p, const std::string& json) {
  Sdk::Do(SdkConst::AD_LOAD_2_SHOW_BANNER, p, false, json);
}
void SdkAd::Load2ShowNative(int32_t p, const std::string& json) {
  Sdk::Do(SdkConst::AD_LOAD_2_SHOW_NATIVE, p, false, json);
}
void SdkAd::UpdateNativeXyWh(int32_t p, const std::string& json) {
  Sdk::Do(SdkConst::AD_NATIVE_UPDATE_XY_WH, p, false, json);
}
void SdkAd::CloseAd(int32_t p, const std::string& json) { Sdk::Do(SdkConst::AD_CLOSE_AD, p, false, json); }
void SdkAd::AdPageShow(int32_t p, const AdEventPtr& e) {
  Sdk::Do(SdkConst::AD_AD_PAGE_SHOW, p, false, AdEvent::TextOf(e));
}
void SdkAd::AdPageClick(int32_t p, const AdEventPtr& e) {
  Sdk::Do(SdkConst::AD_AD_PAGE_CLICK, p, false, AdEvent::TextOf(e));
}
// The two visibility calls are the ones that use the bool slot; the other Do calls here pass a
// fixed false.
void SdkAd::SetBannerVisible(int32_t p, bool visible) { Sdk::Do(SdkConst::AD_BANNER_VISIBLE, p, visible, ""); }
void SdkAd::SetNativteVisible(int32_t p, bool visible) { Sdk::Do(SdkConst::AD_NATIVE_VISIBLE, p, visible, ""); }
bool SdkAd::HadCache(int32_t p) { return Sdk::Is(SdkConst::AD_HAD_CACHE, p, ""); }
bool SdkAd::IsNativeAdFillView(int32_t p) { return Sdk::Is(SdkConst::AD_NATIVE_AD_IS_FILL_VIEW, p, ""); }
bool SdkAd::ShowAd(int32_t p, const AdEventPtr& e) { return Sdk::Is(SdkConst::AD_SHOW_AD, p, AdEvent::TextOf(e)); }
bool SdkAd::ShowOpenAd(int32_t p, const AdEventPtr& e) {
  return Sdk::Is(SdkConst::AD_SHOW_OPEN_AD, p, AdEvent::TextOf(e));
}
bool SdkAd::ShowRewardAd(int32_t p, const AdEventPtr& e) {
  return Sdk::Is(SdkConst::AD_SHOW_REWARD_AD, p, AdEvent::TextOf(e));
}
// Not interchangeable with ShowAd: it has its own key, and LocalProxy raises the full-ad count for
// this one but not for ShowAd.
bool SdkAd::ShowOrLoadAd(int32_t p, const AdEventPtr& e) {
  return Sdk::Is(SdkConst::AD_SHOW_OR_LOAD_AD, p, AdEvent::TextOf(e));
}
// The 0 only fills the position slot, since the count is asked for without naming a placement.
int32_t SdkAd::GetRewardAdTimes() { return Sdk::GetInt(SdkConst::AD_REWARD_AD_TIMES, 0, ""); }
int32_t SdkAd::GetFullAdTimes() { return Sdk::GetInt(SdkConst::AD_FULL_AD_TIMES, 0, ""); }

}  // namespace sdk::ad
