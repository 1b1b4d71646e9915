#pragma once
// Lets host features subscribe to the game scripts' own ad events (the scripts' "SdkAdMaster").
#include <functional>
#include <memory>

#include "framework/master/SEventDispatch.h"
#include "sdk/ad/AdKinds.h"

namespace sdk::ad {

class AdSdkPresenter {
 public:
  enum class EventType { OnFullAdFinish = 0, OnRewardAdFinish = 1 };

  class Listener : public Master::SEventDispatch<EventType> {
   public:
    // SdkAdMaster.AddListener(owner, "OnFullAdShow", callback).
    void OnFullAdFinish(const Master::ObjKey& owner, Action callback);
    // SdkAdMaster.AddListener(owner, "OnVideoAdReward", callback).
    void OnRewardAdFinish(const Master::ObjKey& owner, Action callback);
  };

  static AdSdkPresenter& Instance();
  Listener& listener() { return _listener; }

  // Declared without behaviour: throw std::logic_error("not implemented").
  bool PreShow(position::RewardAd& rewardAd);
  bool CheckShowReward(position::RewardAd& rewardAd, std::function<void()> action);

 private:
  Listener _listener;
};

}  // namespace sdk::ad
