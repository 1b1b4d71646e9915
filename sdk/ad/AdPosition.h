#pragma once
// An ad placement: a name and the SDK layer's position id, a gate chain, a persisted daily
// count, and the routing of the SDK layer's ad callbacks for its position id to listeners and
// hooks (on the main thread).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sdk/SdkAction.h"
#include "sdk/ad/AdEvent.h"
#include "sdk/ad/AdFilter.h"
#include "sdk/ad/AdType.h"

namespace sdk::ad::position {

class AdPosition {
 public:
  static constexpr const char* Prefix = "Daily_Count_";
  using ListenerId = uint64_t;  // 0 is never handed out

  // Reads the daily count and registers the bridge listener; the listener goes with the object.
  AdPosition(std::string name, int32_t positionId);
  virtual ~AdPosition();
  AdPosition(const AdPosition&) = delete;
  AdPosition& operator=(const AdPosition&) = delete;

  const int32_t PositionId;
  const std::string Name;

  // "[Kind,name:" + Name + ",pId:" + PositionId + "]".
  virtual std::string LogTag() const = 0;
  virtual void onAdLoaded() {}
  virtual void onAdFailed() {}
  virtual void onAdExpanded() {}
  virtual void onAdCollapsed() {}
  virtual void onAdVideoStarted() {}
  virtual void onAdVideoComplete() {}
  virtual void onAdShow() { OnFilterShow(); }
  virtual void onAdClicked() {}
  virtual void onAdClosed() {}
  virtual void onAdReward() {}

  // Appends to the gate chain (created by the first call).
  AdPosition& AddAdFilter(const std::vector<filter::AdFilterPtr>& filters);
  AdPosition& AddAdFilter(filter::AdFilterPtr filter) { return AddAdFilter(std::vector{std::move(filter)}); }
  ListenerId AddAdListener(AdAction action);
  void RemoveAdListener(ListenerId id);
  void setCanCallBack(bool can) { _canCallBack = can; }
  bool canCallBack() const { return _canCallBack; }

  void LoadAd();
  bool HadCache();
  // True without a chain; else the filters in order, stopping at the first refusal.
  bool CheckFilter4Show();
  // What a load asks; the base allows.
  virtual bool CheckFilter4Load() { return true; }
  // A show: daily count + 1 (written), then every filter's OnShow.
  void OnFilterShow();
  // Daily count 0 (written), then every filter's Reset.
  void OnNewDay();
  int32_t dailyCount() const { return _dailyCount; }
  const std::optional<std::vector<filter::AdFilterPtr>>& AdFilters() const { return _adFilters; }

  // The bridge listener (any thread): only this position id is handled, on the main thread.
  void OnAction(const std::string& key, int32_t intValue, const std::string& strValue);

 protected:
  // The VIP filters only (true without a chain).
  bool CheckVipFilters();
  // adEvent, or a new event when none, with Put1(Name).
  AdEventPtr Stamp(const AdEventPtr& adEvent) const;
  std::string TagOf(const char* kind) const;

  bool _canCallBack = false;

 private:
  void Handle(const std::string& key);
  void Notify(AdType type);

  std::string _key;
  std::optional<std::vector<filter::AdFilterPtr>> _adFilters;
  ActionId _onAction = 0;
  std::vector<std::pair<ListenerId, AdAction>> _adActions;
  ListenerId _nextListener = 1;
  int32_t _dailyCount = 0;
  // Cleared on destruction so queued handling of a gone placement does nothing.
  std::shared_ptr<AdPosition*> _self;
};

}  // namespace sdk::ad::position
