/*
 * Static entry points that let callers request ads without holding a bridge or knowing its keys.
 * The void calls report nothing back, so an outcome can be learned only from the ad callbacks,
 * while the bool and int calls answer at once.
 */
#pragma once
// Direct ad requests by position id; each call is one bridge operation.
#include <cstdint>
#include <string>

#include "sdk/ad/AdEvent.h"

namespace sdk::ad {

class SdkAd {
 public:
  static void LoadAd(int32_t position);
  static void LoadRewardAd(int32_t position);
  // Returns nothing, unlike ShowRewardAd, so the caller cannot tell from the call whether an ad
  // started.
  static void Load2ShowRewardAd(int32_t position, const AdEventPtr& adEvent);
  static void Load2ShowBanner(int32_t position, const std::string& json);
  static void Load2ShowNative(int32_t position, const std::string& json);
  static void UpdateNativeXyWh(int32_t position, const std::string& json);
  static void CloseAd(int32_t position, const std::string& json);
  static void AdPageShow(int32_t position, const AdEventPtr& adEvent);
  static void AdPageClick(int32_t position, const AdEventPtr& adEvent);
  static void SetBannerVisible(int32_t position, bool visible);
  static void SetNativteVisible(int32_t position, bool visible);
  static bool HadCache(int32_t position);
  static bool IsNativeAdFillView(int32_t position);
  // True when the SDK layer starts showing.
  static bool ShowAd(int32_t position, const AdEventPtr& adEvent);
  static bool ShowOpenAd(int32_t position, const AdEventPtr& adEvent);
  // On the local bridges the whole simulated callback sequence has already been sent to the
  // listeners when this returns.
  static bool ShowRewardAd(int32_t position, const AdEventPtr& adEvent);
  static bool ShowOrLoadAd(int32_t position, const AdEventPtr& adEvent);
  // The two counters take no position: they cover all placements together.
  static int32_t GetRewardAdTimes();
  static int32_t GetFullAdTimes();
};

}  // namespace sdk::ad
