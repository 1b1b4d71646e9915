/*
 * Static front for the native SDK bridge: typed calls become a key plus a few generic arguments
 * and go to Mgr, whose answer is handed back unchanged. Start-up runs through OnGameInit, which
 * sets up the main-thread queue, runs the start-up hooks, announces the game and registers the
 * listener for native events. Those hooks have to be set before that call. Hooks and the reward
 * callback are shared state under one lock; they are copied under it and called after it is
 * released.
 */
#include "sdk/Sdk.h"

#include <mutex>

#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/base/Platform.h"
#include "sdk/SdkConst.h"
#include "sdk/bridge/EmptyProxy.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkLog.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/utils/Loom.h"

namespace sdk {

using bridge::Mgr;

namespace {

// Guards the callbacks and the id below. std::mutex is not recursive, so code here lets go of it
// before calling a hook, which may itself call one of the setters.
std::mutex g_lock;
std::function<void()> g_onVideoReward;  // _onVideoReward
std::function<void()> g_abInitHook;
std::function<bool()> g_hadNtpHook;
std::function<int64_t()> g_ntpHook;
std::function<void()> g_descriptionLogHook;
ActionId g_onActionId = 0;

// Takes the function by reference so that the copy is made under the lock; the caller then runs
// its own copy, even if a setter replaces the global meanwhile. An empty function stays empty,
// which callers test for.
std::function<void()> Copy(const std::function<void()>& f) {
  std::lock_guard lock(g_lock);
  return f;
}

}  // namespace

void Sdk::On(const std::string& key, int32_t i, const std::string& s) { Mgr::On(key, i, s); }
void Sdk::Do(const std::string& key, int32_t i, bool b, const std::string& s) { Mgr::Do(key, i, b, s); }
bool Sdk::Is(const std::string& key, int32_t i, const std::string& s) { return Mgr::Is(key, i, s); }
bool Sdk::Jump(const std::string& key, const std::string& s, int32_t i) { return Mgr::Jump(key, s, i); }
// Arguments a key does not need are filled by the wrappers below with 0, false, "" or an empty
// SdkObject.
void Sdk::Set(const std::string& key, int32_t i, bool b, const std::string& s, const SdkObject& o) {
  Mgr::Set(key, i, b, s, o);
}
int32_t Sdk::GetInt(const std::string& key, int32_t i, const std::string& s) { return Mgr::GetInt(key, i, s); }
std::string Sdk::GetString(const std::string& key, int32_t i, const std::string& s) {
  return Mgr::GetString(key, i, s);
}
int64_t Sdk::GetLong(const std::string& key, int32_t i, const std::string& s) { return Mgr::GetLong(key, i, s); }
float Sdk::GetFloat(const std::string& key, int32_t i, const std::string& s) { return Mgr::GetFloat(key, i, s); }
double Sdk::GetDouble(const std::string& key, int32_t i, const std::string& s) { return Mgr::GetDouble(key, i, s); }
SdkObject Sdk::GetObject(const std::string& key, int32_t i, const std::string& s) { return Mgr::GetObject(key, i, s); }

// The overload is picked by the action's type, but the kinds share ActionId, so an id has to go to
// the remove method of its own kind.
ActionId Sdk::addAction(sdk::OnAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeOnAction(ActionId id) { Mgr::removeAction<sdk::OnAction>(id); }
ActionId Sdk::addAction(DoAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeDoAction(ActionId id) { Mgr::removeAction<sdk::DoAction>(id); }
ActionId Sdk::addAction(IsAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeIsAction(ActionId id) { Mgr::removeAction<sdk::IsAction>(id); }
ActionId Sdk::addAction(JumpAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeJumpAction(ActionId id) { Mgr::removeAction<sdk::JumpAction>(id); }
ActionId Sdk::addAction(SetAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeSetAction(ActionId id) { Mgr::removeAction<sdk::SetAction>(id); }
ActionId Sdk::addAction(GetIntAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeGetIntAction(ActionId id) { Mgr::removeAction<sdk::GetIntAction>(id); }
ActionId Sdk::addAction(GetStringAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeGetStringAction(ActionId id) { Mgr::removeAction<sdk::GetStringAction>(id); }
ActionId Sdk::addAction(GetLongAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeGetLongAction(ActionId id) { Mgr::removeAction<sdk::GetLongAction>(id); }
ActionId Sdk::addAction(GetFloatAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeGetFloatAction(ActionId id) { Mgr::removeAction<sdk::GetFloatAction>(id); }
ActionId Sdk::addAction(GetDoubleAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeGetDoubleAction(ActionId id) { Mgr::removeAction<sdk::GetDoubleAction>(id); }
ActionId Sdk::addAction(GetObjectAction a) { return Mgr::addAction(std::move(a)); }
void Sdk::removeGetObjectAction(ActionId id) { Mgr::removeAction<sdk::GetObjectAction>(id); }

void Sdk::IOS_SetIsHideIdfaReward(std::function<bool()> f) { Mgr::IOS_SetIsHideIdfaReward(std::move(f)); }
void Sdk::IOS_SetIdfaRewardCallback(std::function<void(int32_t)> f) { Mgr::IOS_SetIdfaRewardCallback(std::move(f)); }
void Sdk::IOS_SetIDFACallback(std::function<void()> f) { Mgr::IOS_SetIDFACallback(std::move(f)); }
void Sdk::IOS_SetAddTipsCallback(std::function<void(const std::string&)> f) {
  Mgr::IOS_SetAddTipsCallback(std::move(f));
}
void Sdk::IOS_SetAudioAction(std::function<void()> p, std::function<void()> r) {
  Mgr::IOS_SetAudioAction(std::move(p), std::move(r));
}

bool Sdk::IsEmptyPackage() { return Mgr::IsEmptyPackage(); }
void Sdk::Log(const std::string& message) { bridge::SdkLog::Log(message); }
bool Sdk::NeedLog() { return bridge::SdkTest::IsNeedLog(); }

// OnGameInit runs it once per call, after SdkTest::Init and before GAME_INIT; a hook set later
// waits for the next OnGameInit.
void Sdk::SetAbInitHook(std::function<void()> hook) {
  std::lock_guard lock(g_lock);
  g_abInitHook = std::move(hook);
}

void Sdk::SetNtpHooks(std::function<bool()> hadInitNtpTime, std::function<int64_t()> currentNtpTime) {
  std::lock_guard lock(g_lock);
  g_hadNtpHook = std::move(hadInitNtpTime);
  g_ntpHook = std::move(currentNtpTime);
}

void Sdk::SetDescriptionLogHook(std::function<void()> hook) {
  std::lock_guard lock(g_lock);
  g_descriptionLogHook = std::move(hook);
}

void Sdk::OnGameInit() {
  // Comes first because OnAction queues its work on Loom, and events may arrive once the listener
  // is added.
  utils::Loom::Initialize();
  if (engine::Platform::IsMobile()) {
    engine::Debug::SetStackTraceMode(engine::LogType::Log, engine::StackTraceMode::None);
  }
  auto& b = Mgr::GetBridge();
  bridge::SdkTest::Init();
  if (auto hook = Copy(g_abInitHook)) hook();

  std::string announce = b.TypeName() + "--Version:" + Version;
  if (b.TypeName() == "AndroidBridge") bridge::SdkLog::Log(announce);
  else engine::Debug::LogWarning(announce);

  if (auto hook = Copy(g_descriptionLogHook)) hook();
  // Sent after both hooks have run and, on a first init, before this class listens for native
  // events.
  On(SdkConst::GAME_INIT, 0, "");
  ActionId previous;
  {
    // The id is copied out so that Mgr runs without g_lock held; a callback from there that needs
    // the lock would otherwise block for good.
    std::lock_guard lock(g_lock);
    previous = g_onActionId;
  }
  if (previous != 0) Mgr::removeAction<sdk::OnAction>(previous);  // a second init does not register twice
  ActionId id = Mgr::addAction(sdk::OnAction(&Sdk::OnAction));
  // Taken after addAction has returned, for the same reason.
  std::lock_guard lock(g_lock);
  g_onActionId = id;
}

void Sdk::OnGameEnter() { On(SdkConst::GAME_ENTER, 0, ""); }

// Receives native events but acts on the ad reward verification alone; other keys are dropped in
// the queued job.
void Sdk::OnAction(const std::string& key, int32_t, const std::string&) {
  // An owned copy: the job may run after this call has returned, when the reference could be
  // dangling.
  std::string k = key;
  utils::Loom::QueueOnMainThread([k] {
    if (!engine::AsciiEqualsIgnoreCase(k, SdkConst::AD_ON_AD_REWARD_VERIFY)) return;
    // Looked up when the job runs, so it is the callback of the latest Load2ShowRewardAd call. It
    // stays stored afterwards.
    if (auto reward = Copy(g_onVideoReward)) reward();
  });
}

// These getters ask Mgr on each call and cache nothing here, so a value may change between two
// calls.
int32_t Sdk::GetNotchScreen() { return GetInt(SdkConst::NOTCH_SCREEN, 0, ""); }
int32_t Sdk::GetVersionCode() { return GetInt(SdkConst::VERSION_CODE, 0, ""); }
std::string Sdk::GetCrashReportId() { return GetString(SdkConst::CRASH_REPORT_ID, 0, ""); }
std::string Sdk::GetAppName() { return GetString(SdkConst::APP_NAME, 0, ""); }
std::string Sdk::GetEmail() { return GetString(SdkConst::EMAIL, 0, ""); }
std::string Sdk::GetSysLanguageCode() { return GetString(SdkConst::SYS_LANGUAGE_CODE, 0, ""); }
std::string Sdk::GetSysCountryCode() { return GetString(SdkConst::SYS_COUNTRY_CODE, 0, ""); }
std::string Sdk::GetHost() { return GetString(SdkConst::HOST, 0, ""); }
std::string Sdk::GetHeader() { return GetString(SdkConst::HEADER, 0, ""); }
std::string Sdk::GetGaId() { return GetString(SdkConst::GA_ID, 0, ""); }
std::string Sdk::GetProductId() { return GetString(SdkConst::PRODUCT_ID, 0, ""); }
std::string Sdk::GetVersionName() { return GetString(SdkConst::VERSION_NAME, 0, ""); }
std::string Sdk::GetMediaSource() { return GetString(SdkConst::MEDIA_SOURCE, 0, ""); }
std::string Sdk::GetMediaSourceAdSet() { return GetString(SdkConst::MEDIA_SOURCE_AD_SET, 0, ""); }
std::string Sdk::GetNetCountryCode() { return GetString(SdkConst::AB_NTP_COUNTRY_CODE, 0, ""); }
std::string Sdk::GetConfigCrashReportId() { return GetString("CrashReportId", 0, ""); }
bool Sdk::IsUpdateUser() { return Is(SdkConst::UPDATE_USER, 0, ""); }
bool Sdk::IsSdkReady() { return Is(SdkConst::SDK_READY, 0, ""); }
bool Sdk::IsNetworkOk() { return Is(SdkConst::NETWORK_OK, 0, ""); }
bool Sdk::IsInstalled(const std::string& packageName) { return Is(SdkConst::IS_INSTALLED, 0, packageName); }
bool Sdk::HasAmazon() { return IsInstalled("com.amazon.mShop.android.shopping"); }
bool Sdk::LaunchApp(const std::string& packageName) { return Jump(SdkConst::LAUNCH_APP, packageName, 0); }
void Sdk::Jump2Feedback(const std::string& eMai) { Jump(SdkConst::FEEDBACK, eMai, 0); }
void Sdk::Jump2SendEmail(const std::string& eMai) { Jump(SdkConst::SEND_EMAIL, eMai, 0); }
void Sdk::Jump2Email(const std::string&) { Jump2Feedback(""); }
bool Sdk::Jump2PrivacyCenter(const std::string& url) { return Jump(SdkConst::PRIVACY_CENTER, url, 0); }
void Sdk::Jump2TermsUse(const std::string& url) { Jump(SdkConst::TERMS_USE, url, 0); }
void Sdk::Jump2GpMark() { Jump(SdkConst::MARKET, "", 0); }
void Sdk::Jump2Amazon() { Jump(SdkConst::AMAZON, "", 0); }
void Sdk::CopyTextToClipboard(const std::string& text) {
  Set(SdkConst::COPY_TEXT_TO_CLIPBOARD, 0, false, text, SdkObject());
}
// Here the caller's own key goes to Mgr, with no SdkConst name in between, so it shares one key
// space with the other Set calls.
void Sdk::SetKeyVal(const std::string& key, const std::string& val) { Set(key, 0, false, val, SdkObject()); }

// The A/B service answers these when it is linked in (it remembers the first network time).
bool Sdk::HadInitNtpTime() {
  std::function<bool()> hook;
  {
    std::lock_guard lock(g_lock);
    hook = g_hadNtpHook;
  }
  // A set hook wins outright; Mgr is asked just when none is set.
  return hook ? hook() : Is(SdkConst::AB_HAS_INIT_NTP_TIME, 0, "");
}

int64_t Sdk::GetCurrentNtpTime() {
  std::function<int64_t()> hook;
  {
    std::lock_guard lock(g_lock);
    hook = g_ntpHook;
  }
  // Same choice as in HadInitNtpTime, so with both hooks set the flag and the time come from the
  // same side.
  return hook ? hook() : GetLong(SdkConst::AB_NTP_TIME, 0, "");
}

// position goes in the integer argument and msg, where there is one, in the string argument, for
// the ad calls below as well.
void Sdk::LoadAd(int32_t position) { Do(SdkConst::AD_LOAD_AD, position, false, ""); }
void Sdk::LoadRewardAd(int32_t position) { Do(SdkConst::AD_LOAD_REWARD_AD, position, false, ""); }
bool Sdk::HadCache(int32_t position) { return Is(SdkConst::AD_HAD_CACHE, position, ""); }
void Sdk::AdPageShow(int32_t position, const std::string& msg) { Do(SdkConst::AD_AD_PAGE_SHOW, position, false, msg); }
void Sdk::AdPageClick(int32_t position, const std::string& msg) {
  Do(SdkConst::AD_AD_PAGE_CLICK, position, false, msg);
}

bool Sdk::Load2ShowAd(int32_t position, const std::string& msg, std::function<void()>) {
  return Is(SdkConst::AD_SHOW_OR_LOAD_AD, position, msg);
}

void Sdk::Load2ShowRewardAd(int32_t position, const std::string& msg, std::function<void()> action,
                            std::function<void()>) {
  {
    std::lock_guard lock(g_lock);
    // Stored before the request goes out, since the verify event may come at once. There is one
    // slot: a second call replaces the callback of the first, and an empty action means no reward
    // code runs.
    g_onVideoReward = std::move(action);
  }
  Do(SdkConst::AD_LOAD_2_SHOW_REWARD, position, false, msg);
}

void Sdk::ResetForTests() {
  std::lock_guard lock(g_lock);
  // nullptr empties a std::function, and an empty one is skipped by the code that would run it.
  g_onVideoReward = nullptr;
  g_abInitHook = nullptr;
  g_descriptionLogHook = nullptr;
  g_onActionId = 0;
}

}  // namespace sdk
