/*
 * Holds the fixed texts that callers, listeners and bridges must agree on, since an operation is
 * identified only by its key text, plus the values that stand for an unknown answer. There is no
 * state and no behaviour, just compile-time constants grouped by subject. The prefixes ab_, ad_
 * and fs_ mark the A/B, ad and fission-share groups, and the remaining keys are plain words.
 * RegisterSdkConst repeats each entry by hand for scripts, so an addition here stays unknown to
 * Lua until it is listed there too.
 */
#pragma once
// Key texts of the bridge operations and the default answers of the local bridges.
#include <cstdint>

namespace sdk {

// The texts are plain const char pointers, so == between two of them compares addresses and not
// letters. Compare through std::string, as the keyed calls do by taking the key as const
// std::string&.
struct SdkConst {
  // The integer, float, double and long defaults are all minus one, so by the value alone a caller
  // cannot tell "nothing known" from a real answer of -1.
  static constexpr int32_t DEFAULT_INT = -1;
  // -1.0f has an exact binary form, so widening it to double for scripts still gives -1.0. A
  // default such as 0.1f would arrive as about 0.100000001 and fail an equality test against 0.1.
  static constexpr float DEFAULT_FLOAT = -1.0f;
  static constexpr double DEFAULT_DOUBLE = -1.0;
  static constexpr int64_t DEFAULT_LONG = -1;
  static constexpr const char* DEFAULT_STRING = "";

  // These operation names start with a small letter where the C++ methods start with a capital:
  // "getInt" here, Sdk::GetInt there.
  static constexpr const char* METHOD_ON = "on";
  static constexpr const char* METHOD_DO = "do";
  static constexpr const char* METHOD_IS = "is";
  static constexpr const char* METHOD_JUMP = "jump";
  static constexpr const char* METHOD_SET = "set";
  static constexpr const char* METHOD_GET_INT = "getInt";
  static constexpr const char* METHOD_GET_STRING = "getString";
  static constexpr const char* METHOD_GET_LONG = "getLong";
  static constexpr const char* METHOD_GET_FLOAT = "getFloat";
  static constexpr const char* METHOD_GET_DOUBLE = "getDouble";
  static constexpr const char* METHOD_GET_OBJECT = "getObject";

  static constexpr const char* GAME = "game";
  // Capital G, unlike "gameEnter" below. The text itself is the key, so changing its case to match
  // its neighbour would make it a different key.
  static constexpr const char* GAME_INIT = "GameInit";
  static constexpr const char* GAME_ENTER = "gameEnter";

  static constexpr const char* PRIVACY_CENTER = "privacyCenter";
  static constexpr const char* TERMS_USE = "termsUse";
  static constexpr const char* FEEDBACK = "feedback";
  static constexpr const char* SEND_EMAIL = "sendEmail";
  static constexpr const char* MARKET = "market";
  static constexpr const char* AMAZON = "amazon";
  static constexpr const char* LAUNCH_APP = "launchApp";
  static constexpr const char* URL = "url";
  static constexpr const char* HAS_AMAZON = "hasAmazon";

  static constexpr const char* IS_INSTALLED = "isInstalled";
  static constexpr const char* UPDATE_USER = "updateUser";
  static constexpr const char* NETWORK_OK = "networkOk";
  static constexpr const char* SDK_READY = "sdkReady";
  static constexpr const char* ALLOW_GAME_FUN = "allowGameFun";

  static constexpr const char* TEST_CONFIG = "testConfig";
  static constexpr const char* CRASH_REPORT_ID = "crashReportId";
  static constexpr const char* MEDIA_SOURCE = "mediaSource";
  static constexpr const char* MEDIA_SOURCE_AD_SET = "mediaSourceAdSet";
  static constexpr const char* SYS_LANGUAGE_CODE = "sysLanguageCode";
  static constexpr const char* SYS_COUNTRY_CODE = "sysCountryCode";
  static constexpr const char* APP_NAME = "appName";
  static constexpr const char* EMAIL = "email";
  static constexpr const char* HOST = "host";
  static constexpr const char* HEADER = "header";
  static constexpr const char* GA_ID = "gaId";
  static constexpr const char* PRODUCT_ID = "productId";
  static constexpr const char* VERSION_NAME = "versionName";

  static constexpr const char* NOTCH_SCREEN = "notchScreen";
  static constexpr const char* VERSION_CODE = "versionCode";

  static constexpr const char* TEST_MODE = "testMode";
  static constexpr const char* ENGINE_LOG = "engineLog";
  static constexpr const char* COPY_TEXT_TO_CLIPBOARD = "copyTextToClipboard";

  static constexpr const char* AB_STRING_VALUE = "ab_stringValue";
  static constexpr const char* AB_BOOLEAN_VALUE = "ab_booleanValue";
  static constexpr const char* AB_INT_VALUE = "ab_intValue";
  static constexpr const char* AB_FLOAT_VALUE = "ab_floatValue";
  static constexpr const char* AB_HAS_INIT_NTP_TIME = "ab_hasInitNtpTime";
  static constexpr const char* AB_NTP_TIME = "ab_ntpTime";
  static constexpr const char* AB_NTP_COUNTRY_CODE = "ab_ntpCountryCode";
  static constexpr const char* AB_ON_SUCCESS = "ab_onSuccess";
  static constexpr const char* AB_ON_FAILED = "ab_onFailed";
  static constexpr const char* AB_ON_CURRENT_SERVER_TIME = "ab_onCurrentServerTime";

  static constexpr const char* AD_LOAD_AD = "ad_loadAd";
  static constexpr const char* AD_LOAD_REWARD_AD = "ad_loadRewardAd";
  static constexpr const char* AD_LOAD_2_SHOW_REWARD = "ad_load2ShowReward";
  static constexpr const char* AD_LOAD_2_SHOW_BANNER = "ad_load2ShowBanner";
  static constexpr const char* AD_LOAD_2_SHOW_NATIVE = "ad_load2ShowNative";
  // The constant's name spells out the whole text, prefix included, which is why "ad_adPageShow"
  // has AD twice in its name.
  static constexpr const char* AD_AD_PAGE_SHOW = "ad_adPageShow";
  static constexpr const char* AD_AD_PAGE_CLICK = "ad_adPageClick";
  static constexpr const char* AD_CLOSE_AD = "ad_closeAd";
  static constexpr const char* AD_BANNER_VISIBLE = "ad_bannerVisible";
  static constexpr const char* AD_NATIVE_VISIBLE = "ad_nativeVisible";
  static constexpr const char* AD_NATIVE_UPDATE_XY_WH = "ad_nativeUpdateXyWh";

  static constexpr const char* AD_HAD_CACHE = "ad_hadCache";
  static constexpr const char* AD_SHOW_AD = "ad_showAd";
  static constexpr const char* AD_SHOW_OPEN_AD = "ad_showOpenAd";
  static constexpr const char* AD_SHOW_REWARD_AD = "ad_showRewardAd";
  static constexpr const char* AD_SHOW_OR_LOAD_AD = "ad_showOrLoadAd";
  static constexpr const char* AD_NATIVE_AD_IS_FILL_VIEW = "ad_nativeAdIsFillView";

  static constexpr const char* AD_REWARD_AD_TIMES = "ad_rewardAdTimes";
  static constexpr const char* AD_FULL_AD_TIMES = "ad_fullAdTimes";

  // The ad_on texts name events about an ad, while keys such as "ad_loadAd" name requests.
  static constexpr const char* AD_ON_AD_LOADED = "ad_onAdLoaded";
  static constexpr const char* AD_ON_AD_FAILED = "ad_onAdFailed";
  static constexpr const char* AD_ON_AD_SHOW = "ad_onAdShow";
  static constexpr const char* AD_ON_AD_CLICKED = "ad_onAdClicked";
  static constexpr const char* AD_ON_AD_CLOSED = "ad_onAdClosed";
  static constexpr const char* AD_ON_AD_EXPANDED = "ad_onAdExpanded";
  static constexpr const char* AD_ON_AD_COLLAPSED = "ad_onAdCollapsed";
  static constexpr const char* AD_ON_AD_VIDEO_STARTED = "ad_onAdVideoStarted";
  static constexpr const char* AD_ON_AD_VIDEO_COMPLETE = "ad_onAdVideoComplete";
  // Sdk::OnAction recognises the reward event by this text. If the two stop matching, the callback
  // stored by Load2ShowRewardAd is no longer run.
  static constexpr const char* AD_ON_AD_REWARD_VERIFY = "ad_onAdRewardVerify";

  static constexpr const char* TRACK = "track";

  static constexpr const char* FS_INIT = "fs_init";
  static constexpr const char* FS_CHECK = "fs_check";
  static constexpr const char* FS_ENTER = "fs_enter";
  static constexpr const char* FS_APP_LANGUAGE_CODE = "fs_appLanguageCode";
  static constexpr const char* FS_SHARE_APP_SWITCH = "fs_shareAppSwitch";
  static constexpr const char* FS_APP_CURRENCY = "fs_appCurrency";
  static constexpr const char* FS_SET_MAIN_GAME_AND_BASE_WITHDRAW_THRESHOLD = "fs_setMainGameAndBaseWithdrawThreshold";
  // Ends in "IDs" with two capitals, which the upper-case constant name does not show.
  static constexpr const char* FS_SET_FISSION_GAME_WITH_IDS = "fs_setFissionGameWithIDs";
  static constexpr const char* FS_SET_FISSION_LISTENER = "fs_setFissionListener";
};

}  // namespace sdk
