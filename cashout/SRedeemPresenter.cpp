// Lifecycle, events, network flag and the forwarded limited-time properties.
#include "cashout/SRedeemPresenter.h"

#include <exception>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemRewardAdapter.h"
#include "cashout/SRewardAdapter.h"
#include "engine/base/Debug.h"
#include "engine/base/Platform.h"
#include "engine/core/Time.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"
#include "sdk/Sdk.h"
#include "sdk/ad/AdSdkPresenter.h"
#include "sdk/track/CoreDataPresenter.h"
#include "sdk/track/SdkAb.h"

namespace SRedeem {

using Master::SPlayer;

SRedeemPresenter::SRedeemPresenter() {
  SetLogTag(kLogTag);
  // Until OnInit the accessors work on these in-memory defaults, so data() can be dereferenced
  // from construction on.
  _data = _fallbackData.get();
  _dataExtra = _fallbackExtra.get();
  _reward = std::make_unique<SRewardAdapter>();
  _limitBonus = std::make_unique<SRedeemLimitBonus>(*this);
  _autoCashManager = std::make_unique<SAutoCashManager>(this);
  SRedeemSource::Set(this);
  // The hook captures nothing and looks the presenter up on each call, so it does nothing once
  // DropInstance has run instead of reaching a destroyed object.
  SPlayer::AddRemoveListenerHook(kListenerKey, [](const Master::ObjKey& key) {
    if (SRedeemPresenter* p = Current()) p->listener.Remove(key);
  });
}

SRedeemPresenter::~SRedeemPresenter() {
  // Callbacks handed to the scripts (ads) turn into no-ops.
  _alive.reset();
  // Cleared only if it still points here; a presenter built later has already put itself in this
  // place.
  if (SRedeemSource::Get() == this) SRedeemSource::Set(nullptr);
  // The bonus and the payout client read the presenter while they go.
  _autoCashManager.reset();
  // Left to normal member destruction, the bonus would outlive _fallbackData, which is declared
  // later and therefore freed earlier.
  _limitBonus.reset();
}

std::shared_ptr<SRedeemPresenter> SRedeemPresenter::Instance() {
  // The factories must be registered before GetPresenter asks for the type. _instance is assigned
  // only when that call returns, so Current() is still null while the first presenter is being
  // constructed.
  if (!_instance) {
    RegisterFactories();
    _instance = SPlayer::GetPresenter<SRedeemPresenter>();
  }
  return _instance;
}

SRedeemPresenter* SRedeemPresenter::Current() { return _instance.get(); }

void SRedeemPresenter::RegisterFactories() {
  SPlayer::RegisterPresenter<SRedeemPresenter>([] { return std::make_shared<SRedeemPresenter>(); });
  SRedeemRewardAdapter::Register();
}

// Releases only this reference. Anyone still holding the pointer from Instance() keeps the
// presenter alive, although Current() already returns null.
void SRedeemPresenter::DropInstance() { _instance.reset(); }

// ---- lifecycle ----

void SRedeemPresenter::OnInit() {
  // From here on _data and _dataExtra point into the stored options, replacing the fallbacks. This
  // comes before the bonus and the payout manager are initialised, as both can reach the data
  // through the presenter.
  _option = Master::SDataManager::GetOption<SRedeemData>();
  _data = &_option->data;
  _optionExtra = Master::SDataManager::GetOption<SRedeemExtraData>();
  _dataExtra = &_optionExtra->data;
  _limitBonus->OnInit();
  ChooseRewardAdapter();
  // Init receives a raw pointer, so the adapter has to be chosen first: ChooseRewardAdapter
  // destroys the one made in the constructor.
  _autoCashManager->Init(_reward.get());
  RefreshRecordsMap();
}

// Tries each registered factory and keeps the last adapter that was made. With two working
// factories the second wins; one that throws or returns null is logged and leaves the earlier
// choice in place.
void SRedeemPresenter::ChooseRewardAdapter() {
  std::unique_ptr<SRewardAdapter> chosen;
  for (const auto& [name, factory] : SRewardAdapter::RegisteredAdapters()) {
    try {
      auto made = factory ? factory() : nullptr;
      if (made) {
        chosen = std::move(made);
      } else {
        engine::Debug::LogError(std::string(kLogTag) + "->create RewardAdapter failed: " + name);
      }
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string(kLogTag) + "->create RewardAdapter failed: " + name + ", " + e.what());
    }
  }
  if (!chosen) {
    engine::Debug::LogWarning("没有找到RewardAdapter的子类，使用默认");
    chosen = std::make_unique<SRewardAdapter>();
  }
  _reward = std::move(chosen);
}

void SRedeemPresenter::OnEnter() {
  if (_adSubscribed) return;  // a second subscription would count every ad twice
  // The ad listeners can outlive the presenter. The destructor resets _alive, so the callback sees
  // an expired pointer and returns before touching this.
  std::weak_ptr<int> alive = _alive;
  auto onAd = [alive, this] {
    if (!alive.expired()) OnAdFinish();
  };
  try {
    auto& ads = sdk::ad::AdSdkPresenter::Instance().listener();
    ads.OnRewardAdFinish(kListenerKey, onAd);
    ads.OnFullAdFinish(kListenerKey, onAd);
    // Set only after both registrations went through; after an exception a later OnEnter tries
    // again.
    _adSubscribed = true;
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string(kLogTag) + "->OnEnter, ad events: " + e.what());
  }
}

void SRedeemPresenter::OnEnterMainScene() {
  // Set even when no config is found below, so ads finishing from now on are counted directly
  // instead of being held back.
  _isEnterMainScene = true;
  LoadConfig();
  if (!_redeemConfig) {
    Log("OnEnterMainScene", "no redeem config");
    return;
  }
  _autoCashManager->CheckAndSyncAbContent();
  _payApps.RefreshAbAppSorts();
  RefreshConfig();
  RefreshRecordsMap();
  _limitBonus->OnEnterMainScene();
  // Ads watched before the main scene are credited in one go: with three waiting, the counter goes
  // to 0 and OnVideoPlayFinish(3) adds 3 to the total. That call refreshes the state itself, hence
  // the else.
  if (_beforeMainSceneAdPlay > 0) {
    int count = _beforeMainSceneAdPlay;
    _beforeMainSceneAdPlay = 0;
    OnVideoPlayFinish(count);
  } else {
    RefreshState();
  }
  // Done last so that page lists cached during the steps above are dropped as well, and the next
  // request is built from the new A/B orderings.
  _payApps.ClearAppSorts();
}

void SRedeemPresenter::LoadConfig() {
  std::string text;
  try {
    text = CoreData::CoreDataPresenter::GameCoreConfigOriginData();
  } catch (const std::exception& e) { engine::Debug::LogError(std::string(kLogTag) + "->core config: " + e.what()); }
  // Runs after a failed read too, with the text still empty. The previous config is not kept:
  // whatever Parse returns replaces it.
  _redeemConfig = SRedeemMainFieldConfig::Parse(text).redeem;
}

void SRedeemPresenter::OnNewDay() {
  _data->loginDay += 1;
  MarkDataChanged();
}

void SRedeemPresenter::OnSecondTick() {
  if (!_isEnterMainScene || !openMoney() || !_redeemConfig) return;
  // Comes first so that the steps below work with this second's network flag.
  CheckNetwork();
  RefreshState();
  _limitBonus->OnSecondTick();
  _autoCashManager->OnSecondTick();
}

void SRedeemPresenter::Update(float) {
  if (!_redeemConfig) return;
  // Events go out before the timers run, so a flag set by a timer callback is raised in the next
  // frame. Without a config neither runs and flags stay pending.
  RaiseEvents();
  timer.Update(static_cast<float>(engine::Time::deltaTime()));
}

// Bool flags are cleared before their event is emitted, so a listener may set one again without
// losing it. A success or queue event also swallows a pending stateChange: with redeemOK and
// stateChange both set, only OnCashOutSuccess is raised, and its listeners must refresh what a
// state change would.
void SRedeemPresenter::RaiseEvents() {
  EventPushState& e = eventState;
  if (e.redeemOK) {
    e.redeemOK = false;
    e.stateChange = false;
    listener.EmitEvent(EventType::OnCashOutSuccess);
  }
  if (e.queueCountChange) {
    e.queueCountChange = false;
    e.stateChange = false;
    listener.EmitEvent(EventType::OnQueueCountChange);
  }
  // Unlike the two above, this leaves stateChange alone, so both events can go out in one frame.
  if (e.limitNewRound) {
    e.limitNewRound = false;
    listener.EmitEvent(EventType::OnLimitBonusNewRound);
  }
  if (e.stateChange) {
    e.stateChange = false;
    listener.EmitEvent(EventType::OnStateChange);
  }
  if (e.accountChange) {
    e.accountChange = false;
    listener.EmitEvent(EventType::OnAccountChange);
  }
  // The id is cleared after the event, not before, so that listeners can read from eventState
  // which record it concerns.
  if (e.autoCashSuccessId > 0) {
    listener.EmitEvent(EventType::OnAutoCashSuccess);
    e.autoCashSuccessId = 0;
  }
  if (e.autoCashFailedId > 0) {
    listener.EmitEvent(EventType::OnAutoCashFailed);
    e.autoCashFailedId = 0;
  }
}

// ---- ads ----

void SRedeemPresenter::OnAdFinish() {
  if (_isEnterMainScene) {
    OnVideoPlayFinish(1);
  } else {
    ++_beforeMainSceneAdPlay;
  }
}

void SRedeemPresenter::OnVideoPlayFinish(int playCount) {
  // The total is raised before RefreshState so that the refresh already sees the new count.
  _data->allAdPlay += playCount;
  MarkDataChanged();
  Log("OnVideoPlayFinish:", "videoPlay:" + std::to_string(_data->allAdPlay));
  RefreshState();
  eventState.stateChange = true;
}

// ---- network and time ----

bool SRedeemPresenter::CheckNetwork() {
  // The network counts as up only if the game time is valid, the SDK agrees and the platform
  // reports a connection. The SDK is not asked when the time is invalid, and an exception from it
  // counts as down.
  bool ok = SPlayer::isTimeOk();
  if (ok) {
    try {
      ok = sdk::Sdk::IsNetworkOk();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string(kLogTag) + "->CheckNetwork: " + e.what());
      ok = false;
    }
  }
  ok = ok && engine::Platform::InternetReachability() != engine::NetworkReachability::NotReachable;
  // Tracks only the change from up to down. Results of up, down, down, up, down are tracked twice.
  // The flag starts as true, so a failing first check is tracked too.
  if (_isNetworkOk && !ok) SRedeemEventTrack::TrackNoNetShow();
  _isNetworkOk = ok;
  return ok;
}

// Combines the result of the last CheckNetwork with a live time check; the SDK is not asked again.
bool SRedeemPresenter::isNetworkOk() const { return _isNetworkOk && SPlayer::isTimeOk(); }

// Takes the first source that is not 0, ending with the device's local clock. The NTP value is
// divided by 1000 to match the others: 5500 becomes 5, and anything from 0 to 999 counts as unset.
int64_t SRedeemPresenter::GetCurrentNetTime() const {
  int64_t now = SPlayer::curTime();
  if (now != 0) return now;
  int64_t ntp = sdk::SdkAb::GetCurrentNtpTime() / 1000;
  if (ntp != 0) return ntp;
  return Master::Util::localTimeStamp();
}

// ---- properties ----

bool SRedeemPresenter::openMoney() { return SPlayer::openMoney(); }
int SRedeemPresenter::loginDay() const { return _data->loginDay; }
int SRedeemPresenter::allAdPlayCount() const { return _data->allAdPlay; }
int SRedeemPresenter::accountEditCount() const { return _data->accountEditCount; }
int SRedeemPresenter::closeGuide() const { return _data->closeGuide; }

void SRedeemPresenter::SetCloseGuide(int value) {
  // An unchanged value returns early so the record is not marked for saving needlessly.
  if (_data->closeGuide == value) return;
  _data->closeGuide = value;
  MarkDataChanged();
}

bool SRedeemPresenter::isAutoCashOut() const { return _autoCashManager->isOpen(); }

void SRedeemPresenter::MarkDataChanged() {
  // Before OnInit there is no option, so changes stay in the fallback data and are not saved.
  if (_option != nullptr) _option->SetDirty(true);
}

void SRedeemPresenter::MarkExtraChanged() {
  if (_optionExtra != nullptr) _optionExtra->SetDirty(true);
}

const std::map<std::string, currency::PayAppList>& SRedeemPresenter::countryPayApps() {
  return SRedeemPayApps::countryPayApps();
}

// ---- limited-time bonus, forwarded ----

bool SRedeemPresenter::isLimitTimeMode() const { return _limitBonus->isLimitTimeMode(); }
int SRedeemPresenter::limitBonusGuide() { return _limitBonus->guide(); }
void SRedeemPresenter::SetLimitBonusGuide(int value) { _limitBonus->SetGuide(value); }
int SRedeemPresenter::allowStartLimitBonusGuide() { return _limitBonus->allowStartGuide(); }
void SRedeemPresenter::SetAllowStartLimitBonusGuide(int value) { _limitBonus->SetAllowStartGuide(value); }
bool SRedeemPresenter::isLimitBonusStartCollect() { return _limitBonus->isStartCollect(); }
bool SRedeemPresenter::isLimitTimeInstantEnoughCash() { return _limitBonus->allowCurItemFinger(); }
std::string SRedeemPresenter::limitBonusCollectLeftTimeStr() { return _limitBonus->curLeftCollectTimeStr(); }
double SRedeemPresenter::limitTimeInstantCash() { return _limitBonus->instantCash(); }
bool SRedeemPresenter::limitTimeIsReturnMode() { return _limitBonus->isReturnMode(); }
int64_t SRedeemPresenter::GetLimitModeWaitReturnCashAtom() { return _limitBonus->GetWaitReturnCashAtom(); }

std::optional<SLimitReturnShowEntry> SRedeemPresenter::GetLimitReturnModeTips(int) {
  if (!openMoney() || !_redeemConfig) return std::nullopt;
  return _limitBonus->GetLimitReturnModeShowEntry();
}

void SRedeemPresenter::SetLimitBonusLeftTime(int64_t seconds) { _limitBonus->SetCollectLeftTime(seconds); }

void SRedeemPresenter::CancelLimitBonusAccount() { _limitBonus->CancelAccount(); }

// Checks the network afresh instead of trusting the cached flag, and before the mode, so an
// offline call gets NetworkError even for a wrong item. redeemId only confirms the limited-time
// mode; bonusId selects what is returned.
ResultCode SRedeemPresenter::DoLimitModeReturnCash(int redeemId, int bonusId) {
  if (!CheckNetwork()) return ResultCode::NetworkError;
  if (GetRedeemMode(redeemId) != SRedeemMode::LimitTime) return ResultCode::Error;
  ResultCode code = _limitBonus->DoReturnCash(bonusId);
  if (code == ResultCode::Ok) eventState.stateChange = true;
  return code;
}

void SRedeemPresenter::UpdateReturnCompleteItems() {
  if (isLimitTimeMode()) _limitBonus->UpdateReturnCompleteItems();
}

}  // namespace SRedeem
