#include "sdk/SdkLua.h"

#include <optional>
#include <type_traits>

#include "engine/lua/Lua.h"
#include "sdk/Sdk.h"
#include "sdk/SdkConst.h"
#include "sdk/bridge/DefaultProxy.h"
#include "sdk/bridge/EmptyProxy.h"
#include "sdk/bridge/Mgr.h"
#include "sdk/bridge/SdkLog.h"
#include "sdk/bridge/SdkTest.h"
#include "sdk/utils/Loom.h"

namespace {

using sdk::SdkObject;

// Lua runs on the main thread only: listeners without a result hop there through Loom when the
// SDK layer calls from its own threads; result-bearing ones decline off the main thread.
template <class R, class... A>
std::function<R(A...)> OnMainThread(std::function<R(A...)> f) {
    if (!f) return f;
    sdk::utils::Loom::Initialize();  // registration runs on the main thread
    return [f](A... args) -> R {
        if (sdk::utils::Loom::IsMainThread()) return f(args...);
        if constexpr (std::is_void_v<R>) {
            sdk::utils::Loom::QueueOnMainThread([f, args...] { f(args...); });
        } else {
            sdk::bridge::SdkLog::LogWarning(true, "script listener called off the main thread, declined");
            return R();
        }
    };
}

using LuaSetAction =
    std::function<void(const std::string&, int32_t, bool, const std::string&, std::shared_ptr<sdk::SdkObject>)>;
using LuaGetObjectAction = std::function<std::shared_ptr<sdk::SdkObject>(const std::string&, int32_t, const std::string&)>;

// Listener registration by type name, since Lua functions carry no signature.
template <class B>
void AddListenerPairs(B& b) {
    using namespace sdk;
    b.StaticMethod("addOnAction", [](OnAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeOnAction", &Sdk::removeOnAction, {"id"})
        .StaticMethod("addDoAction", [](DoAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeDoAction", &Sdk::removeDoAction, {"id"})
        .StaticMethod("addIsAction", [](IsAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeIsAction", &Sdk::removeIsAction, {"id"})
        .StaticMethod("addJumpAction", [](JumpAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeJumpAction", &Sdk::removeJumpAction, {"id"})
        .StaticMethod("addSetAction", [](LuaSetAction a) {
            if (!a) return ActionId{0};
            auto f = OnMainThread(std::move(a));
            return Sdk::addAction(SetAction([f](const std::string& k, int32_t i, bool b, const std::string& s,
                                                const SdkObject& o) { f(k, i, b, s, std::make_shared<SdkObject>(o)); }));
        }, {"action"})
        .StaticMethod("removeSetAction", &Sdk::removeSetAction, {"id"})
        .StaticMethod("addGetIntAction", [](GetIntAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeGetIntAction", &Sdk::removeGetIntAction, {"id"})
        .StaticMethod("addGetStringAction", [](GetStringAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeGetStringAction", &Sdk::removeGetStringAction, {"id"})
        .StaticMethod("addGetLongAction", [](GetLongAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeGetLongAction", &Sdk::removeGetLongAction, {"id"})
        .StaticMethod("addGetFloatAction", [](GetFloatAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeGetFloatAction", &Sdk::removeGetFloatAction, {"id"})
        .StaticMethod("addGetDoubleAction", [](GetDoubleAction a) { return Sdk::addAction(OnMainThread(std::move(a))); }, {"action"})
        .StaticMethod("removeGetDoubleAction", &Sdk::removeGetDoubleAction, {"id"})
        .StaticMethod("addGetObjectAction", [](LuaGetObjectAction a) {
            if (!a) return ActionId{0};
            auto f = OnMainThread(std::move(a));
            return Sdk::addAction(GetObjectAction([f](const std::string& k, int32_t i, const std::string& s) {
                auto o = f(k, i, s);
                return o ? *o : SdkObject();
            }));
        }, {"action"})
        .StaticMethod("removeGetObjectAction", &Sdk::removeGetObjectAction, {"id"});
}

std::shared_ptr<SdkObject> Wrap(SdkObject o) { return std::make_shared<SdkObject>(std::move(o)); }
// A bridge answer of none reaches the scripts as nil.
std::optional<std::shared_ptr<SdkObject>> AnswerOrNil(SdkObject o) {
    if (o.IsNone()) return std::nullopt;
    return Wrap(std::move(o));
}
// A JSON object from text; anything else is an empty object.
nlohmann::json ParseObject(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object() ? j : nlohmann::json::object();
}

SdkObject Unwrap(const std::shared_ptr<SdkObject>& o) { return o ? *o : SdkObject(); }

}  // namespace

void RegisterSdkLua(engine::lua::Api& api) {
    using namespace sdk;

    api.Class<SdkObject>("sdk.SdkObject")
        .StaticMethod("None", [] { return Wrap(SdkObject()); })
        .StaticMethod("Int", [](int32_t v) { return Wrap(SdkObject(v)); }, {"value"})
        .StaticMethod("Long", [](int64_t v) { return Wrap(SdkObject(v)); }, {"value"})
        .StaticMethod("Float", [](double v) { return Wrap(SdkObject(static_cast<float>(v))); }, {"value"})
        .StaticMethod("Double", [](double v) { return Wrap(SdkObject(v)); }, {"value"})
        .StaticMethod("Bool", [](bool v) { return Wrap(SdkObject(v)); }, {"value"})
        .StaticMethod("Text", [](const std::string& v) { return Wrap(SdkObject(v)); }, {"value"})
        .Method("IsNone", [](const SdkObject& o) { return o.IsNone(); })
        .Method("TypeName", [](const SdkObject& o) { return o.TypeName(); })
        .Method("ToString", [](const SdkObject& o) { return o.ToString(); });

    auto c = api.Class<SdkConst>("sdk.SdkConst");
    c.StaticProperty("DEFAULT_INT", [] { return SdkConst::DEFAULT_INT; })
        .StaticProperty("DEFAULT_FLOAT", [] { return static_cast<double>(SdkConst::DEFAULT_FLOAT); })
        .StaticProperty("DEFAULT_DOUBLE", [] { return SdkConst::DEFAULT_DOUBLE; })
        .StaticProperty("DEFAULT_LONG", [] { return SdkConst::DEFAULT_LONG; })
        .StaticProperty("DEFAULT_STRING", [] { return std::string(SdkConst::DEFAULT_STRING); });
    c.StaticProperty("METHOD_ON", [] { return std::string(SdkConst::METHOD_ON); });
    c.StaticProperty("METHOD_DO", [] { return std::string(SdkConst::METHOD_DO); });
    c.StaticProperty("METHOD_IS", [] { return std::string(SdkConst::METHOD_IS); });
    c.StaticProperty("METHOD_JUMP", [] { return std::string(SdkConst::METHOD_JUMP); });
    c.StaticProperty("METHOD_SET", [] { return std::string(SdkConst::METHOD_SET); });
    c.StaticProperty("METHOD_GET_INT", [] { return std::string(SdkConst::METHOD_GET_INT); });
    c.StaticProperty("METHOD_GET_STRING", [] { return std::string(SdkConst::METHOD_GET_STRING); });
    c.StaticProperty("METHOD_GET_LONG", [] { return std::string(SdkConst::METHOD_GET_LONG); });
    c.StaticProperty("METHOD_GET_FLOAT", [] { return std::string(SdkConst::METHOD_GET_FLOAT); });
    c.StaticProperty("METHOD_GET_DOUBLE", [] { return std::string(SdkConst::METHOD_GET_DOUBLE); });
    c.StaticProperty("METHOD_GET_OBJECT", [] { return std::string(SdkConst::METHOD_GET_OBJECT); });
    c.StaticProperty("GAME", [] { return std::string(SdkConst::GAME); });
    c.StaticProperty("GAME_INIT", [] { return std::string(SdkConst::GAME_INIT); });
    c.StaticProperty("GAME_ENTER", [] { return std::string(SdkConst::GAME_ENTER); });
    c.StaticProperty("PRIVACY_CENTER", [] { return std::string(SdkConst::PRIVACY_CENTER); });
    c.StaticProperty("TERMS_USE", [] { return std::string(SdkConst::TERMS_USE); });
    c.StaticProperty("FEEDBACK", [] { return std::string(SdkConst::FEEDBACK); });
    c.StaticProperty("SEND_EMAIL", [] { return std::string(SdkConst::SEND_EMAIL); });
    c.StaticProperty("MARKET", [] { return std::string(SdkConst::MARKET); });
    c.StaticProperty("AMAZON", [] { return std::string(SdkConst::AMAZON); });
    c.StaticProperty("LAUNCH_APP", [] { return std::string(SdkConst::LAUNCH_APP); });
    c.StaticProperty("URL", [] { return std::string(SdkConst::URL); });
    c.StaticProperty("HAS_AMAZON", [] { return std::string(SdkConst::HAS_AMAZON); });
    c.StaticProperty("IS_INSTALLED", [] { return std::string(SdkConst::IS_INSTALLED); });
    c.StaticProperty("UPDATE_USER", [] { return std::string(SdkConst::UPDATE_USER); });
    c.StaticProperty("NETWORK_OK", [] { return std::string(SdkConst::NETWORK_OK); });
    c.StaticProperty("SDK_READY", [] { return std::string(SdkConst::SDK_READY); });
    c.StaticProperty("ALLOW_GAME_FUN", [] { return std::string(SdkConst::ALLOW_GAME_FUN); });
    c.StaticProperty("TEST_CONFIG", [] { return std::string(SdkConst::TEST_CONFIG); });
    c.StaticProperty("CRASH_REPORT_ID", [] { return std::string(SdkConst::CRASH_REPORT_ID); });
    c.StaticProperty("MEDIA_SOURCE", [] { return std::string(SdkConst::MEDIA_SOURCE); });
    c.StaticProperty("MEDIA_SOURCE_AD_SET", [] { return std::string(SdkConst::MEDIA_SOURCE_AD_SET); });
    c.StaticProperty("SYS_LANGUAGE_CODE", [] { return std::string(SdkConst::SYS_LANGUAGE_CODE); });
    c.StaticProperty("SYS_COUNTRY_CODE", [] { return std::string(SdkConst::SYS_COUNTRY_CODE); });
    c.StaticProperty("APP_NAME", [] { return std::string(SdkConst::APP_NAME); });
    c.StaticProperty("EMAIL", [] { return std::string(SdkConst::EMAIL); });
    c.StaticProperty("HOST", [] { return std::string(SdkConst::HOST); });
    c.StaticProperty("HEADER", [] { return std::string(SdkConst::HEADER); });
    c.StaticProperty("GA_ID", [] { return std::string(SdkConst::GA_ID); });
    c.StaticProperty("PRODUCT_ID", [] { return std::string(SdkConst::PRODUCT_ID); });
    c.StaticProperty("VERSION_NAME", [] { return std::string(SdkConst::VERSION_NAME); });
    c.StaticProperty("NOTCH_SCREEN", [] { return std::string(SdkConst::NOTCH_SCREEN); });
    c.StaticProperty("VERSION_CODE", [] { return std::string(SdkConst::VERSION_CODE); });
    c.StaticProperty("TEST_MODE", [] { return std::string(SdkConst::TEST_MODE); });
    c.StaticProperty("ENGINE_LOG", [] { return std::string(SdkConst::ENGINE_LOG); });
    c.StaticProperty("COPY_TEXT_TO_CLIPBOARD", [] { return std::string(SdkConst::COPY_TEXT_TO_CLIPBOARD); });
    c.StaticProperty("AB_STRING_VALUE", [] { return std::string(SdkConst::AB_STRING_VALUE); });
    c.StaticProperty("AB_BOOLEAN_VALUE", [] { return std::string(SdkConst::AB_BOOLEAN_VALUE); });
    c.StaticProperty("AB_INT_VALUE", [] { return std::string(SdkConst::AB_INT_VALUE); });
    c.StaticProperty("AB_FLOAT_VALUE", [] { return std::string(SdkConst::AB_FLOAT_VALUE); });
    c.StaticProperty("AB_HAS_INIT_NTP_TIME", [] { return std::string(SdkConst::AB_HAS_INIT_NTP_TIME); });
    c.StaticProperty("AB_NTP_TIME", [] { return std::string(SdkConst::AB_NTP_TIME); });
    c.StaticProperty("AB_NTP_COUNTRY_CODE", [] { return std::string(SdkConst::AB_NTP_COUNTRY_CODE); });
    c.StaticProperty("AB_ON_SUCCESS", [] { return std::string(SdkConst::AB_ON_SUCCESS); });
    c.StaticProperty("AB_ON_FAILED", [] { return std::string(SdkConst::AB_ON_FAILED); });
    c.StaticProperty("AB_ON_CURRENT_SERVER_TIME", [] { return std::string(SdkConst::AB_ON_CURRENT_SERVER_TIME); });
    c.StaticProperty("AD_LOAD_AD", [] { return std::string(SdkConst::AD_LOAD_AD); });
    c.StaticProperty("AD_LOAD_REWARD_AD", [] { return std::string(SdkConst::AD_LOAD_REWARD_AD); });
    c.StaticProperty("AD_LOAD_2_SHOW_REWARD", [] { return std::string(SdkConst::AD_LOAD_2_SHOW_REWARD); });
    c.StaticProperty("AD_LOAD_2_SHOW_BANNER", [] { return std::string(SdkConst::AD_LOAD_2_SHOW_BANNER); });
    c.StaticProperty("AD_LOAD_2_SHOW_NATIVE", [] { return std::string(SdkConst::AD_LOAD_2_SHOW_NATIVE); });
    c.StaticProperty("AD_AD_PAGE_SHOW", [] { return std::string(SdkConst::AD_AD_PAGE_SHOW); });
    c.StaticProperty("AD_AD_PAGE_CLICK", [] { return std::string(SdkConst::AD_AD_PAGE_CLICK); });
    c.StaticProperty("AD_CLOSE_AD", [] { return std::string(SdkConst::AD_CLOSE_AD); });
    c.StaticProperty("AD_BANNER_VISIBLE", [] { return std::string(SdkConst::AD_BANNER_VISIBLE); });
    c.StaticProperty("AD_NATIVE_VISIBLE", [] { return std::string(SdkConst::AD_NATIVE_VISIBLE); });
    c.StaticProperty("AD_NATIVE_UPDATE_XY_WH", [] { return std::string(SdkConst::AD_NATIVE_UPDATE_XY_WH); });
    c.StaticProperty("AD_HAD_CACHE", [] { return std::string(SdkConst::AD_HAD_CACHE); });
    c.StaticProperty("AD_SHOW_AD", [] { return std::string(SdkConst::AD_SHOW_AD); });
    c.StaticProperty("AD_SHOW_OPEN_AD", [] { return std::string(SdkConst::AD_SHOW_OPEN_AD); });
    c.StaticProperty("AD_SHOW_REWARD_AD", [] { return std::string(SdkConst::AD_SHOW_REWARD_AD); });
    c.StaticProperty("AD_SHOW_OR_LOAD_AD", [] { return std::string(SdkConst::AD_SHOW_OR_LOAD_AD); });
    c.StaticProperty("AD_NATIVE_AD_IS_FILL_VIEW", [] { return std::string(SdkConst::AD_NATIVE_AD_IS_FILL_VIEW); });
    c.StaticProperty("AD_REWARD_AD_TIMES", [] { return std::string(SdkConst::AD_REWARD_AD_TIMES); });
    c.StaticProperty("AD_FULL_AD_TIMES", [] { return std::string(SdkConst::AD_FULL_AD_TIMES); });
    c.StaticProperty("AD_ON_AD_LOADED", [] { return std::string(SdkConst::AD_ON_AD_LOADED); });
    c.StaticProperty("AD_ON_AD_FAILED", [] { return std::string(SdkConst::AD_ON_AD_FAILED); });
    c.StaticProperty("AD_ON_AD_SHOW", [] { return std::string(SdkConst::AD_ON_AD_SHOW); });
    c.StaticProperty("AD_ON_AD_CLICKED", [] { return std::string(SdkConst::AD_ON_AD_CLICKED); });
    c.StaticProperty("AD_ON_AD_CLOSED", [] { return std::string(SdkConst::AD_ON_AD_CLOSED); });
    c.StaticProperty("AD_ON_AD_EXPANDED", [] { return std::string(SdkConst::AD_ON_AD_EXPANDED); });
    c.StaticProperty("AD_ON_AD_COLLAPSED", [] { return std::string(SdkConst::AD_ON_AD_COLLAPSED); });
    c.StaticProperty("AD_ON_AD_VIDEO_STARTED", [] { return std::string(SdkConst::AD_ON_AD_VIDEO_STARTED); });
    c.StaticProperty("AD_ON_AD_VIDEO_COMPLETE", [] { return std::string(SdkConst::AD_ON_AD_VIDEO_COMPLETE); });
    c.StaticProperty("AD_ON_AD_REWARD_VERIFY", [] { return std::string(SdkConst::AD_ON_AD_REWARD_VERIFY); });
    c.StaticProperty("TRACK", [] { return std::string(SdkConst::TRACK); });
    c.StaticProperty("FS_INIT", [] { return std::string(SdkConst::FS_INIT); });
    c.StaticProperty("FS_CHECK", [] { return std::string(SdkConst::FS_CHECK); });
    c.StaticProperty("FS_ENTER", [] { return std::string(SdkConst::FS_ENTER); });
    c.StaticProperty("FS_APP_LANGUAGE_CODE", [] { return std::string(SdkConst::FS_APP_LANGUAGE_CODE); });
    c.StaticProperty("FS_SHARE_APP_SWITCH", [] { return std::string(SdkConst::FS_SHARE_APP_SWITCH); });
    c.StaticProperty("FS_APP_CURRENCY", [] { return std::string(SdkConst::FS_APP_CURRENCY); });
    c.StaticProperty("FS_SET_MAIN_GAME_AND_BASE_WITHDRAW_THRESHOLD", [] { return std::string(SdkConst::FS_SET_MAIN_GAME_AND_BASE_WITHDRAW_THRESHOLD); });
    c.StaticProperty("FS_SET_FISSION_GAME_WITH_IDS", [] { return std::string(SdkConst::FS_SET_FISSION_GAME_WITH_IDS); });
    c.StaticProperty("FS_SET_FISSION_LISTENER", [] { return std::string(SdkConst::FS_SET_FISSION_LISTENER); });

    api.Class<bridge::DefaultProxy>("sdk.bridge.DefaultProxy")
        .StaticMethod("SetTestJson", [](const std::string& t) { bridge::DefaultProxy::SetTestJson(ParseObject(t)); }, {"table"})
        .StaticMethod("GetTestJson", [] { return bridge::DefaultProxy::GetTestJson().dump(); });
    api.Class<bridge::EmptyProxy>("sdk.bridge.EmptyProxy")
        .StaticMethod("SetTestJson", [](const std::string& t) { bridge::EmptyProxy::SetTestJson(ParseObject(t)); }, {"table"})
        .StaticMethod("GetTestJson", [] { return bridge::EmptyProxy::GetTestJson().dump(); });

    auto s = api.Class<Sdk>("sdk.Sdk");
    s.StaticProperty("Version", [] { return std::string(Sdk::Version); })
        .StaticMethod("On", &Sdk::On, {"key", "intValue", "strValue"})
        .StaticMethod("Do", &Sdk::Do, {"key", "intValue", "boolValue", "strValue"})
        .StaticMethod("Is", &Sdk::Is, {"key", "intValue", "strValue"})
        .StaticMethod("Jump", &Sdk::Jump, {"key", "strValue", "intValue"})
        .StaticMethod("Set", [](const std::string& k, int32_t i, bool b, const std::string& str,
                                std::shared_ptr<SdkObject> o) { Sdk::Set(k, i, b, str, Unwrap(o)); },
                      {"key", "intValue", "boolValue", "strValue", "anyObject"})
        .StaticMethod("GetInt", &Sdk::GetInt, {"key", "intValue", "strValue"})
        .StaticMethod("GetString", &Sdk::GetString, {"key", "intValue", "strValue"})
        .StaticMethod("GetLong", &Sdk::GetLong, {"key", "intValue", "strValue"})
        .StaticMethod("GetFloat", &Sdk::GetFloat, {"key", "intValue", "strValue"})
        .StaticMethod("GetDouble", &Sdk::GetDouble, {"key", "intValue", "strValue"})
        .StaticMethod("GetObject", [](const std::string& k, int32_t i, const std::string& str) {
            return AnswerOrNil(Sdk::GetObject(k, i, str));
        }, {"key", "intValue", "strValue"})
        .StaticMethod("IOS_SetIsHideIdfaReward", &Sdk::IOS_SetIsHideIdfaReward, {"func"})
        .StaticMethod("IOS_SetIdfaRewardCallback", &Sdk::IOS_SetIdfaRewardCallback, {"callback"})
        .StaticMethod("IOS_SetIDFACallback", &Sdk::IOS_SetIDFACallback, {"callback"})
        .StaticMethod("IOS_SetAddTipsCallback", &Sdk::IOS_SetAddTipsCallback, {"callback"})
        .StaticMethod("IOS_SetAudioAction", &Sdk::IOS_SetAudioAction, {"audioPause", "audioResume"})
        .StaticProperty("IsEmptyPackage", &Sdk::IsEmptyPackage)
        .StaticMethod("Log", &Sdk::Log, {"message"})
        .StaticMethod("NeedLog", &Sdk::NeedLog)
        .StaticMethod("OnGameInit", &Sdk::OnGameInit)
        .StaticMethod("OnGameEnter", &Sdk::OnGameEnter)
        .StaticMethod("OnAction", &Sdk::OnAction, {"key", "intValue", "strValue"})
        .StaticMethod("GetNotchScreen", &Sdk::GetNotchScreen)
        .StaticMethod("GetVersionCode", &Sdk::GetVersionCode)
        .StaticMethod("GetCrashReportId", &Sdk::GetCrashReportId)
        .StaticMethod("GetAppName", &Sdk::GetAppName)
        .StaticMethod("GetEmail", &Sdk::GetEmail)
        .StaticMethod("GetSysLanguageCode", &Sdk::GetSysLanguageCode)
        .StaticMethod("GetSysCountryCode", &Sdk::GetSysCountryCode)
        .StaticMethod("GetHost", &Sdk::GetHost)
        .StaticMethod("GetHeader", &Sdk::GetHeader)
        .StaticMethod("GetGaId", &Sdk::GetGaId)
        .StaticMethod("GetProductId", &Sdk::GetProductId)
        .StaticMethod("GetVersionName", &Sdk::GetVersionName)
        .StaticMethod("GetMediaSource", &Sdk::GetMediaSource)
        .StaticMethod("GetMediaSourceAdSet", &Sdk::GetMediaSourceAdSet)
        .StaticMethod("GetNetCountryCode", &Sdk::GetNetCountryCode)
        .StaticMethod("GetConfigCrashReportId", &Sdk::GetConfigCrashReportId)
        .StaticMethod("IsUpdateUser", &Sdk::IsUpdateUser)
        .StaticMethod("IsSdkReady", &Sdk::IsSdkReady)
        .StaticMethod("IsNetworkOk", &Sdk::IsNetworkOk)
        .StaticMethod("IsInstalled", &Sdk::IsInstalled, {"packageName"})
        .StaticMethod("HasAmazon", &Sdk::HasAmazon)
        .StaticMethod("LaunchApp", &Sdk::LaunchApp, {"packageName"})
        .StaticMethod("Jump2Feedback", &Sdk::Jump2Feedback, {"eMai"})
        .StaticMethod("Jump2SendEmail", &Sdk::Jump2SendEmail, {"eMai"})
        .StaticMethod("Jump2Email", &Sdk::Jump2Email, {"eMai"})
        .StaticMethod("Jump2PrivacyCenter", &Sdk::Jump2PrivacyCenter, {"url"})
        .StaticMethod("Jump2TermsUse", &Sdk::Jump2TermsUse, {"url"})
        .StaticMethod("Jump2GpMark", &Sdk::Jump2GpMark)
        .StaticMethod("Jump2Amazon", &Sdk::Jump2Amazon)
        .StaticMethod("CopyTextToClipboard", &Sdk::CopyTextToClipboard, {"text"})
        .StaticMethod("SetKeyVal", &Sdk::SetKeyVal, {"key", "val"})
        .StaticMethod("HadInitNtpTime", &Sdk::HadInitNtpTime)
        .StaticMethod("GetCurrentNtpTime", &Sdk::GetCurrentNtpTime)
        .StaticMethod("LoadAd", &Sdk::LoadAd, {"position"})
        .StaticMethod("LoadRewardAd", &Sdk::LoadRewardAd, {"position"})
        .StaticMethod("HadCache", &Sdk::HadCache, {"position"})
        .StaticMethod("AdPageShow", &Sdk::AdPageShow, {"position", "staticsMsg"})
        .StaticMethod("AdPageClick", &Sdk::AdPageClick, {"position", "staticsMsg"})
        .StaticMethod("Load2ShowAd", &Sdk::Load2ShowAd, {"position", "staticsMsg", "sdkCallback"})
        .StaticMethod("Load2ShowRewardAd", &Sdk::Load2ShowRewardAd, {"position", "staticsMsg", "action", "failAction"});
    AddListenerPairs(s);

    auto m = api.Class<bridge::Mgr>("sdk.bridge.Mgr");
    m.StaticMethod("On", &bridge::Mgr::On, {"key", "intValue", "strValue"})
        .StaticMethod("Do", &bridge::Mgr::Do, {"key", "intValue", "boolValue", "strValue"})
        .StaticMethod("Is", &bridge::Mgr::Is, {"key", "intValue", "strValue"})
        .StaticMethod("Jump", &bridge::Mgr::Jump, {"key", "strValue", "intValue"})
        .StaticMethod("Set", [](const std::string& k, int32_t i, bool b, const std::string& str,
                                std::shared_ptr<SdkObject> o) { bridge::Mgr::Set(k, i, b, str, Unwrap(o)); },
                      {"key", "intValue", "boolValue", "strValue", "anyObject"})
        .StaticMethod("GetInt", &bridge::Mgr::GetInt, {"key", "intValue", "strValue"})
        .StaticMethod("GetString", &bridge::Mgr::GetString, {"key", "intValue", "strValue"})
        .StaticMethod("GetLong", &bridge::Mgr::GetLong, {"key", "intValue", "strValue"})
        .StaticMethod("GetFloat", &bridge::Mgr::GetFloat, {"key", "intValue", "strValue"})
        .StaticMethod("GetDouble", &bridge::Mgr::GetDouble, {"key", "intValue", "strValue"})
        .StaticMethod("GetObject", [](const std::string& k, int32_t i, const std::string& str) {
            return AnswerOrNil(bridge::Mgr::GetObject(k, i, str));
        }, {"key", "intValue", "strValue"})
        .StaticMethod("GetBridgeName", [] { return bridge::Mgr::GetBridge().TypeName(); })
        .StaticProperty("IsEmptyPackage", &bridge::Mgr::IsEmptyPackage);
    AddListenerPairs(m);

    api.Class<bridge::SdkTest>("sdk.bridge.SdkTest")
        .StaticMethod("Init", &bridge::SdkTest::Init)
        .StaticMethod("IsNeedLog", &bridge::SdkTest::IsNeedLog)
        .StaticMethod("SetEngineLog", &bridge::SdkTest::SetEngineLog, {"isLog"})
        .StaticMethod("SetTestMode", &bridge::SdkTest::SetTestMode, {"isTestMode"})
        .StaticProperty("TestMode", &bridge::SdkTest::IsTestMode)
        .StaticMethod("GetTestBool", [](const std::string& k, bool d) { return bridge::SdkTest::GetTest<bool>(k, d); },
                      {"testKey", "defaultVal"})
        .StaticMethod("GetTestInt", [](const std::string& k, int64_t d) { return bridge::SdkTest::GetTest<int64_t>(k, d); },
                      {"testKey", "defaultVal"})
        .StaticMethod("GetTestString", [](const std::string& k, const std::string& d) {
            return bridge::SdkTest::GetTest<std::string>(k, d);
        }, {"testKey", "defaultVal"});

    api.Class<utils::Loom>("sdk.utils.Loom")
        .Base<engine::Behaviour>()
        .StaticMethod("QueueOnMainThread", [](std::function<void()> a, std::optional<double> t) {
            utils::Loom::QueueOnMainThread(std::move(a), t.value_or(0.0));
        }, {"action", "time"})
        .StaticProperty("MaxThreads", [] { return utils::Loom::MaxThreads; });
}
