/*
 * Holds what the placement kinds share: the gate chain, the listeners, the stored daily count and
 * the switch _canCallBack. SDK events arrive through the subscription made in the constructor or
 * through OnAction. Route keeps those for this position id and queues them for the main thread,
 * where Handle looks up the key in kRoutes, tells the listeners and then calls the virtual hook.
 * CheckFilter4Show and CheckVipFilters ask the gates, OnFilterShow tells them of a show and
 * OnNewDay resets them.
 */
#include "sdk/ad/AdPosition.h"

#include <exception>

#include "engine/base/Ascii.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/Sdk.h"
#include "sdk/SdkConst.h"
#include "sdk/bridge/SdkLog.h"
#include "sdk/utils/Loom.h"

namespace sdk::ad::position {

namespace {

// Queues the handling of one callback for the placement behind self, if it still exists then.
void Route(const std::weak_ptr<AdPosition*>& self, int32_t positionId, const std::string& key, int32_t intValue,
           void (*handle)(AdPosition&, const std::string&)) {
  if (intValue != positionId) return;
  // The task may run after the caller's key is gone, so it owns a copy.
  std::string k = key;
  utils::Loom::QueueOnMainThread([self, k, handle] {
    auto p = self.lock();
    if (p && *p) handle(**p, k);
  });
}

struct Entry {
  const char* key;
  bool needsCallBack;
  bool notifies;
  // Read only when notifies is true; in the other rows AdShow is a mere filler.
  AdType type;
  void (AdPosition::*hook)();
  bool endsRequest;
};

const Entry kRoutes[] = {
    {SdkConst::AD_ON_AD_LOADED, false, false, AdType::AdShow, &AdPosition::onAdLoaded, false},
    {SdkConst::AD_ON_AD_FAILED, true, true, AdType::AdFail, &AdPosition::onAdFailed, true},
    {SdkConst::AD_ON_AD_EXPANDED, false, false, AdType::AdShow, &AdPosition::onAdExpanded, false},
    {SdkConst::AD_ON_AD_COLLAPSED, false, false, AdType::AdShow, &AdPosition::onAdCollapsed, false},
    {SdkConst::AD_ON_AD_VIDEO_STARTED, true, false, AdType::AdShow, &AdPosition::onAdVideoStarted, false},
    {SdkConst::AD_ON_AD_VIDEO_COMPLETE, true, false, AdType::AdShow, &AdPosition::onAdVideoComplete, false},
    {SdkConst::AD_ON_AD_SHOW, true, true, AdType::AdShow, &AdPosition::onAdShow, false},
    {SdkConst::AD_ON_AD_CLICKED, true, true, AdType::AdClick, &AdPosition::onAdClicked, false},
    {SdkConst::AD_ON_AD_CLOSED, true, true, AdType::AdClose, &AdPosition::onAdClosed, true},
    {SdkConst::AD_ON_AD_REWARD_VERIFY, true, true, AdType::AdReward, &AdPosition::onAdReward, false},
};

}  // namespace

// The key is built from the Name member, because the parameter has been moved from. Placements
// with the same name share one stored count, whatever their position ids.
AdPosition::AdPosition(std::string name, int32_t positionId)
    : PositionId(positionId), Name(std::move(name)), _key(Prefix + Name), _self(std::make_shared<AdPosition*>(this)) {
  _dailyCount = engine::PlayerPrefs::GetInt(_key, 0);
  // The subscription captures a weak handle and a copied id instead of this, so an event that
  // comes after destruction finds nothing to call.
  std::weak_ptr<AdPosition*> self = _self;
  int32_t id = PositionId;
  _onAction = Sdk::addAction(sdk::OnAction([self, id](const std::string& key, int32_t intValue, const std::string&) {
    Route(self, id, key, intValue, [](AdPosition& ad, const std::string& k) { ad.Handle(k); });
  }));
}

AdPosition::~AdPosition() {
  *_self = nullptr;
  // 0 stands for no subscription.
  if (_onAction != 0) Sdk::removeOnAction(_onAction);
}

void AdPosition::OnAction(const std::string& key, int32_t intValue, const std::string&) {
  Route(_self, PositionId, key, intValue, [](AdPosition& ad, const std::string& k) { ad.Handle(k); });
}

void AdPosition::Handle(const std::string& key) {
  for (const auto& e : kRoutes) {
    if (!engine::AsciiEqualsIgnoreCase(key, e.key)) continue;
    // While the switch is closed the event ends here, before listeners and hook.
    if (e.needsCallBack && !_canCallBack) return;
    if (e.notifies) Notify(e.type);
    (this->*e.hook)();
    if (e.endsRequest) _canCallBack = false;
    return;
  }
}

void AdPosition::Notify(AdType type) {
  // A listener removed during the round is still called in it, since the copy holds it. An
  // exception is logged and the remaining listeners still run.
  auto listeners = _adActions;  // listeners may add or remove listeners
  for (auto& [id, action] : listeners) {
    try {
      action(PositionId, type);
    } catch (const std::exception& e) {
      bridge::SdkLog::LogError(true, LogTag(), " ad listener failed: ", e.what());
    } catch (...) { bridge::SdkLog::LogError(true, LogTag(), " ad listener failed"); }
  }
}

AdPosition& AdPosition::AddAdFilter(const std::vector<filter::AdFilterPtr>& filters) {
  if (!_adFilters) _adFilters.emplace();
  // Null gates are skipped, which lets the chain loops below use f unchecked.
  for (const auto& f : filters)
    if (f) _adFilters->push_back(f);
  return *this;
}

AdPosition::ListenerId AdPosition::AddAdListener(AdAction action) {
  // An empty action is not stored and gets id 0.
  if (!action) return 0;
  ListenerId id = _nextListener++;
  _adActions.emplace_back(id, std::move(action));
  return id;
}

void AdPosition::RemoveAdListener(ListenerId id) {
  std::erase_if(_adActions, [id](const auto& e) { return e.first == id; });
}

void AdPosition::LoadAd() { Sdk::Do(SdkConst::AD_LOAD_AD, PositionId, false, ""); }
bool AdPosition::HadCache() { return Sdk::Is(SdkConst::AD_HAD_CACHE, PositionId, ""); }

bool AdPosition::CheckFilter4Show() {
  if (!_adFilters) return true;
  // The copy keeps the loop valid if a gate changes the chain. The first refusal ends it, so later
  // gates are not asked and their order matters.
  auto chain = *_adFilters;
  for (auto& f : chain)
    if (!f->Filter(*this)) return false;
  return true;
}

bool AdPosition::CheckVipFilters() {
  if (!_adFilters) return true;
  auto chain = *_adFilters;
  for (auto& f : chain)
    if (f->IsVipFilter() && !f->Filter(*this)) return false;
  return true;
}

void AdPosition::OnFilterShow() {
  // Stops at INT32_MAX, because signed overflow is undefined behaviour.
  if (_dailyCount < INT32_MAX) ++_dailyCount;
  engine::PlayerPrefs::SetInt(_key, _dailyCount);
  if (!_adFilters) return;
  auto chain = *_adFilters;
  for (auto& f : chain) f->OnShow(*this);
}

void AdPosition::OnNewDay() {
  _dailyCount = 0;
  engine::PlayerPrefs::SetInt(_key, 0);
  if (!_adFilters) return;
  auto chain = *_adFilters;
  for (auto& f : chain) f->Reset();
}

// Writes into the caller's own event, not a copy. A null event is replaced by a new one, so the
// result can be used unchecked.
AdEventPtr AdPosition::Stamp(const AdEventPtr& adEvent) const {
  AdEventPtr e = adEvent ? adEvent : std::make_shared<AdEvent>();
  e->Put1(Name);
  return e;
}

// Kind "RewardAd", name "home" and id 7 give "[RewardAd,name:home,pId:7]".
std::string AdPosition::TagOf(const char* kind) const {
  return std::string("[") + kind + ",name:" + Name + ",pId:" + std::to_string(PositionId) + "]";
}

}  // namespace sdk::ad::position
