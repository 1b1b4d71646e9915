/*
 * Passes the script side's ad events to host callbacks through the game table's SdkAdMaster. Both
 * Listener methods end in one helper, which looks the master up at each call, so a subscription
 * made before the scripts have set SdkAdMaster is logged and dropped, not queued.
 */
#include "sdk/ad/AdSdkPresenter.h"

#include <exception>
#include <stdexcept>

#include "engine/base/Debug.h"
#include "framework/master/SPlayer.h"

namespace sdk::ad {

namespace {

// SdkAdMaster.AddListener(owner, eventName, callback) in the scripts' game table.
void AddScriptListener(const Master::ObjKey& owner, const char* eventName, std::function<void()> callback) {
  // A script error in the lookup or the call ends here as a log line, so callers get no sign that
  // a subscription failed.
  try {
    auto master = Master::SPlayer::sg.GetPath("SdkAdMaster");
    // Get runs only on a table; otherwise an empty reference is used, so the single IsFunction
    // test covers both a missing master and a missing method.
    auto add = master.IsTable() ? master.Get("AddListener") : engine::lua::LuaRef();
    if (!add.IsFunction()) {
      engine::Debug::LogError(std::string("AdSdkPresenter: no SdkAdMaster.AddListener for ") + eventName);
      return;
    }
    add.Call(owner, std::string(eventName), std::move(callback));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("AdSdkPresenter: ") + eventName + ": " + e.what());
  }
}

}  // namespace

void AdSdkPresenter::Listener::OnFullAdFinish(const Master::ObjKey& owner, Action callback) {
  AddScriptListener(owner, "OnFullAdShow", std::move(callback));
}

void AdSdkPresenter::Listener::OnRewardAdFinish(const Master::ObjKey& owner, Action callback) {
  AddScriptListener(owner, "OnVideoAdReward", std::move(callback));
}

AdSdkPresenter& AdSdkPresenter::Instance() {
  // Built on the first call and shared from then on, so every caller gets the same Listener.
  static AdSdkPresenter instance;
  return instance;
}

bool AdSdkPresenter::PreShow(position::RewardAd&) { throw std::logic_error("not implemented"); }

bool AdSdkPresenter::CheckShowReward(position::RewardAd&, std::function<void()>) {
  throw std::logic_error("not implemented");
}

}  // namespace sdk::ad
