/*
 * Sends the ad requests of the placement kinds to SdkAd under PositionId, after the gate checks
 * and event stamping that the kind calls for. The outcome comes back as an ad event routed by
 * AdPosition, which calls onAdReward, onAdFailed or onAdClosed; these run the callback kept at
 * show time. _canCallBack is the shared switch: shows open it, refusals and hiding close it, and
 * while it is closed AdPosition drops show, click, close, fail and reward events. Banner and
 * native placements keep no callback and track visibility instead.
 */
#include "sdk/ad/AdKinds.h"

#include <nlohmann/json.hpp>

#include "sdk/ad/SdkAd.h"
#include "sdk/bridge/SdkLog.h"

namespace sdk::ad::position {

using bridge::SdkLog;

namespace {

// Runs a kept callback after forgetting it, so that the callback may start the next request.
void RunOnce(Callback& slot, Callback* other = nullptr) {
  Callback run = std::move(slot);
  // A moved-from std::function has an unspecified value, so the slot is emptied explicitly before
  // run can fill it again.
  slot = nullptr;
  if (other) *other = nullptr;
  if (run) run();
}

}  // namespace

// Rewarded video.

void RewardAd::PreShow(const AdEventPtr& adEvent) {
  auto e = Stamp(adEvent);
  SdkAd::AdPageShow(PositionId, e);
  _hasPerShow = true;
  SdkAd::LoadRewardAd(PositionId);
}

void RewardAd::LoadRewardAd() { SdkAd::LoadRewardAd(PositionId); }

void RewardAd::ShowRewardAd(Callback rewardAction, Callback failAction, const AdEventPtr& adEvent) {
  auto e = Stamp(adEvent);
  if (_hasPerShow) SdkAd::AdPageClick(PositionId, e);
  _hasPerShow = false;
  // Opened before the call, so that an event handled during it is not dropped.
  _canCallBack = true;
  if (SdkAd::ShowRewardAd(PositionId, e)) {
    _rewardAction = std::move(rewardAction);
    _failAction = std::move(failAction);
  } else {
    // A refusal also clears callbacks still kept from an earlier request.
    _canCallBack = false;
    _rewardAction = nullptr;
    _failAction = nullptr;
  }
}

void RewardAd::Load2ShowRewardAd(Callback rewardAction, Callback failAction, const AdEventPtr& adEvent) {
  auto e = Stamp(adEvent);
  if (_hasPerShow) SdkAd::AdPageClick(PositionId, e);
  _hasPerShow = false;
  // No result is read from the request below, so the callbacks are kept up front and wait for the
  // reward or fail event.
  _rewardAction = std::move(rewardAction);
  _failAction = std::move(failAction);
  _canCallBack = true;
  SdkAd::Load2ShowRewardAd(PositionId, e);
}

int32_t RewardAd::GetRewardAdTimes() { return SdkAd::GetRewardAdTimes(); }

// Whichever of reward and failure comes first discards the other's callback, so at most one of a
// kept pair runs.
void RewardAd::onAdReward() { RunOnce(_rewardAction, &_failAction); }
void RewardAd::onAdFailed() { RunOnce(_failAction, &_rewardAction); }

// Full-screen.

bool FullAd::PreShow(const AdEventPtr& adEvent) {
  auto e = Stamp(adEvent);
  // The page view is reported even when the gate check below refuses the load.
  SdkAd::AdPageShow(PositionId, e);
  if (!CheckFilter4Load()) return false;
  SdkAd::LoadAd(PositionId);
  return true;
}

// closeAction is kept only when the result is true; on false it will not run and the caller has to
// carry on itself.
bool FullAd::CheckShow(Callback closeAction, const AdEventPtr& adEvent) {
  if (!CheckFilter4Show()) {
    _canCallBack = false;
    return false;
  }
  auto e = Stamp(adEvent);
  _canCallBack = true;
  if (SdkAd::ShowOrLoadAd(PositionId, e)) {
    _closeAction = std::move(closeAction);
    return true;
  }
  _canCallBack = false;
  return false;
}

int32_t FullAd::GetFullAdTimes() const { return SdkAd::GetFullAdTimes(); }

void FullAd::onAdClosed() { RunOnce(_closeAction); }

// App-open.

bool OpenAd::PreShow() {
  if (!CheckFilter4Show()) {
    _hasLoadOpen = false;
    return false;
  }
  _hasLoadOpen = true;
  SdkAd::LoadAd(PositionId);
  return true;
}

bool OpenAd::CheckShow(Callback closeAction, const AdEventPtr& adEvent) {
  // The flag is tested first, so the gates are not asked unless the last PreShow loaded. A show
  // leaves the flag set.
  if (!_hasLoadOpen || !CheckFilter4Show()) {
    _canCallBack = false;
    return false;
  }
  auto e = Stamp(adEvent);
  _canCallBack = true;
  if (SdkAd::ShowOpenAd(PositionId, e)) {
    _closeAction = std::move(closeAction);
    return true;
  }
  _canCallBack = false;
  return false;
}

void OpenAd::onAdClosed() { RunOnce(_closeAction); }

// Banner.

BannerAd::BannerAd(std::string name, int32_t positionId, bool isTop)
    : AdPosition(std::move(name), positionId), _isTop(isTop) {}

void BannerAd::setMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  _marginLeft = left;
  _marginTop = top;
  _marginRight = right;
  _marginBottom = bottom;
}

bool BannerAd::PreShow() {
  if (!CheckFilter4Load()) return false;
  LoadAd();
  return true;
}

void BannerAd::SetVisible(bool visible, const AdEventPtr& adEvent) {
  if (visible == _hasVisible) {
    SdkLog::Log(LogTag(), "visible:", visible, ",hasVisible:", _hasVisible);
    return;
  }
  if (!visible) {
    SdkLog::Log(LogTag(), "SetBannerVisible: false");
    SdkAd::SetBannerVisible(PositionId, false);
    _hasVisible = false;
    _canCallBack = false;
    return;
  }
  // A refusal leaves _hasVisible false, so the next SetVisible(true) asks the gates again.
  if (!CheckFilter4Show()) return;
  _hasVisible = true;
  auto e = Stamp(adEvent);
  // The margins travel only in this request; a later setMargin changes the fields but sends
  // nothing.
  if (!_hasLoading) {
    nlohmann::ordered_json j;
    j["isTop"] = _isTop;
    j["marginLeft"] = _marginLeft;
    j["marginRight"] = _marginRight;
    j["marginTop"] = _marginTop;
    j["marginBottom"] = _marginBottom;
    j["event"] = e->ToJson();
    // The replace handler turns invalid UTF-8 in the event's texts into U+FFFD, where the default
    // handler would throw.
    SdkAd::Load2ShowBanner(PositionId, j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  _hasLoading = true;
  _canCallBack = true;
  SdkAd::SetBannerVisible(PositionId, true);
}

// Native.

void NativeAd::updateXyWh(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Setting 0, 0, 100, 50 twice sends it once: the second call finds no difference and SendXyWh
  // returns early.
  if (x != _x || y != _y || w != _w || h != _h) _change = true;
  _x = x;
  _y = y;
  _w = w;
  _h = h;
  SendXyWh();
}

void NativeAd::SendXyWh() {
  if (!_change) return;
  _change = false;
  nlohmann::ordered_json j;
  j["x"] = _x;
  j["y"] = _y;
  j["w"] = _w;
  j["h"] = _h;
  SdkAd::UpdateNativeXyWh(PositionId, j.dump());
}

bool NativeAd::PreShow() {
  if (!CheckFilter4Load()) return false;
  LoadAd();
  return true;
}

void NativeAd::SetVisible(bool visible) {
  if (visible == _hasVisible) {
    SdkLog::Log(LogTag(), "visible:", visible, ",hasVisible:", _hasVisible);
    return;
  }
  if (!visible) {
    SdkLog::Log(LogTag(), "SetNativteVisible: false");
    SdkAd::SetNativteVisible(PositionId, false);
    _hasVisible = false;
    _canCallBack = false;
    return;
  }
  if (!CheckFilter4Show()) return;
  _hasVisible = true;
  _canCallBack = true;
  SdkAd::SetNativteVisible(PositionId, true);
  // Sends only if updateXyWh was never called before the first show: _change is then still true
  // and the rectangle 0, 0, 0, 0 goes out.
  SendXyWh();
}

void NativeAd::Load2Show(const AdEventPtr& adEvent) {
  auto e = Stamp(adEvent);
  SdkAd::Load2ShowNative(PositionId, e->ToString());
  SetVisible(true);
}

void NativeAd::CloseAd() { SdkAd::CloseAd(PositionId, ""); }

bool NativeAd::IsFillView() { return SdkAd::IsNativeAdFillView(PositionId); }

}  // namespace sdk::ad::position
