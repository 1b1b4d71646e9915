#include "host/HostLua.h"

#include "engine/core/Routine.h"
#include "engine/lua/Lua.h"
#include "host/CoroutineRunner.h"
#include "host/GameMaster.h"
#include "host/TimeManager.h"

void RegisterHostLua(engine::lua::Api& api) {
  using engine::YieldInstruction;
  api.Enum<GameConfig::RunMode>("GameConfig.RunMode", "How the game was started: normal, or one of the editor and local test modes.",
      {{"Normal", GameConfig::RunMode::Normal}, {"EditorMode", GameConfig::RunMode::EditorMode},
       {"EditorSimulate", GameConfig::RunMode::EditorSimulate},
       {"EditorHalfSimulate", GameConfig::RunMode::EditorHalfSimulate},
       {"EditorLocalTest", GameConfig::RunMode::EditorLocalTest},
       {"BuildLocalTest", GameConfig::RunMode::BuildLocalTest}});
  api.Enum<GameConfig::LuaState>("GameConfig.LuaState", "Where the scripts are loaded from.",
      {{"Editor", GameConfig::LuaState::Editor}, {"Resource", GameConfig::LuaState::Resource},
       {"HotFix", GameConfig::LuaState::HotFix}});
  api.Enum<GameConfig::LoadState>("GameConfig.LoadState", "Where the resources are loaded from.",
      {{"Resource", GameConfig::LoadState::Resource}, {"HotFix", GameConfig::LoadState::HotFix}});
  api.Enum<GameConfig::ServerType>("GameConfig.ServerType", "Which server the game talks to.",
      {{"development", GameConfig::ServerType::development}, {"test", GameConfig::ServerType::test},
       {"online", GameConfig::ServerType::online}, {"TestDate", GameConfig::ServerType::TestDate}});

  api.Class<GameConfig>("GameConfig", "The run configuration held by GameMaster.")
      .Field("runMode", &GameConfig::runMode, "The run mode.")
      .Field("editorRunMode", &GameConfig::editorRunMode, "The editor run mode.")
      .Field("isEditor", &GameConfig::isEditor, "Whether editor")
      .Field("isLog", &GameConfig::isLog, "Whether log")
      .Field("isPaused", &GameConfig::isPaused, "Whether paused")
      .Field("isTestGame", &GameConfig::isTestGame, "Whether test game")
      .Field("useLocalAb", &GameConfig::useLocalAb, "Whether local ab")
      .Field("appApiVersionCode", &GameConfig::appApiVersionCode, "The app api version code.")
      .Field("luaState", &GameConfig::luaState, "The lua state.")
      .Field("loadState", &GameConfig::loadState, "The load state.")
      .Field("serverType", &GameConfig::serverType, "The server type.")
      .Field("apiKey", &GameConfig::apiKey, "The api key.")
      .Field("channelID", &GameConfig::channelID, "The channel id.")
      .Field("subChannelID", &GameConfig::subChannelID, "The sub channel id.")
      .Field("platform", &GameConfig::platform, "The platform.")
      .Field("deviceType", &GameConfig::deviceType, "The device type.")
      .Field("deviceId", &GameConfig::deviceId, "The device id.")
      .Field("device", &GameConfig::device, "The device.")
      .Field("deviceVersion", &GameConfig::deviceVersion, "The device version.")
      .Field("appVersion", &GameConfig::appVersion, "The app version.");

  api.Class<GameMaster>("GameMaster", "The bootstrap object: owns the run configuration, obtains and runs the start-up script \"EnterGate\", and is the app-wide hub for per-frame, focus, pause,...")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &GameMaster::Instance, "The instance.")
      .StaticMethod("CheckObj", [](const engine::lua::LuaRef& obj) { return engine::lua::IsLiveObject(obj); }, "Checks obj.", {"obj"})
      .Field("gameConfig", &GameMaster::gameConfig, "The game config.")
      .Field("ApplicationFocusCallBack", &GameMaster::ApplicationFocusCallBack, "The application focus call back.", {"hasFocus"})
      .Field("ApplicationPauseCallBack", &GameMaster::ApplicationPauseCallBack, "The application pause call back.", {"paused"})
      .Method("AddOnUpdateCallback", &GameMaster::AddOnUpdateCallback, "Adds on update callback.", {"key", "callback"})
      .Method("RemoveOnUpdateCallback", &GameMaster::RemoveOnUpdateCallback, "Removes on update callback.", {"key"})
      .Method("AddOnNetTimeResponse", &GameMaster::AddOnNetTimeResponse, "Adds on net time response.", {"key", "callback(netTime)"})
      .Method("RemoveOnNetTimeResponse", &GameMaster::RemoveOnNetTimeResponse, "Removes on net time response.", {"key"})
      .Method("AddOnFocusCallback", &GameMaster::AddOnFocusCallback, "Adds on focus callback.", {"key", "callback(hasFocus)"})
      .Method("RemoveOnFocusCallback", &GameMaster::RemoveOnFocusCallback, "Removes on focus callback.", {"key"})
      .Method("AddOnPauseCallback", &GameMaster::AddOnPauseCallback, "Adds on pause callback.", {"key", "callback(paused)"})
      .Method("RemoveOnPauseCallback", &GameMaster::RemoveOnPauseCallback, "Removes on pause callback.", {"key"})
      .Method("AddOnQuitCallback", &GameMaster::AddOnQuitCallback, "Adds on quit callback.", {"key", "callback"})
      .Method("RemoveOnQuitCallback", &GameMaster::RemoveOnQuitCallback, "Removes on quit callback.", {"key"})
      .Method("StartSendTimeRequest", &GameMaster::StartSendTimeRequest, "Starts send time request: web time: asks the sites of _timeUrlList in order for their \"Date\" header.")
      .Method("ResetNetTimeRequestUrl", &GameMaster::ResetNetTimeRequestUrl, "Resets net time request url.", {"urlList"});

  api.Class<TimeManager>("TimeManager", "The corrected clock (device time plus the offset reported by the game's time endpoint), calendar conversions at UTC+8, and named interval timers and...")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &TimeManager::Instance, "The instance.")
      .Field("checkTimeUrl", &TimeManager::checkTimeUrl, "The check time url: setting net.time_url; empty disables correction")
      .Field("timeOffset", &TimeManager::timeOffset, "The time offset: server minus device, milliseconds")
      .Property("Now", &TimeManager::Now, "The now.")
      .Property("NowDateTime", &TimeManager::NowDateTime, "The now date time.")
      .StaticMethod("GetTimeStamp", [](std::optional<bool> b) { return TimeManager::GetTimeStamp(b.value_or(false)); }, "Returns the time stamp.", {"bflag"})
      .StaticMethod("GetDateTime", &TimeManager::GetDateTime, "Returns the date time.", {"timeStamp"})
      .Method("CheckTimeOffset", [](TimeManager& t) { t.StartCoroutine(t.CheckTimeOffset()); }, "Checks time offset.")
      .Method("StartTime", &TimeManager::StartTime, "Starts time.", {"flag", "startTimeNum", "during", "restart", "callBack(time)"})
      .Method("StartTimeStamp", &TimeManager::StartTimeStamp, "Starts time stamp.",
              {"flag", "startTimeStamp", "overTimeStamp", "duringCallBack(leftTime)", "overCallBack"})
      .Method("OverTime", &TimeManager::OverTime, "Over time.", {"flag"})
      .Method("PauseTime", &TimeManager::PauseTime, "Pause time.", {"flag"})
      .Method("RePlayTime", &TimeManager::RePlayTime, "Re play time.", {"flag"})
      .Method("IsTimeFlag", &TimeManager::IsTimeFlag, "Whether time flag.", {"flag"});

  api.Class<YieldInstruction>("engine.YieldInstruction", "A wait chosen at run time (the scripts' \"to_yield\"): nothing (one frame), seconds, real seconds, end of frame, a predicate, an operation, or a routine to...")
      .StaticMethod("Frame", &YieldInstruction::Frame, "Frame.")
      .StaticMethod("Seconds", &YieldInstruction::Seconds, "Seconds.", {"seconds"})
      .StaticMethod("SecondsRealtime", &YieldInstruction::SecondsRealtime, "Seconds realtime.", {"seconds"})
      .StaticMethod("EndOfFrame", &YieldInstruction::EndOfFrame, "End of frame.")
      .StaticMethod("Until", &YieldInstruction::Until, "Until.", {"ready"});

  using Actions = ActionContainer<std::function<void()>>;
  api.Class<Actions>("ActionContainer", "A list of script callbacks called together.")
      .StaticMethod("New", [] { return std::make_shared<Actions>(); }, "New.")
      .Method("Add", &Actions::Add, "Adds.", {"objKey", "callback"})
      .Method("Remove", &Actions::Remove, "Removes.", {"objKey"})
      .Method("Contains", &Actions::Contains, "Contains.", {"objKey"})
      .Property("Count", &Actions::Count, "The count.")
      .Method("Invoke", [](Actions& a) { a.Invoke(); }, "Invoke.");

  api.Class<engine::Coroutine>("engine.Coroutine", "Handle of a started routine.").Method("IsDone", &engine::Coroutine::IsDone, "Whether done.");

  using Runner = CoroutineRunner;
  using Cb = Runner::Callback;
  api.Class<Runner>("CoroutineRunner", "Shared runner: waits for something, then calls back.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &Runner::Instance, "The instance.")
      .Overloads("YieldAndCallback", "Yield and callback.",
                 {engine::lua::overload(static_cast<engine::Coroutine (Runner::*)(YieldInstruction, Cb)>(&Runner::YieldAndCallback),
                                        {"to_yield", "callback"}),
                  engine::lua::overload(static_cast<engine::Coroutine (Runner::*)(const std::string&, YieldInstruction, Cb)>(
                                            &Runner::YieldAndCallback),
                                        {"sign", "to_yield", "callback"})})
      .Method("StopAllCoroutines", [](Runner& r, const std::string& sign) { r.StopAllCoroutines(sign); }, "Stops all coroutines.", {"sign"})
      .Method("BreakCoroutine", [](Runner& r, YieldInstruction y, Cb cb) { r.BreakCoroutine(std::move(y), std::move(cb)); }, "Break coroutine.",
              {"to_yield", "callback"});
}
