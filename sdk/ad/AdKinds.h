/*
 * Declares the placements on top of AdPosition, which supplies the gates, the listeners and the
 * event routing. A kind overrides the event hooks it reacts to, and CheckFilter4Load where loading
 * needs its own choice of gates. Rewarded, full-screen and app-open placements hold callbacks
 * until an event consumes them, while banner and native placements hold what was last requested
 * for their visibility.
 */
#pragma once
// The five placement kinds: rewarded video, full-screen, app-open, banner and native.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/ad/AdPosition.h"

namespace sdk::ad::position {

using Callback = std::function<void()>;

class RewardAd : public AdPosition {
 public:
  using AdPosition::AdPosition;
  std::string LogTag() const override { return TagOf("RewardAd"); }
  void onAdReward() override;
  void onAdFailed() override;

  bool IsCanShow() { return CheckFilter4Show(); }
  void PreShow(const AdEventPtr& adEvent);
  void LoadRewardAd();
  // Does not consult the gate chain (ask IsCanShow first). A refused show keeps no callbacks.
  void ShowRewardAd(Callback rewardAction, Callback failAction, const AdEventPtr& adEvent);
  void Load2ShowRewardAd(Callback rewardAction, Callback failAction, const AdEventPtr& adEvent);
  static int32_t GetRewardAdTimes();

 private:
  // Set by PreShow and used up by the next show request, so PreShow followed by two shows reports
  // one page click.
  bool _hasPerShow = false;
  Callback _rewardAction;
  Callback _failAction;
};

class FullAd : public AdPosition {
 public:
  using AdPosition::AdPosition;
  std::string LogTag() const override { return TagOf("FullAd"); }
  void onAdClosed() override;

  bool PreShow(const AdEventPtr& adEvent);
  // Loading asks only the VIP gates, so a gate that counts its checks is not advanced before a
  // show is tried.
  bool CheckFilter4Load() override { return CheckVipFilters(); }
  bool CheckShow(Callback closeAction, const AdEventPtr& adEvent);
  int32_t GetFullAdTimes() const;

 private:
  Callback _closeAction;
};

class OpenAd : public AdPosition {
 public:
  using AdPosition::AdPosition;
  std::string LogTag() const override { return TagOf("OpenAd"); }
  void onAdClosed() override;

  bool PreShow();
  // Loading has to pass the whole chain here, so the ad is not fetched when it could not be shown
  // at that moment.
  bool CheckFilter4Load() override { return CheckFilter4Show(); }
  // Only after a PreShow that loaded.
  bool CheckShow(Callback closeAction, const AdEventPtr& adEvent);

 private:
  // Outcome of the last PreShow; CheckShow refuses while it is false.
  bool _hasLoadOpen = false;
  Callback _closeAction;
};

class BannerAd : public AdPosition {
 public:
  BannerAd(std::string name, int32_t positionId, bool isTop);
  std::string LogTag() const override { return TagOf("BannerAd"); }

  void setMargin(int32_t left, int32_t top, int32_t right, int32_t bottom);
  bool PreShow();
  bool CheckFilter4Load() override { return CheckVipFilters(); }
  // Loads once on the first show, then only shows and hides.
  void SetVisible(bool visible, const AdEventPtr& adEvent);
  bool HasVisible() const { return _hasVisible; }

 private:
  // Not reset once set, so the load request goes out once per object.
  bool _hasLoading = false;
  // The state last requested through SetVisible, not one reported by the SDK layer.
  bool _hasVisible = false;
  bool _isTop;
  int32_t _marginLeft = 0;
  int32_t _marginRight = 0;
  int32_t _marginTop = 0;
  int32_t _marginBottom = 0;
};

class NativeAd : public AdPosition {
 public:
  using AdPosition::AdPosition;
  std::string LogTag() const override { return TagOf("NativeAd"); }

  void updateXyWh(int32_t x, int32_t y, int32_t w, int32_t h);
  bool PreShow();
  bool CheckFilter4Load() override { return CheckVipFilters(); }
  void SetVisible(bool visible);
  void Load2Show(const AdEventPtr& adEvent);
  void CloseAd();
  bool HasVisible() const { return _hasVisible; }
  bool IsFillView();

 private:
  void SendXyWh();

  bool _hasVisible = false;
  int32_t _x = 0;
  int32_t _y = 0;
  int32_t _w = 0;
  int32_t _h = 0;
  // Starts true so that the first rectangle is sent even if it equals the zero defaults.
  bool _change = true;
};

}  // namespace sdk::ad::position
