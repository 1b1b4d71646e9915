/*
 * Static entry point through which scripts and game features reach the SDK bridge and sign up to
 * be called back. Requests go out through the keyed calls, or through the convenience calls that
 * spare the caller the key text. Events and questions come back through listeners, each kind with
 * its own function type, and the id given at registration is the handle for removing one. The
 * rewarded video shows the round trip: Load2ShowRewardAd stores a callback, and OnAction runs it
 * when the matching event arrives.
 */
#pragma once
// The scripts' and features' face of the SDK layer: the eleven keyed operations, listener
// registration, start-up and one convenience call per key.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/SdkAction.h"
#include "sdk/SdkObject.h"

namespace sdk {

class Sdk {
 public:
  // Held as a C text so that it stays a compile-time constant; the Lua binding builds a
  // std::string from it.
  static constexpr const char* Version = "SDK_18.0.0";

  static void On(const std::string& key, int32_t intValue, const std::string& strValue);
  static void Do(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue);
  static bool Is(const std::string& key, int32_t intValue, const std::string& strValue);
  // The text comes before the number here, the reverse of the other keyed calls. JumpAction has
  // the same order, so a call and its listener line up.
  static bool Jump(const std::string& key, const std::string& strValue, int32_t intValue);
  // Script callers pass a temporary as anyObject, and it ends with the call, so code that keeps
  // the value must copy it and not hold the reference.
  static void Set(const std::string& key, int32_t intValue, bool boolValue, const std::string& strValue,
                  const SdkObject& anyObject);
  static int32_t GetInt(const std::string& key, int32_t intValue, const std::string& strValue);
  static std::string GetString(const std::string& key, int32_t intValue, const std::string& strValue);
  static int64_t GetLong(const std::string& key, int32_t intValue, const std::string& strValue);
  static float GetFloat(const std::string& key, int32_t intValue, const std::string& strValue);
  static double GetDouble(const std::string& key, int32_t intValue, const std::string& strValue);
  // A none object means there is no answer; the Lua binding hands it to scripts as nil.
  static SdkObject GetObject(const std::string& key, int32_t intValue, const std::string& strValue);

  // The overload is chosen by the exact std::function type. A bare lambda over (key, intValue,
  // strValue) can fit several of them, because a void std::function accepts a callable with any
  // return type, so name the type first, as in addAction(GetIntAction(...)).
  static ActionId addAction(OnAction a);
  // An id does not say which kind of listener it belongs to, so the kind is in the function name.
  // Pass the id to the remove function that matches the overload it came from.
  static void removeOnAction(ActionId id);
  static ActionId addAction(DoAction a);
  static void removeDoAction(ActionId id);
  static ActionId addAction(IsAction a);
  static void removeIsAction(ActionId id);
  static ActionId addAction(JumpAction a);
  static void removeJumpAction(ActionId id);
  static ActionId addAction(SetAction a);
  static void removeSetAction(ActionId id);
  static ActionId addAction(GetIntAction a);
  static void removeGetIntAction(ActionId id);
  static ActionId addAction(GetStringAction a);
  static void removeGetStringAction(ActionId id);
  static ActionId addAction(GetLongAction a);
  static void removeGetLongAction(ActionId id);
  static ActionId addAction(GetFloatAction a);
  static void removeGetFloatAction(ActionId id);
  static ActionId addAction(GetDoubleAction a);
  static void removeGetDoubleAction(ActionId id);
  static ActionId addAction(GetObjectAction a);
  static void removeGetObjectAction(ActionId id);

  // The IOS_ setters return no id, unlike addAction, so what they set has no matching remove call.
  static void IOS_SetIsHideIdfaReward(std::function<bool()> func);
  static void IOS_SetIdfaRewardCallback(std::function<void(int32_t)> callback);
  static void IOS_SetIDFACallback(std::function<void()> callback);
  static void IOS_SetAddTipsCallback(std::function<void(const std::string&)> callback);
  static void IOS_SetAudioAction(std::function<void()> audioPause, std::function<void()> audioResume);

  static bool IsEmptyPackage();
  static void Log(const std::string& message);
  static bool NeedLog();

  static void OnGameInit();
  static void OnGameEnter();
  // The host's own OnAction listener: runs the rewarded-video callback on "ad_onAdRewardVerify".
  static void OnAction(const std::string& key, int32_t intValue, const std::string& strValue);

  // Hooks into later parts of the SDK layer; nothing set = the step is skipped.
  static void SetAbInitHook(std::function<void()> hook);         // SdkAb.Init()
  static void SetNtpHooks(std::function<bool()> hadInitNtpTime,  // SdkAb's network time
                          std::function<int64_t()> currentNtpTime);
  static void SetDescriptionLogHook(std::function<void()> hook);  // AndroidClass.Log()

  // Convenience calls, one key each.
  static int32_t GetNotchScreen();
  static int32_t GetVersionCode();
  static std::string GetCrashReportId();
  static std::string GetAppName();
  static std::string GetEmail();
  static std::string GetSysLanguageCode();
  static std::string GetSysCountryCode();
  static std::string GetHost();
  static std::string GetHeader();
  static std::string GetGaId();
  static std::string GetProductId();
  static std::string GetVersionName();
  static std::string GetMediaSource();
  static std::string GetMediaSourceAdSet();
  static std::string GetNetCountryCode();
  static std::string GetConfigCrashReportId();
  static bool IsUpdateUser();
  static bool IsSdkReady();
  static bool IsNetworkOk();
  static bool IsInstalled(const std::string& packageName);
  static bool HasAmazon();
  static bool LaunchApp(const std::string& packageName);
  static void Jump2Feedback(const std::string& eMai);
  static void Jump2SendEmail(const std::string& eMai);
  static void Jump2Email(const std::string& eMai);
  static bool Jump2PrivacyCenter(const std::string& url);
  static void Jump2TermsUse(const std::string& url);
  static void Jump2GpMark();
  static void Jump2Amazon();
  static void CopyTextToClipboard(const std::string& text);
  static void SetKeyVal(const std::string& key, const std::string& val);

  // Network time.
  static bool HadInitNtpTime();
  // Milliseconds since 1970 need 64 bits: an int32_t ends at 2147483647 ms, which is less than 25
  // days.
  static int64_t GetCurrentNtpTime();

  // Ads (the event text is the statistics message).
  static void LoadAd(int32_t position);
  static void LoadRewardAd(int32_t position);
  static bool HadCache(int32_t position);
  static void AdPageShow(int32_t position, const std::string& staticsMsg);
  static void AdPageClick(int32_t position, const std::string& staticsMsg);
  // sdkCallback is accepted and not called.
  static bool Load2ShowAd(int32_t position, const std::string& staticsMsg, std::function<void()> sdkCallback);
  // Stores action as the rewarded-video callback (run on every "ad_onAdRewardVerify" until
  // replaced); failAction is accepted and not called.
  static void Load2ShowRewardAd(int32_t position, const std::string& staticsMsg, std::function<void()> action,
                                std::function<void()> failAction);

  // Not bound for Lua, and neither are the three hook setters above; they can be reached from C++
  // only.
  static void ResetForTests();
};

}  // namespace sdk
