/*
 * Answers A/B, feature-flag and network-time queries through Sdk and passes two of the bridge's
 * notifications on to registered listeners. Init registers OnAction, which queues Handle on the
 * main thread through Loom; Handle updates the cached state before it calls the listeners. One
 * mutex guards the flags, both lists and the id counter. It is not held while callbacks or Sdk
 * calls run, so these may call back into this class.
 */
#include "sdk/track/SdkAb.h"

#include <mutex>

#include "engine/base/Ascii.h"
#include "sdk/Sdk.h"
#include "sdk/SdkConst.h"
#include "sdk/utils/Loom.h"

namespace sdk {

namespace {

using List = std::vector<std::pair<SdkAb::ListenerId, SdkAb::Callback>>;

std::mutex g_lock;
bool g_allowGameFun = false;    // _allowGameFun
ActionId g_onAction = 0;        // _onAction (0 = not registered)
bool g_hadInitNtpTime = false;  // _hadInitNtpTime
List g_abActions;               // _abActions
List g_ntpActions;              // _ntpActions
// Shared by both lists and left alone by ResetForTests, so an id from before a reset cannot match
// a listener added after it.
SdkAb::ListenerId g_nextId = 1;

SdkAb::ListenerId AddTo(List& list, SdkAb::Callback cb) {
  if (!cb) return 0;
  std::lock_guard lock(g_lock);
  SdkAb::ListenerId id = g_nextId++;
  list.emplace_back(id, std::move(cb));
  return id;
}

void RemoveFrom(List& list, SdkAb::ListenerId id) {
  std::lock_guard lock(g_lock);
  std::erase_if(list, [id](const auto& e) { return e.first == id; });
}

// The copy lets a callback add or remove listeners while CallAll is iterating. A listener removed
// during a round still runs in that round.
List Snapshot(const List& list) {
  std::lock_guard lock(g_lock);
  return list;
}

}  // namespace

void SdkAb::Init() {
  {
    std::lock_guard lock(g_lock);
    if (g_onAction != 0) return;
  }
  ActionId id = Sdk::addAction(sdk::OnAction(&SdkAb::OnAction));
  {
    std::lock_guard lock(g_lock);
    g_onAction = id;
  }
  UpdateAllowGameFun();
}

void SdkAb::OnAction(const std::string& key, int32_t, const std::string&) {
  // The queued lambda owns its copy of the key, since the reference may be dead by the time Handle
  // runs.
  std::string k = key;
  utils::Loom::QueueOnMainThread([k] { Handle(k); });
}

void SdkAb::Handle(const std::string& key) {
  if (engine::AsciiEqualsIgnoreCase(key, SdkConst::AB_ON_SUCCESS)) {
    // Refreshed first, so that a listener asking AllowGameFun() sees the flag that came with the
    // new configuration.
    UpdateAllowGameFun();
    CallAll(Snapshot(g_abActions));
  } else if (engine::AsciiEqualsIgnoreCase(key, SdkConst::AB_ON_CURRENT_SERVER_TIME)) {
    {
      std::lock_guard lock(g_lock);
      g_hadInitNtpTime = true;
    }
    CallAll(Snapshot(g_ntpActions));
  }
}

void SdkAb::CallAll(const List& list) {
  for (const auto& [id, cb] : list) cb();
}

std::string SdkAb::GetAbStringValue(const std::string& key, const std::string& defaultValue) {
  // The bridge's text answers are never absent (a missing value reads ""), so an empty text is
  // returned as it is and defaultValue only stands for the absent case.
  (void)defaultValue;
  return Sdk::GetString(SdkConst::AB_STRING_VALUE, 0, key);
}

int32_t SdkAb::GetAbIntValue(const std::string& key, int32_t defaultValue) {
  int32_t v = Sdk::GetInt(SdkConst::AB_INT_VALUE, 0, key);
  // DEFAULT_INT is the bridge's "no value" answer, so a stored value equal to it also yields
  // defaultValue.
  return v == SdkConst::DEFAULT_INT ? defaultValue : v;
}

float SdkAb::GetAbFloatValue(const std::string& key, float defaultValue) {
  float v = Sdk::GetFloat(SdkConst::AB_FLOAT_VALUE, 0, key);
  return v == SdkConst::DEFAULT_FLOAT ? defaultValue : v;
}

bool SdkAb::GetAbBooleanValue(const std::string& key) { return Sdk::Is(SdkConst::AB_BOOLEAN_VALUE, 0, key); }

bool SdkAb::IsRateOpen() { return GetAbBooleanValue(FUN_RATE_SWITCH); }

bool SdkAb::AllowGameFun() {
  std::lock_guard lock(g_lock);
  return g_allowGameFun;
}

void SdkAb::UpdateAllowGameFun() {
  bool v = Sdk::Is(SdkConst::ALLOW_GAME_FUN, 0, "");
  std::lock_guard lock(g_lock);
  g_allowGameFun = v;
}

bool SdkAb::HadInitNtpTime() {
  {
    std::lock_guard lock(g_lock);
    // Once the notification was handled the answer stays true without asking the SDK; before that
    // the bridge is asked on each call.
    if (g_hadInitNtpTime) return true;
  }
  return Sdk::Is(SdkConst::AB_HAS_INIT_NTP_TIME, 0, "");
}

int64_t SdkAb::GetCurrentNtpTime() { return Sdk::GetLong(SdkConst::AB_NTP_TIME, 0, ""); }

SdkAb::ListenerId SdkAb::AddAbListener(Callback callback) { return AddTo(g_abActions, std::move(callback)); }
void SdkAb::RemoveAbListener(ListenerId id) { RemoveFrom(g_abActions, id); }
SdkAb::ListenerId SdkAb::AddNtpListener(Callback callback) { return AddTo(g_ntpActions, std::move(callback)); }
void SdkAb::RemoveNtpListener(ListenerId id) { RemoveFrom(g_ntpActions, id); }

void SdkAb::ResetForTests() {
  std::lock_guard lock(g_lock);
  g_allowGameFun = false;
  g_onAction = 0;
  g_hadInitNtpTime = false;
  g_abActions.clear();
  g_ntpActions.clear();
}

}  // namespace sdk
