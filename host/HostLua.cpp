/*
 * Publishes the host's types to Lua: the configuration and its enums, GameMaster, TimeManager,
 * wait instructions, callback lists, routine handles and the shared CoroutineRunner. Most entries
 * bind a C++ member directly. A lambda stands in where the script needs another form, such as
 * starting a routine instead of receiving it, filling in an omitted argument or picking one
 * overload. The most involved entry is the runner's YieldAndCallback, which lets a Lua function
 * that re-arms itself every frame carry its handle on instead of getting a new one.
 */
#include "host/HostLua.h"

#include "engine/core/Routine.h"
#include "engine/lua/Lua.h"
#include "host/CoroutineRunner.h"
#include "host/GameMaster.h"
#include "host/RunnerLuaCall.h"
#include "host/TimeManager.h"

// The quoted names are what scripts use, so changing one breaks scripts, while a C++ member can be
// renamed freely as long as its string stays. The lambdas capture nothing; those that act on an
// object get it as their first argument.
void RegisterHostLua(engine::lua::Api& api) {
  using engine::YieldInstruction;
  // This list is separate from kRunModes in GameConfig.cpp. A new mode needs an entry in both:
  // there so that its name parses, here so that scripts can name it.
  api.Enum<GameConfig::RunMode>("GameConfig.RunMode",
                                "How the game was started: normal, or one of the editor and local test modes.",
                                {{"Normal", GameConfig::RunMode::Normal},
                                 {"EditorMode", GameConfig::RunMode::EditorMode},
                                 {"EditorSimulate", GameConfig::RunMode::EditorSimulate},
                                 {"EditorHalfSimulate", GameConfig::RunMode::EditorHalfSimulate},
                                 {"EditorLocalTest", GameConfig::RunMode::EditorLocalTest},
                                 {"BuildLocalTest", GameConfig::RunMode::BuildLocalTest}});
  // The numbers are not interchangeable with LoadState: HotFix is 2 here but 1 there. InitConfig
  // sets only Editor or HotFix; it never picks Resource for the scripts.
  api.Enum<GameConfig::LuaState>("GameConfig.LuaState", "Where the scripts are loaded from.",
                                 {{"Editor", GameConfig::LuaState::Editor},
                                  {"Resource", GameConfig::LuaState::Resource},
                                  {"HotFix", GameConfig::LuaState::HotFix}});
  api.Enum<GameConfig::LoadState>(
      "GameConfig.LoadState", "Where the resources are loaded from.",
      {{"Resource", GameConfig::LoadState::Resource}, {"HotFix", GameConfig::LoadState::HotFix}});
  // The spelling, including the lower-case names, matches kServerTypes, so a name used by scripts
  // is also one that ParseServerType accepts.
  api.Enum<GameConfig::ServerType>("GameConfig.ServerType", "Which server the game talks to.",
                                   {{"development", GameConfig::ServerType::development},
                                    {"test", GameConfig::ServerType::test},
                                    {"online", GameConfig::ServerType::online},
                                    {"TestDate", GameConfig::ServerType::TestDate}});

  // Some of these values are derived or overwritten by GameMaster. InitConfig computes isEditor,
  // useLocalAb, luaState and loadState from runMode during Awake and is not bound here, so a later
  // change of runMode alone does not alter them. isPaused is rewritten by each focus or pause
  // event, and isLog is applied in Update. Besides what its description says, useLocalAb makes
  // Init use the built-in start-up script instead of fetching one.
  api.Class<GameConfig>("GameConfig", "The run configuration held by GameMaster.")
      .Field("runMode", &GameConfig::runMode, "How the game was started.")
      .Field("editorRunMode", &GameConfig::editorRunMode, "The run mode chosen for editor runs.")
      .Field("isEditor", &GameConfig::isEditor, "Whether the game runs in one of the editor modes.")
      .Field("isLog", &GameConfig::isLog, "Whether verbose logging is on.")
      .Field("isPaused", &GameConfig::isPaused, "Whether the app is paused.")
      .Field("isTestGame", &GameConfig::isTestGame, "Whether this is a test build of the game.")
      .Field("useLocalAb", &GameConfig::useLocalAb,
             "Whether the A/B values come from the local file instead of the SDK layer.")
      .Field("appApiVersionCode", &GameConfig::appApiVersionCode, "The version code of the app's server API.")
      .Field("luaState", &GameConfig::luaState, "Where the scripts are loaded from.")
      .Field("loadState", &GameConfig::loadState, "Where the resources are loaded from.")
      .Field("serverType", &GameConfig::serverType, "Which server the game talks to.")
      .Field("apiKey", &GameConfig::apiKey, "The key of the app's server API.")
      .Field("channelID", &GameConfig::channelID, "The distribution channel id.")
      .Field("subChannelID", &GameConfig::subChannelID, "The distribution sub-channel id.")
      .Field("platform", &GameConfig::platform, "The platform name (\"desktop\", \"android\", \"ios\").")
      .Field("deviceType", &GameConfig::deviceType, "The kind of device.")
      .Field("deviceId", &GameConfig::deviceId, "The device's id.")
      .Field("device", &GameConfig::device, "The device's model name.")
      .Field("deviceVersion", &GameConfig::deviceVersion, "The device's system version.")
      .Field("appVersion", &GameConfig::appVersion, "The app's version text.");

  // CheckObj takes any Lua value rather than an object pointer, so that scripts can pass nil or a
  // number and get false. ReStarting returns a routine that does nothing until started, so the
  // lambda starts it on the object; during a restart that routine only logs and ends. The two
  // CallBack fields hold a single function each and run before the keyed callbacks of the same
  // event. ResetNetTimeRequestUrl also stops a pass in progress and starts a new one at once.
  api.Class<GameMaster>("GameMaster",
                        "The bootstrap object: owns the run configuration, runs the start-up script and is the "
                        "app-wide hub of frame, focus, pause and quit callbacks.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &GameMaster::Instance, "The live GameMaster.")
      .StaticMethod("CheckObj", [](const engine::lua::LuaRef& obj) { return engine::lua::IsLiveObject(obj); },
                    "Whether the value is a live host object (false for nil, plain values and destroyed objects).",
                    {"obj"})
      .Field("gameConfig", &GameMaster::gameConfig, "The run configuration.")
      .Field("ApplicationFocusCallBack", &GameMaster::ApplicationFocusCallBack,
             "Called when the app gains or loses focus.", {"hasFocus"})
      .Field("ApplicationPauseCallBack", &GameMaster::ApplicationPauseCallBack,
             "Called when the app is paused or resumed.", {"paused"})
      .Method("AddOnUpdateCallback", &GameMaster::AddOnUpdateCallback,
              "Runs callback every frame under key (a second add under the same key replaces it).", {"key", "callback"})
      .Method("RemoveOnUpdateCallback", &GameMaster::RemoveOnUpdateCallback, "Removes the frame callback under key.",
              {"key"})
      .Method("AddOnNetTimeResponse", &GameMaster::AddOnNetTimeResponse,
              "Tells callback the web time (Unix seconds) when a time request answers.", {"key", "callback(netTime)"})
      .Method("RemoveOnNetTimeResponse", &GameMaster::RemoveOnNetTimeResponse,
              "Removes the web-time callback under key.", {"key"})
      .Method("AddOnFocusCallback", &GameMaster::AddOnFocusCallback,
              "Tells callback when the app gains or loses focus.", {"key", "callback(hasFocus)"})
      .Method("RemoveOnFocusCallback", &GameMaster::RemoveOnFocusCallback, "Removes the focus callback under key.",
              {"key"})
      .Method("AddOnPauseCallback", &GameMaster::AddOnPauseCallback,
              "Tells callback when the app is paused or resumed.", {"key", "callback(paused)"})
      .Method("RemoveOnPauseCallback", &GameMaster::RemoveOnPauseCallback, "Removes the pause callback under key.",
              {"key"})
      .Method("AddOnQuitCallback", &GameMaster::AddOnQuitCallback,
              "Runs callback once when the app quits, before the preferences are saved.", {"key", "callback"})
      .Method("RemoveOnQuitCallback", &GameMaster::RemoveOnQuitCallback, "Removes the quit callback under key.",
              {"key"})
      .Method("StartSendTimeRequest", &GameMaster::StartSendTimeRequest,
              "Asks the web-time sites in order for their \"Date\" header; the first answer goes to the web-time "
              "callbacks.")
      .Method("ResetNetTimeRequestUrl", &GameMaster::ResetNetTimeRequestUrl, "Replaces the list of web-time sites.",
              {"urlList"})
      .Method("ReStart", &GameMaster::ReStart,
              "Throws the Lua world away behind the curtain and boots the game again (ignored while a restart runs).")
      .Method(
          "ReStarting", [](GameMaster& g) { g.StartCoroutine(g.ReStarting()); },
          "Runs the restart routine on the bootstrap object (as ReStart does).")
      .Property("restarting", &GameMaster::restarting, "Whether a restart is running.");

  // GetTimeStamp takes an optional flag, so leaving it out equals passing false and gives seconds.
  // CheckTimeOffset is a routine in C++; the lambda starts it on the TimeManager and returns
  // nothing, so a script gets no handle to wait on and has to read timeOffset later.
  api.Class<TimeManager>("TimeManager",
                         "The corrected clock (device time plus the time endpoint's offset), calendar conversions at "
                         "UTC+8 and named interval timers.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &TimeManager::Instance, "The live TimeManager.")
      .Field("checkTimeUrl", &TimeManager::checkTimeUrl,
             "The check time URL: setting net.time_url; empty disables correction.")
      .Field("timeOffset", &TimeManager::timeOffset, "The time offset: server minus device, milliseconds.")
      .Property("Now", &TimeManager::Now, "The corrected time now, Unix milliseconds.")
      .Property("NowDateTime", &TimeManager::NowDateTime, "The corrected time now as a date-time.")
      .StaticMethod("GetTimeStamp", [](std::optional<bool> b) { return TimeManager::GetTimeStamp(b.value_or(false)); },
                    "The corrected time now, in Unix seconds (milliseconds when bflag is true).", {"bflag"})
      .StaticMethod("GetDateTime", &TimeManager::GetDateTime, "The date-time of a Unix timestamp.", {"timeStamp"})
      .Method(
          "CheckTimeOffset", [](TimeManager& t) { t.StartCoroutine(t.CheckTimeOffset()); },
          "Asks the time endpoint for the server time and updates timeOffset.")
      .Method("StartTime", &TimeManager::StartTime,
              "Starts the interval timer named flag: callBack gets the time every step until during has passed.",
              {"flag", "startTimeNum", "during", "restart", "callBack(time)"})
      .Method("StartTimeStamp", &TimeManager::StartTimeStamp,
              "Starts the timer named flag from startTimeStamp to overTimeStamp: duringCallBack gets the time left, "
              "overCallBack runs at the end.",
              {"flag", "startTimeStamp", "overTimeStamp", "duringCallBack(leftTime)", "overCallBack"})
      .Method("OverTime", &TimeManager::OverTime, "Ends the timer named flag.", {"flag"})
      .Method("PauseTime", &TimeManager::PauseTime, "Pauses the timer named flag.", {"flag"})
      .Method("RePlayTime", &TimeManager::RePlayTime, "Resumes the paused timer named flag.", {"flag"})
      .Method("IsTimeFlag", &TimeManager::IsTimeFlag, "Whether a timer named flag runs.", {"flag"});

  // Frame and EndOfFrame carry no data: one shared instance each, so a wait re-armed every frame
  // makes no new userdata.
  api.Class<YieldInstruction>("engine.YieldInstruction",
                              "A wait chosen at run time (the scripts' \"to_yield\"): a frame, seconds, real seconds, "
                              "end of frame, a predicate, an operation or a routine.")
      .StaticMethod(
          "Frame",
          []() -> const YieldInstruction& {
            // Created on the first call and deliberately never deleted: Lua may hold the returned
            // reference until the process ends, and a static object could be destroyed before the
            // last use. Waits that carry an argument, such as Seconds or Until, cannot be shared
            // like this.
            static const auto* frame = new YieldInstruction(YieldInstruction::Frame());
            return *frame;
          },
          "Waits one frame.")
      .StaticMethod("Seconds", &YieldInstruction::Seconds, "Waits the given seconds of game time.", {"seconds"})
      .StaticMethod("SecondsRealtime", &YieldInstruction::SecondsRealtime, "Waits the given seconds of real time.",
                    {"seconds"})
      .StaticMethod(
          "EndOfFrame",
          []() -> const YieldInstruction& {
            // Kept for the whole process for the same reason as the Frame instance.
            static const auto* end = new YieldInstruction(YieldInstruction::EndOfFrame());
            return *end;
          },
          "Waits for the end of this frame.")
      .StaticMethod("Until", &YieldInstruction::Until, "Waits until ready() returns true (checked once a frame).",
                    {"ready"});

  using Actions = ActionContainer<std::function<void()>>;
  // Only the list of callbacks without arguments is bound, the type GameMaster uses for its update
  // and quit actions. New returns a shared pointer, so the list lives as long as something still
  // holds it. The Invoke lambda fixes the call to the form without arguments.
  api.Class<Actions>("ActionContainer", "A list of script callbacks called together.")
      .StaticMethod(
          "New", [] { return std::make_shared<Actions>(); }, "A new, empty list.")
      .Method("Add", &Actions::Add, "Adds callback under objKey (replacing one already there).", {"objKey", "callback"})
      .Method("Remove", &Actions::Remove, "Removes the callback under objKey.", {"objKey"})
      .Method("Contains", &Actions::Contains, "Whether a callback is kept under objKey.", {"objKey"})
      .Property("Count", &Actions::Count, "How many callbacks are kept.")
      .Method(
          "Invoke", [](Actions& a) { a.Invoke(); }, "Calls every callback in order.");

  // This entry offers no way to stop a routine. A script that needs to stop a group starts it
  // under a sign and calls StopAllCoroutines with that sign.
  api.Class<engine::Coroutine>("engine.Coroutine", "Handle of a started routine.")
      .Method("IsDone", &engine::Coroutine::IsDone, "Whether the routine has finished.");

  using Runner = CoroutineRunner;
  using Cb = Runner::Callback;
  // The form without a sign keeps the Lua function as it is; the one with a sign turns it into a
  // std::function and records the handle in signCoroutineDict. Only those recorded are reached by
  // StopAllCoroutines(sign). The static_cast is required because YieldAndCallback is overloaded
  // and its plain address would be ambiguous; StopAllCoroutines goes through a lambda because the
  // base class's version is visible too.
  api.Class<Runner>("CoroutineRunner", "Shared runner: waits for something, then calls back.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &Runner::Instance, "The shared runner.")
      .Overloads(
          "YieldAndCallback",
          "Waits for to_yield, then calls callback (optionally under a sign, to stop them together).",
          {engine::lua::method_overload<Runner>(
               [](Runner& r, const YieldInstruction& y, engine::lua::LuaCallbackRef cb) -> runner_lua::Handle {
                 // Anything but a one-frame wait with a set callback takes the general path and
                 // returns a handle without a kept call. An empty callback is accepted:
                 // WaitAndCall still waits and then calls nothing.
                 if (y.kind() != YieldInstruction::Kind::Frame || !cb) return {r.YieldAndCall(y, std::move(cb))};
                 // Non-null is taken to mean that this request is made from inside a frame call
                 // that is being run, the only case in which there is a handle to carry on.
                 runner_lua::FrameCall* running = runner_lua::FrameCall::running;
                 // Starts with an empty handle, and the last value records whether the request is
                 // nested in a running call. If function f passes itself on twice in one run, the
                 // first request moves the handle out of the running call and the second finds
                 // none left, so it gets a new one. If f passes a different function g, the
                 // references do not match and f's handle stays where it is.
                 runner_lua::FrameCall call{std::move(cb), {}, running != nullptr};
                 // A loop re-arming itself (its function passed on shares its reference) takes
                 // its handle on, once per call.
                 if (running != nullptr && running->handle.state() != nullptr && call.fn.fn.SharesWith(running->fn.fn))
                   call.handle = std::move(running->handle);
                 // Must start as null: CallNextFrame returns an empty coroutine without writing to
                 // it when the runner cannot start coroutines.
                 runner_lua::FrameCall* kept = nullptr;
                 // Called directly instead of through YieldAndCall, which has no way to report
                 // where the call is stored. The handle has to be carried over before this line,
                 // since call is moved from here.
                 engine::Coroutine c = r.CallNextFrame(std::move(call), &kept);
                 // kept points to the stored call, not to the local one, which has been moved from
                 // and ends with this lambda.
                 return {c, kept};
               },
               {"to_yield", "callback"}),
           engine::lua::overload(static_cast<engine::Coroutine (Runner::*)(const std::string&, YieldInstruction, Cb)>(
                                     &Runner::YieldAndCallback),
                                 {"sign", "to_yield", "callback"})})
      .Method("StopAllCoroutines", [](Runner& r, const std::string& sign) { r.StopAllCoroutines(sign); },
              "Stops every routine started under sign.", {"sign"})
      .Method("BreakCoroutine",
              [](Runner& r, YieldInstruction y, Cb cb) { r.BreakCoroutine(std::move(y), std::move(cb)); },
              "Runs callback at once if to_yield is still waiting, ending the wait.", {"to_yield", "callback"});
}
