/*
 * Publishes the SDK layer to Lua: the bridge value type, the key constants, both local bridges,
 * the Sdk and Mgr facades, the test switches and the main-thread queue. RegisterSdkLua is the
 * entry point and runs one register function per class. Calls from scripts go mostly straight to
 * the C++ statics, with small adapters where a bridge value or JSON has to change shape. Calls
 * back into scripts pass through OnMainThread, which keeps listener code on the main thread.
 * Listeners added through either facade end up in the same Sdk lists, so their ids can be used
 * with both.
 */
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
  // An empty function is handed back as it is, so the receiver can still see that it is empty.
  // Wrapped in the lambda below it would look callable, and the first call would throw
  // std::bad_function_call.
  if (!f) return f;
  // Runs for each non-empty listener, before the wrapper exists, so that Loom has been initialised
  // by the time the wrapper asks which thread it is on or queues work.
  sdk::utils::Loom::Initialize();  // registration runs on the main thread
  // The wrapper has the same signature as f, so the result is the same std::function type that
  // went in. That is what lets Sdk::addAction still pick the right overload for it. f is captured
  // by value because the wrapper is kept long after this function has returned.
  return [f](A... args) -> R {
    // On the main thread the listener runs at once, inside the caller's call, and its answer goes
    // straight back. No frame passes and nothing is queued.
    if (sdk::utils::Loom::IsMainThread()) return f(args...);
    // Chosen at compile time from the result type. Listeners of "on", "do" and "set" return
    // nothing and can run later; the others owe the caller an answer before the call returns, so
    // queueing them would be of no use.
    if constexpr (std::is_void_v<R>) {
      // The arguments are captured by copy. They arrive as references such as const std::string&,
      // and the caller's strings may be gone by the later frame in which the action runs;
      // capturing them by reference would leave the listener reading dead memory. The caller does
      // not wait, so it can carry on before the script has seen the event.
      sdk::utils::Loom::QueueOnMainThread([f, args...] { f(args...); });
    } else {
      // The warning is the only trace of a declined question: the caller gets the same result as
      // when the script itself chose not to answer.
      sdk::bridge::SdkLog::LogWarning(true, "script listener called off the main thread, declined");
      // The default value of R is the decline value for each listener type used here: std::nullopt
      // for the optional results and a null pointer for the object result. For example, a getInt
      // listener that would answer 5 on the main thread gives std::nullopt when asked from a
      // worker thread, and the calling thread is not blocked waiting for the main one.
      return R();
    }
  };
}

using LuaSetAction =
    std::function<void(const std::string&, int32_t, bool, const std::string&, std::shared_ptr<sdk::SdkObject>)>;
using LuaGetObjectAction =
    std::function<std::shared_ptr<sdk::SdkObject>(const std::string&, int32_t, const std::string&)>;

// Listener registration by type name, since Lua functions carry no signature.
template <class B>
void AddListenerPairs(B& b) {
  using namespace sdk;
  // The builder type is a template parameter so that the same pairs can be added to both the Sdk
  // and the Mgr class. The adds are lambdas because addAction is overloaded and has no single
  // address to bind; the lambda's parameter type fixes the signature the Lua function is given
  // and, with it, the overload that is called. The removes have distinct names and are bound
  // directly. A new kind of listener needs an add and a remove entry here, each with the argument
  // names in C++ order.
  b.StaticMethod("addOnAction", [](OnAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                 "Adds a listener of the bridge's \"on\" calls; returns its id.", {"action(key, intValue, strValue)"})
      .StaticMethod("removeOnAction", &Sdk::removeOnAction, "Removes the listener added under that id.", {"id"})
      .StaticMethod("addDoAction", [](DoAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener of the bridge's \"do\" calls; returns its id.",
                    {"action(key, intValue, boolValue, strValue)"})
      .StaticMethod("removeDoAction", &Sdk::removeDoAction, "Removes the listener added under that id.", {"id"})
      .StaticMethod("addIsAction", [](IsAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener answering the bridge's \"is\" questions; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeIsAction", &Sdk::removeIsAction, "Removes the listener added under that id.", {"id"})
      .StaticMethod("addJumpAction", [](JumpAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener of the bridge's \"jump\" calls; returns its id.",
                    {"action(key, strValue, intValue)"})
      .StaticMethod("removeJumpAction", &Sdk::removeJumpAction, "Removes the listener added under that id.", {"id"})
      .StaticMethod("addSetAction",
                    [](LuaSetAction a) {
                      // Nothing is registered for an empty function, and the id returned is 0. The
                      // check has to be here because the adapter below is never empty itself, so
                      // Sdk would receive a callable listener with nothing behind it. ActionId{0}
                      // and not a bare 0, since both returns of the lambda must deduce to the same
                      // type.
                      if (!a) return ActionId{0};
                      // The thread hop is put around the script's own signature, inside the
                      // adapter. The value that may wait in the queue is then a shared_ptr, and
                      // not a reference to an SdkObject owned by the caller.
                      auto f = OnMainThread(std::move(a));
                      // SetAction is named explicitly because a bare lambda would leave the choice
                      // among the addAction overloads to conversions.
                      return Sdk::addAction(
                          SetAction([f](const std::string& k, int32_t i, bool b, const std::string& s,
                                        const SdkObject& o) { f(k, i, b, s, std::make_shared<SdkObject>(o)); }));
                    },
                    "Adds a listener of the bridge's \"set\" calls; returns its id.",
                    {"action(key, intValue, boolValue, strValue, anyObject)"})
      .StaticMethod("removeSetAction", &Sdk::removeSetAction, "Removes the listener added under that id.", {"id"})
      .StaticMethod("addGetIntAction", [](GetIntAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener answering the bridge's integer requests; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeGetIntAction", &Sdk::removeGetIntAction, "Removes the listener added under that id.", {"id"})
      .StaticMethod("addGetStringAction", [](GetStringAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener answering the bridge's text requests; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeGetStringAction", &Sdk::removeGetStringAction, "Removes the listener added under that id.",
                    {"id"})
      .StaticMethod("addGetLongAction", [](GetLongAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener answering the bridge's long-integer requests; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeGetLongAction", &Sdk::removeGetLongAction, "Removes the listener added under that id.",
                    {"id"})
      .StaticMethod("addGetFloatAction", [](GetFloatAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener answering the bridge's float requests; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeGetFloatAction", &Sdk::removeGetFloatAction, "Removes the listener added under that id.",
                    {"id"})
      .StaticMethod("addGetDoubleAction", [](GetDoubleAction a) { return Sdk::addAction(OnMainThread(std::move(a))); },
                    "Adds a listener answering the bridge's double requests; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeGetDoubleAction", &Sdk::removeGetDoubleAction, "Removes the listener added under that id.",
                    {"id"})
      .StaticMethod("addGetObjectAction",
                    [](LuaGetObjectAction a) {
                      // As with the "set" listener, the adapter would hide an empty function, so
                      // it is caught first and answered with id 0.
                      if (!a) return ActionId{0};
                      // Wrapped before the adapter is built, so a call off the main thread comes
                      // back from f as a null pointer and is handled by the same test as a script
                      // that returns no object.
                      auto f = OnMainThread(std::move(a));
                      // Turns the script's shared_ptr answer into the plain SdkObject that
                      // GetObjectAction asks for. Unlike the other getters, that type has no
                      // std::optional around its result, so declining has to be expressed in the
                      // object itself.
                      return Sdk::addAction(GetObjectAction([f](const std::string& k, int32_t i, const std::string& s) {
                        auto o = f(k, i, s);
                        // A null pointer becomes a none object, which is how an object listener
                        // declines. A non-null answer is copied out, so later use of the script's
                        // object does not touch the value handed to the bridge.
                        return o ? *o : SdkObject();
                      }));
                    },
                    "Adds a listener answering the bridge's object requests; returns its id.",
                    {"action(key, intValue, strValue)"})
      .StaticMethod("removeGetObjectAction", &Sdk::removeGetObjectAction, "Removes the listener added under that id.",
                    {"id"});
}

// Scripts hold bridge values through shared_ptr, so each value leaving C++ is moved into a shared
// object of its own. Taking the parameter by value lets temporaries and moved values through
// without a further copy of their content.
std::shared_ptr<SdkObject> Wrap(SdkObject o) { return std::make_shared<SdkObject>(std::move(o)); }
// A bridge answer of none reaches the scripts as nil.
std::optional<std::shared_ptr<SdkObject>> AnswerOrNil(SdkObject o) {
  // The outer optional is what makes nil possible. Without this test a script would receive an
  // object whose IsNone() is true, and a plain "if answer then" would take it for a real answer.
  // Scripts can still build such an object on purpose with SdkObject.None().
  if (o.IsNone()) return std::nullopt;
  // Moved only after IsNone has been asked, since a moved-from object should not be questioned.
  return Wrap(std::move(o));
}
// A JSON object from text; anything else is an empty object.
nlohmann::json ParseObject(const std::string& text) {
  // The second argument means no parser callback, and false turns exceptions off: malformed text
  // gives a discarded value and does not throw through the Lua call.
  auto j = nlohmann::json::parse(text, nullptr, false);
  // A discarded value is not an object, so one test covers both bad syntax and the wrong kind of
  // JSON. {"testMode":true} is kept, while [1,2], 5 and {"testMode": each become {}. For the
  // SetTestJson bindings this means that bad text replaces the configuration with an empty one and
  // reports no error to the script.
  return j.is_object() ? j : nlohmann::json::object();
}

// The counterpart of Wrap for values coming from scripts: a null pointer is read as none, so the
// Set bindings do not dereference it. The object is copied, which leaves the script's own value as
// it was.
SdkObject Unwrap(const std::shared_ptr<SdkObject>& o) { return o ? *o : SdkObject(); }

// Gives scripts one factory per value type, because a Lua number does not say whether the bridge
// should see an int, a long, a float or a double. Float takes a double and narrows it before
// building the object; without the cast the double form would be chosen. Narrowing loses digits,
// so 0.1 is held as about 0.100000001. There is no factory for host handles: scripts can receive
// one, ask its type name and pass it on, but not make one.
void RegisterSdkObject(engine::lua::Api& api) {
  using namespace sdk;
  api.Class<SdkObject>("sdk.SdkObject",
                       "A value handed across the SDK bridge: none, a number, a bool, a text or an opaque host handle "
                       "tagged with a type name.")
      .StaticMethod(
          "None", [] { return Wrap(SdkObject()); }, "An empty bridge value.")
      .StaticMethod("Int", [](int32_t v) { return Wrap(SdkObject(v)); }, "A 32-bit integer bridge value.", {"value"})
      .StaticMethod("Long", [](int64_t v) { return Wrap(SdkObject(v)); }, "A 64-bit integer bridge value.", {"value"})
      .StaticMethod("Float", [](double v) { return Wrap(SdkObject(static_cast<float>(v))); }, "A float bridge value.",
                    {"value"})
      .StaticMethod("Double", [](double v) { return Wrap(SdkObject(v)); }, "A double bridge value.", {"value"})
      .StaticMethod("Bool", [](bool v) { return Wrap(SdkObject(v)); }, "A flag bridge value.", {"value"})
      .StaticMethod("Text", [](const std::string& v) { return Wrap(SdkObject(v)); }, "A text bridge value.", {"value"})
      .Method(
          "IsNone", [](const SdkObject& o) { return o.IsNone(); }, "Whether the value is empty.")
      .Method(
          "TypeName", [](const SdkObject& o) { return o.TypeName(); },
          "The value's type name (\"Int32\", \"String\", ...) or the handle's type name.")
      .Method(
          "ToString", [](const SdkObject& o) { return o.ToString(); },
          "The value as text: numbers as printed, \"True\"/\"False\", \"null\" for none.");
}

// Repeats the constants of SdkConst as name and value pairs. The names are string literals, so the
// compiler checks that SdkConst::X exists but not that the text beside it is spelt alike; a slip
// there gives scripts a wrongly named constant.
void RegisterSdkConst(engine::lua::Api& api) {
  using namespace sdk;
  // Where Constants has two type arguments, the second matches the type in the C++ struct: float
  // for DEFAULT_FLOAT and const char* for the texts. Entries in one call share its description, so
  // a key with another meaning belongs in another group.
  api.Class<SdkConst>("sdk.SdkConst",
                      "Key texts of the bridge operations and the default answers of the local bridges.")
      .Constants<int32_t>("Integer answer of the local bridges when nothing is known",
                          {{"DEFAULT_INT", SdkConst::DEFAULT_INT}})
      .Constants<double, float>("Float answer of the local bridges when nothing is known",
                                {{"DEFAULT_FLOAT", SdkConst::DEFAULT_FLOAT}})
      .Constants<double>("Double answer of the local bridges when nothing is known",
                         {{"DEFAULT_DOUBLE", SdkConst::DEFAULT_DOUBLE}})
      .Constants<int64_t>("Long answer of the local bridges when nothing is known",
                          {{"DEFAULT_LONG", SdkConst::DEFAULT_LONG}})
      .Constants<std::string, const char*>("Text answer of the local bridges when nothing is known",
                                           {{"DEFAULT_STRING", SdkConst::DEFAULT_STRING}})
      .Constants<std::string, const char*>("Name of a keyed bridge operation",
                                           {
                                               {"METHOD_ON", SdkConst::METHOD_ON},
                                               {"METHOD_DO", SdkConst::METHOD_DO},
                                               {"METHOD_IS", SdkConst::METHOD_IS},
                                               {"METHOD_JUMP", SdkConst::METHOD_JUMP},
                                               {"METHOD_SET", SdkConst::METHOD_SET},
                                               {"METHOD_GET_INT", SdkConst::METHOD_GET_INT},
                                               {"METHOD_GET_STRING", SdkConst::METHOD_GET_STRING},
                                               {"METHOD_GET_LONG", SdkConst::METHOD_GET_LONG},
                                               {"METHOD_GET_FLOAT", SdkConst::METHOD_GET_FLOAT},
                                               {"METHOD_GET_DOUBLE", SdkConst::METHOD_GET_DOUBLE},
                                               {"METHOD_GET_OBJECT", SdkConst::METHOD_GET_OBJECT},
                                           })
      .Constants<std::string, const char*>("Key of a game life-cycle call to the bridge",
                                           {
                                               {"GAME", SdkConst::GAME},
                                               {"GAME_INIT", SdkConst::GAME_INIT},
                                               {"GAME_ENTER", SdkConst::GAME_ENTER},
                                           })
      .Constants<std::string, const char*>("Key of a bridge call",
                                           {
                                               {"PRIVACY_CENTER", SdkConst::PRIVACY_CENTER},
                                               {"TERMS_USE", SdkConst::TERMS_USE},
                                               {"FEEDBACK", SdkConst::FEEDBACK},
                                               {"SEND_EMAIL", SdkConst::SEND_EMAIL},
                                               {"MARKET", SdkConst::MARKET},
                                               {"AMAZON", SdkConst::AMAZON},
                                               {"LAUNCH_APP", SdkConst::LAUNCH_APP},
                                               {"URL", SdkConst::URL},
                                               {"HAS_AMAZON", SdkConst::HAS_AMAZON},
                                               {"IS_INSTALLED", SdkConst::IS_INSTALLED},
                                               {"UPDATE_USER", SdkConst::UPDATE_USER},
                                               {"NETWORK_OK", SdkConst::NETWORK_OK},
                                               {"SDK_READY", SdkConst::SDK_READY},
                                               {"ALLOW_GAME_FUN", SdkConst::ALLOW_GAME_FUN},
                                               {"TEST_CONFIG", SdkConst::TEST_CONFIG},
                                               {"CRASH_REPORT_ID", SdkConst::CRASH_REPORT_ID},
                                               {"MEDIA_SOURCE", SdkConst::MEDIA_SOURCE},
                                               {"MEDIA_SOURCE_AD_SET", SdkConst::MEDIA_SOURCE_AD_SET},
                                               {"SYS_LANGUAGE_CODE", SdkConst::SYS_LANGUAGE_CODE},
                                               {"SYS_COUNTRY_CODE", SdkConst::SYS_COUNTRY_CODE},
                                               {"APP_NAME", SdkConst::APP_NAME},
                                               {"EMAIL", SdkConst::EMAIL},
                                               {"HOST", SdkConst::HOST},
                                               {"HEADER", SdkConst::HEADER},
                                               {"GA_ID", SdkConst::GA_ID},
                                               {"PRODUCT_ID", SdkConst::PRODUCT_ID},
                                               {"VERSION_NAME", SdkConst::VERSION_NAME},
                                               {"NOTCH_SCREEN", SdkConst::NOTCH_SCREEN},
                                               {"VERSION_CODE", SdkConst::VERSION_CODE},
                                               {"TEST_MODE", SdkConst::TEST_MODE},
                                               {"ENGINE_LOG", SdkConst::ENGINE_LOG},
                                               {"COPY_TEXT_TO_CLIPBOARD", SdkConst::COPY_TEXT_TO_CLIPBOARD},
                                           })
      .Constants<std::string, const char*>("Key of an A/B service call or answer",
                                           {
                                               {"AB_STRING_VALUE", SdkConst::AB_STRING_VALUE},
                                               {"AB_BOOLEAN_VALUE", SdkConst::AB_BOOLEAN_VALUE},
                                               {"AB_INT_VALUE", SdkConst::AB_INT_VALUE},
                                               {"AB_FLOAT_VALUE", SdkConst::AB_FLOAT_VALUE},
                                               {"AB_HAS_INIT_NTP_TIME", SdkConst::AB_HAS_INIT_NTP_TIME},
                                               {"AB_NTP_TIME", SdkConst::AB_NTP_TIME},
                                               {"AB_NTP_COUNTRY_CODE", SdkConst::AB_NTP_COUNTRY_CODE},
                                               {"AB_ON_SUCCESS", SdkConst::AB_ON_SUCCESS},
                                               {"AB_ON_FAILED", SdkConst::AB_ON_FAILED},
                                               {"AB_ON_CURRENT_SERVER_TIME", SdkConst::AB_ON_CURRENT_SERVER_TIME},
                                           })
      .Constants<std::string, const char*>("Key of an ad call or ad event",
                                           {
                                               {"AD_LOAD_AD", SdkConst::AD_LOAD_AD},
                                               {"AD_LOAD_REWARD_AD", SdkConst::AD_LOAD_REWARD_AD},
                                               {"AD_LOAD_2_SHOW_REWARD", SdkConst::AD_LOAD_2_SHOW_REWARD},
                                               {"AD_LOAD_2_SHOW_BANNER", SdkConst::AD_LOAD_2_SHOW_BANNER},
                                               {"AD_LOAD_2_SHOW_NATIVE", SdkConst::AD_LOAD_2_SHOW_NATIVE},
                                               {"AD_AD_PAGE_SHOW", SdkConst::AD_AD_PAGE_SHOW},
                                               {"AD_AD_PAGE_CLICK", SdkConst::AD_AD_PAGE_CLICK},
                                               {"AD_CLOSE_AD", SdkConst::AD_CLOSE_AD},
                                               {"AD_BANNER_VISIBLE", SdkConst::AD_BANNER_VISIBLE},
                                               {"AD_NATIVE_VISIBLE", SdkConst::AD_NATIVE_VISIBLE},
                                               {"AD_NATIVE_UPDATE_XY_WH", SdkConst::AD_NATIVE_UPDATE_XY_WH},
                                               {"AD_HAD_CACHE", SdkConst::AD_HAD_CACHE},
                                               {"AD_SHOW_AD", SdkConst::AD_SHOW_AD},
                                               {"AD_SHOW_OPEN_AD", SdkConst::AD_SHOW_OPEN_AD},
                                               {"AD_SHOW_REWARD_AD", SdkConst::AD_SHOW_REWARD_AD},
                                               {"AD_SHOW_OR_LOAD_AD", SdkConst::AD_SHOW_OR_LOAD_AD},
                                               {"AD_NATIVE_AD_IS_FILL_VIEW", SdkConst::AD_NATIVE_AD_IS_FILL_VIEW},
                                               {"AD_REWARD_AD_TIMES", SdkConst::AD_REWARD_AD_TIMES},
                                               {"AD_FULL_AD_TIMES", SdkConst::AD_FULL_AD_TIMES},
                                               {"AD_ON_AD_LOADED", SdkConst::AD_ON_AD_LOADED},
                                               {"AD_ON_AD_FAILED", SdkConst::AD_ON_AD_FAILED},
                                               {"AD_ON_AD_SHOW", SdkConst::AD_ON_AD_SHOW},
                                               {"AD_ON_AD_CLICKED", SdkConst::AD_ON_AD_CLICKED},
                                               {"AD_ON_AD_CLOSED", SdkConst::AD_ON_AD_CLOSED},
                                               {"AD_ON_AD_EXPANDED", SdkConst::AD_ON_AD_EXPANDED},
                                               {"AD_ON_AD_COLLAPSED", SdkConst::AD_ON_AD_COLLAPSED},
                                               {"AD_ON_AD_VIDEO_STARTED", SdkConst::AD_ON_AD_VIDEO_STARTED},
                                               {"AD_ON_AD_VIDEO_COMPLETE", SdkConst::AD_ON_AD_VIDEO_COMPLETE},
                                               {"AD_ON_AD_REWARD_VERIFY", SdkConst::AD_ON_AD_REWARD_VERIFY},
                                           })
      .Constants<std::string, const char*>("Key of a bridge call",
                                           {
                                               {"TRACK", SdkConst::TRACK},
                                           })
      .Constants<std::string, const char*>(
          "Key of a fission-share call",
          {
              {"FS_INIT", SdkConst::FS_INIT},
              {"FS_CHECK", SdkConst::FS_CHECK},
              {"FS_ENTER", SdkConst::FS_ENTER},
              {"FS_APP_LANGUAGE_CODE", SdkConst::FS_APP_LANGUAGE_CODE},
              {"FS_SHARE_APP_SWITCH", SdkConst::FS_SHARE_APP_SWITCH},
              {"FS_APP_CURRENCY", SdkConst::FS_APP_CURRENCY},
              {"FS_SET_MAIN_GAME_AND_BASE_WITHDRAW_THRESHOLD", SdkConst::FS_SET_MAIN_GAME_AND_BASE_WITHDRAW_THRESHOLD},
              {"FS_SET_FISSION_GAME_WITH_IDS", SdkConst::FS_SET_FISSION_GAME_WITH_IDS},
              {"FS_SET_FISSION_LISTENER", SdkConst::FS_SET_FISSION_LISTENER},
          });
}

// The test configuration crosses into Lua as JSON text, so scripts need no binding for the JSON
// type. Setting goes through ParseObject, so the bridge is handed an object whatever the text was.
// Reading uses dump() without arguments, which writes compact text on one line, so what comes back
// can differ in spacing from what was set.
void RegisterDefaultProxy(engine::lua::Api& api) {
  using namespace sdk;
  api.Class<bridge::DefaultProxy>("sdk.bridge.DefaultProxy",
                                  "The desktop bridge: canned answers with every switch on and simulated ad callbacks.")
      .StaticMethod("SetTestJson", [](const std::string& t) { bridge::DefaultProxy::SetTestJson(ParseObject(t)); },
                    "Replaces the bridge's test configuration with a JSON object text.", {"table"})
      .StaticMethod(
          "GetTestJson", [] { return bridge::DefaultProxy::GetTestJson().dump(); },
          "The bridge's test configuration as JSON text.");
}

// The same two functions as for the desktop bridge, but bound to EmptyProxy's own statics. Both
// classes are registered whatever bridge is running, so a script that wants to change the active
// configuration should first look at Mgr.GetBridgeName.
void RegisterEmptyProxy(engine::lua::Api& api) {
  using namespace sdk;
  api.Class<bridge::EmptyProxy>("sdk.bridge.EmptyProxy",
                                "The inert bridge used on Android when the real bridge cannot be built: answers like "
                                "the desktop bridge with every switch off and no host or device header.")
      .StaticMethod("SetTestJson", [](const std::string& t) { bridge::EmptyProxy::SetTestJson(ParseObject(t)); },
                    "Replaces the bridge's test configuration with a JSON object text.", {"table"})
      .StaticMethod(
          "GetTestJson", [] { return bridge::EmptyProxy::GetTestJson().dump(); },
          "The bridge's test configuration as JSON text.");
}

// Binds most of Sdk by address, so the Lua signature follows the C++ declaration and a changed
// parameter there changes the script call too. The argument names are listed separately and must
// be kept in the same order by hand; Jump, with its text before its number, is the one to watch.
// Lambdas appear only where a type has to be converted. The hook setters and ResetForTests are
// left out, so scripts cannot reach them.
void RegisterSdk(engine::lua::Api& api) {
  using namespace sdk;
  // The builder is kept in a variable because the registration goes on after the long chain, when
  // AddListenerPairs adds its methods to the same class.
  auto s = api.Class<Sdk>("sdk.Sdk",
                          "The scripts' and features' face of the SDK layer: the eleven keyed operations, listener "
                          "registration, start-up and one convenience call per key.");
  // Converted to std::string so that the property yields a text value and not a raw C pointer.
  // IsEmptyPackage below is a property as well, so scripts read it without parentheses although it
  // is a function in C++.
  s.StaticProperty(
       "Version", [] { return std::string(Sdk::Version); }, "The SDK layer's version text.")
      .StaticMethod("On", &Sdk::On, "Sends an \"on\" call to the bridge: an event with a key, a number and a text.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("Do", &Sdk::Do,
                    "Sends a \"do\" call to the bridge: an action with a key, a number, a flag and a text.",
                    {"key", "intValue", "boolValue", "strValue"})
      .StaticMethod("Is", &Sdk::Is, "Asks the bridge an \"is\" question under key.", {"key", "intValue", "strValue"})
      .StaticMethod("Jump", &Sdk::Jump,
                    "Asks the bridge to open something (a page, a store, an app) under key; true when it did.",
                    {"key", "strValue", "intValue"})
      .StaticMethod("Set",
                    [](const std::string& k, int32_t i, bool b, const std::string& str, std::shared_ptr<SdkObject> o) {
                      // Scripts hold a shared_ptr while Sdk::Set takes a const reference, so the
                      // object is unwrapped into a temporary that lives until the call returns. A
                      // script that passes no object sends a none value.
                      Sdk::Set(k, i, b, str, Unwrap(o));
                    },
                    "Hands the bridge a value under key.", {"key", "intValue", "boolValue", "strValue", "anyObject"})
      .StaticMethod("GetInt", &Sdk::GetInt, "Asks the bridge for an integer under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetString", &Sdk::GetString, "Asks the bridge for a text under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetLong", &Sdk::GetLong, "Asks the bridge for a long integer under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetFloat", &Sdk::GetFloat, "Asks the bridge for a float under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetDouble", &Sdk::GetDouble, "Asks the bridge for a double under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetObject",
                    [](const std::string& k, int32_t i, const std::string& str) {
                      // The result has to be wrapped for the script, and none has to become nil,
                      // so this getter cannot be bound by address as its neighbours are.
                      return AnswerOrNil(Sdk::GetObject(k, i, str));
                    },
                    "Asks the bridge for an object under key.", {"key", "intValue", "strValue"})
      .StaticMethod("IOS_SetIsHideIdfaReward", &Sdk::IOS_SetIsHideIdfaReward,
                    "iOS: sets the question whether the IDFA reward is hidden.", {"func"})
      .StaticMethod("IOS_SetIdfaRewardCallback", &Sdk::IOS_SetIdfaRewardCallback,
                    "iOS: sets the callback told the IDFA reward status.", {"callback(status)"})
      .StaticMethod("IOS_SetIDFACallback", &Sdk::IOS_SetIDFACallback,
                    "iOS: sets the callback run when the IDFA prompt is answered.", {"callback"})
      .StaticMethod("IOS_SetAddTipsCallback", &Sdk::IOS_SetAddTipsCallback,
                    "iOS: sets the callback that shows a tip text.", {"callback(text)"})
      .StaticMethod("IOS_SetAudioAction", &Sdk::IOS_SetAudioAction,
                    "iOS: sets the callbacks that pause and resume the game's audio around ads.",
                    {"audioPause", "audioResume"})
      .StaticProperty("IsEmptyPackage", &Sdk::IsEmptyPackage,
                      "Whether the app runs on the inert bridge (no SDK layer in the package).")
      .StaticMethod("Log", &Sdk::Log, "Writes a line to the SDK layer's log.", {"message"})
      .StaticMethod("NeedLog", &Sdk::NeedLog, "Whether the SDK layer's test configuration asks for logging.")
      .StaticMethod("OnGameInit", &Sdk::OnGameInit, "Tells the bridge the game has initialised.")
      .StaticMethod("OnGameEnter", &Sdk::OnGameEnter, "Tells the bridge the game has entered its main scene.")
      .StaticMethod("OnAction", &Sdk::OnAction,
                    "The host's own OnAction listener: runs the rewarded-video callback on \"ad_onAdRewardVerify\".",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetNotchScreen", &Sdk::GetNotchScreen, "The notch height of the screen, from the bridge.")
      .StaticMethod("GetVersionCode", &Sdk::GetVersionCode, "The app's version code.")
      .StaticMethod("GetCrashReportId", &Sdk::GetCrashReportId, "The crash-report id of this installation.")
      .StaticMethod("GetAppName", &Sdk::GetAppName, "The app's name.")
      .StaticMethod("GetEmail", &Sdk::GetEmail, "The support e-mail address.")
      .StaticMethod("GetSysLanguageCode", &Sdk::GetSysLanguageCode, "The device's language code.")
      .StaticMethod("GetSysCountryCode", &Sdk::GetSysCountryCode, "The device's country code.")
      .StaticMethod("GetHost", &Sdk::GetHost, "The game server's host URL.")
      .StaticMethod("GetHeader", &Sdk::GetHeader, "The device header sent with server requests.")
      .StaticMethod("GetGaId", &Sdk::GetGaId, "The advertising id.")
      .StaticMethod("GetProductId", &Sdk::GetProductId, "The product id of the app.")
      .StaticMethod("GetVersionName", &Sdk::GetVersionName, "The app's version name.")
      .StaticMethod("GetMediaSource", &Sdk::GetMediaSource, "The attribution media source.")
      .StaticMethod("GetMediaSourceAdSet", &Sdk::GetMediaSourceAdSet, "The attribution ad set.")
      .StaticMethod("GetNetCountryCode", &Sdk::GetNetCountryCode, "The country code from the network time service.")
      .StaticMethod("GetConfigCrashReportId", &Sdk::GetConfigCrashReportId,
                    "The crash-report id from the test configuration.")
      .StaticMethod("IsUpdateUser", &Sdk::IsUpdateUser, "Whether the player updated from an earlier version.")
      .StaticMethod("IsSdkReady", &Sdk::IsSdkReady, "Whether the SDK layer has started.")
      .StaticMethod("IsNetworkOk", &Sdk::IsNetworkOk, "Whether the network is reachable.")
      .StaticMethod("IsInstalled", &Sdk::IsInstalled, "Whether the app with that package name is installed.",
                    {"packageName"})
      .StaticMethod("HasAmazon", &Sdk::HasAmazon, "Whether the Amazon store is available.")
      .StaticMethod("LaunchApp", &Sdk::LaunchApp, "Launches the app with that package name.", {"packageName"})
      .StaticMethod("Jump2Feedback", &Sdk::Jump2Feedback, "Opens the feedback form for the address.", {"eMai"})
      .StaticMethod("Jump2SendEmail", &Sdk::Jump2SendEmail, "Opens a new e-mail to the address.", {"eMai"})
      .StaticMethod("Jump2Email", &Sdk::Jump2Email, "Opens the mail app at the address.", {"eMai"})
      .StaticMethod("Jump2PrivacyCenter", &Sdk::Jump2PrivacyCenter, "Opens the privacy page at url.", {"url"})
      .StaticMethod("Jump2TermsUse", &Sdk::Jump2TermsUse, "Opens the terms-of-use page at url.", {"url"})
      .StaticMethod("Jump2GpMark", &Sdk::Jump2GpMark, "Opens the app's page in the store to rate it.")
      .StaticMethod("Jump2Amazon", &Sdk::Jump2Amazon, "Opens the app's page in the Amazon store.")
      .StaticMethod("CopyTextToClipboard", &Sdk::CopyTextToClipboard, "Copies the text to the clipboard.", {"text"})
      .StaticMethod("SetKeyVal", &Sdk::SetKeyVal, "Stores a key and value with the SDK layer.", {"key", "val"})
      .StaticMethod("HadInitNtpTime", &Sdk::HadInitNtpTime, "Whether the network time has been fetched.")
      .StaticMethod("GetCurrentNtpTime", &Sdk::GetCurrentNtpTime,
                    "The network time, milliseconds since 1970-01-01 UTC.")
      .StaticMethod("LoadAd", &Sdk::LoadAd, "Loads the ad of a position.", {"position"})
      .StaticMethod("LoadRewardAd", &Sdk::LoadRewardAd, "Loads the rewarded video of a position.", {"position"})
      .StaticMethod("HadCache", &Sdk::HadCache, "Whether the ad of a position is loaded.", {"position"})
      .StaticMethod("AdPageShow", &Sdk::AdPageShow, "Reports that an ad page was shown, with its statistics message.",
                    {"position", "staticsMsg"})
      .StaticMethod("AdPageClick", &Sdk::AdPageClick, "Reports a click on an ad page, with its statistics message.",
                    {"position", "staticsMsg"})
      .StaticMethod("Load2ShowAd", &Sdk::Load2ShowAd,
                    "Loads and shows the ad of a position (sdkCallback is accepted and not called).",
                    {"position", "staticsMsg", "sdkCallback"})
      .StaticMethod(
          "Load2ShowRewardAd", &Sdk::Load2ShowRewardAd,
          "Stores action as the rewarded-video callback (run on every \"ad_onAdRewardVerify\" until replaced).",
          {"position", "staticsMsg", "action", "failAction"});
  // Adds the listener functions last, on the same builder, so that scripts find them on sdk.Sdk
  // beside the calls they answer.
  AddListenerPairs(s);
}

// Exposes the layer below Sdk under the same operation names and argument order, so a script can
// move a call from one class to the other by changing only the class. The convenience calls, the
// ad calls and the iOS setters exist on sdk.Sdk alone.
void RegisterMgr(engine::lua::Api& api) {
  using namespace sdk;
  // Kept in a variable for the same reason as in RegisterSdk: the listener pairs are added after
  // the chain.
  auto m = api.Class<bridge::Mgr>("sdk.bridge.Mgr",
                                  "Static facade over the chosen bridge: logs every operation and hands it on.");
  // The eleven operations are bound to Mgr's own functions, so these script calls do not pass
  // through Sdk. Only Set and GetObject need lambdas, because they carry an SdkObject.
  // GetBridgeName returns just the type name of the bridge, so scripts can tell which one is
  // active without being handed the bridge object.
  m.StaticMethod("On", &bridge::Mgr::On,
                 "Sends an \"on\" call to the bridge: an event with a key, a number and a text.",
                 {"key", "intValue", "strValue"})
      .StaticMethod("Do", &bridge::Mgr::Do,
                    "Sends a \"do\" call to the bridge: an action with a key, a number, a flag and a text.",
                    {"key", "intValue", "boolValue", "strValue"})
      .StaticMethod("Is", &bridge::Mgr::Is, "Asks the bridge an \"is\" question under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("Jump", &bridge::Mgr::Jump,
                    "Asks the bridge to open something (a page, a store, an app) under key; true when it did.",
                    {"key", "strValue", "intValue"})
      .StaticMethod("Set",
                    [](const std::string& k, int32_t i, bool b, const std::string& str, std::shared_ptr<SdkObject> o) {
                      // The same unwrapping as in Sdk's Set: a null pointer arrives at the bridge
                      // as none, and the temporary copy ends with the call.
                      bridge::Mgr::Set(k, i, b, str, Unwrap(o));
                    },
                    "Hands the bridge a value under key.", {"key", "intValue", "boolValue", "strValue", "anyObject"})
      .StaticMethod("GetInt", &bridge::Mgr::GetInt, "Asks the bridge for an integer under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetString", &bridge::Mgr::GetString, "Asks the bridge for a text under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetLong", &bridge::Mgr::GetLong, "Asks the bridge for a long integer under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetFloat", &bridge::Mgr::GetFloat, "Asks the bridge for a float under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetDouble", &bridge::Mgr::GetDouble, "Asks the bridge for a double under key.",
                    {"key", "intValue", "strValue"})
      .StaticMethod("GetObject",
                    [](const std::string& k, int32_t i, const std::string& str) {
                      // Uses the same conversion as Sdk's GetObject, so a missing answer is nil
                      // through either class.
                      return AnswerOrNil(bridge::Mgr::GetObject(k, i, str));
                    },
                    "Asks the bridge for an object under key.", {"key", "intValue", "strValue"})
      .StaticMethod(
          "GetBridgeName", [] { return bridge::Mgr::GetBridge().TypeName(); }, "The type name of the bridge in use.")
      .StaticProperty("IsEmptyPackage", &bridge::Mgr::IsEmptyPackage,
                      "Whether the app runs on the inert bridge (no SDK layer in the package).");
  // These functions call Sdk::addAction and the Sdk remove functions even when reached through
  // Mgr. A listener added with Mgr.addOnAction can therefore be removed with Sdk.removeOnAction
  // and the same id. Adding one function through both classes makes two registrations, each with
  // its own add call and its own id to remove.
  AddListenerPairs(m);
}

// GetTest is a template, and a template cannot be bound until its type is fixed, so each supported
// type gets a Lua name of its own. The default value has the same type as the result:
// GetTestInt("x", 3) asks GetTest<int64_t> with 3 as the fallback. To offer another type, such as
// a double, add a lambda here with that template argument.
void RegisterSdkTest(engine::lua::Api& api) {
  using namespace sdk;
  // TestMode is read as a property through IsTestMode but changed through the SetTestMode method;
  // no setter is bound to the property, so the two directions look different in a script.
  api.Class<bridge::SdkTest>("sdk.bridge.SdkTest",
                             "Log and test switches read from the SDK layer's test configuration.")
      .StaticMethod("Init", &bridge::SdkTest::Init, "Reads the test configuration.")
      .StaticMethod("IsNeedLog", &bridge::SdkTest::IsNeedLog, "Whether engine logging is asked for.")
      .StaticMethod("SetEngineLog", &bridge::SdkTest::SetEngineLog, "Turns engine logging on or off.", {"isLog"})
      .StaticMethod("SetTestMode", &bridge::SdkTest::SetTestMode, "Turns test mode on or off.", {"isTestMode"})
      .StaticProperty("TestMode", &bridge::SdkTest::IsTestMode, "Whether test mode is on.")
      .StaticMethod("GetTestBool", [](const std::string& k, bool d) { return bridge::SdkTest::GetTest<bool>(k, d); },
                    "A flag of the test configuration, or defaultVal.", {"testKey", "defaultVal"})
      .StaticMethod("GetTestInt",
                    [](const std::string& k, int64_t d) { return bridge::SdkTest::GetTest<int64_t>(k, d); },
                    "An integer of the test configuration, or defaultVal.", {"testKey", "defaultVal"})
      .StaticMethod(
          "GetTestString",
          [](const std::string& k, const std::string& d) { return bridge::SdkTest::GetTest<std::string>(k, d); },
          "A text of the test configuration, or defaultVal.", {"testKey", "defaultVal"});
}

// Gives scripts the same queue that OnMainThread uses for listeners without a result, so script
// code can also put off work to a later frame by itself.
void RegisterLoom(engine::lua::Api& api) {
  using namespace sdk;
  // Behaviour is named as the base, which ties the Lua class to the engine's component type.
  // MaxThreads is a data member and not a function, so a lambda is needed to read it for the
  // property.
  api.Class<utils::Loom>("sdk.utils.Loom",
                         "The main-thread queue: actions queued from any thread run on the main thread in a later "
                         "frame, optionally after a delay on the engine time.")
      .Base<engine::Behaviour>()
      .StaticMethod("QueueOnMainThread",
                    [](std::function<void()> a, std::optional<double> t) {
                      // The delay is optional, so a script may leave it out: QueueOnMainThread(f)
                      // passes 0.0, while QueueOnMainThread(f, 1.5) passes 1.5 seconds. Even
                      // without a delay the action does not run inside this call, so code after it
                      // in the script runs first. The function is moved, since this lambda has no
                      // further use for it.
                      utils::Loom::QueueOnMainThread(std::move(a), t.value_or(0.0));
                    },
                    "Runs action on the main thread in a later frame, after time seconds of engine time.",
                    {"action", "time"})
      .StaticProperty(
          "MaxThreads", [] { return utils::Loom::MaxThreads; }, "The most worker threads the queue serves.");
}

}  // namespace

// The one function here that other code can call; the rest sits in the unnamed namespace. It takes
// the api by reference and registers into it without any platform or build condition, so scripts
// see the same classes whichever bridge is chosen. A new class needs its own register function and
// a line in this list.
void RegisterSdkLua(engine::lua::Api& api) {
  // Comes first, ahead of the classes whose Set and GetObject functions take or return an
  // SdkObject.
  RegisterSdkObject(api);
  RegisterSdkConst(api);
  RegisterDefaultProxy(api);
  RegisterEmptyProxy(api);
  // Sdk and Mgr each get a full set of listener functions from AddListenerPairs, so a change to
  // that template shows up in both classes.
  RegisterSdk(api);
  RegisterMgr(api);
  RegisterSdkTest(api);
  RegisterLoom(api);
}
