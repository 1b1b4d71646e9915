#include "host/HostLua.h"

#include "engine/core/Routine.h"
#include "engine/lua/Lua.h"
#include "host/CoroutineRunner.h"
#include "host/GameMaster.h"
#include "host/TimeManager.h"

void RegisterHostLua(engine::lua::Api& api) {
  using engine::YieldInstruction;
  api.Enum<GameConfig::RunMode>("GameConfig.RunMode", {{"Normal", 0}, {"EditorMode", 1}, {"EditorSimulate", 2},
                                                         {"EditorHalfSimulate", 3}, {"EditorLocalTest", 4}, {"BuildLocalTest", 5}});
  api.Enum<GameConfig::LuaState>("GameConfig.LuaState", {{"Editor", 0}, {"Resource", 1}, {"HotFix", 2}});
  api.Enum<GameConfig::LoadState>("GameConfig.LoadState", {{"Resource", 0}, {"HotFix", 1}});
  api.Enum<GameConfig::ServerType>("GameConfig.ServerType", {{"development", 0}, {"test", 1}, {"online", 2}, {"TestDate", 3}});

  api.Class<GameConfig>("GameConfig")
      .Field("runMode", &GameConfig::runMode)
      .Field("editorRunMode", &GameConfig::editorRunMode)
      .Field("isEditor", &GameConfig::isEditor)
      .Field("isLog", &GameConfig::isLog)
      .Field("isPaused", &GameConfig::isPaused)
      .Field("isTestGame", &GameConfig::isTestGame)
      .Field("useLocalAb", &GameConfig::useLocalAb)
      .Field("appApiVersionCode", &GameConfig::appApiVersionCode)
      .Field("luaState", &GameConfig::luaState)
      .Field("loadState", &GameConfig::loadState)
      .Field("serverType", &GameConfig::serverType)
      .Field("apiKey", &GameConfig::apiKey)
      .Field("channelID", &GameConfig::channelID)
      .Field("subChannelID", &GameConfig::subChannelID)
      .Field("platform", &GameConfig::platform)
      .Field("deviceType", &GameConfig::deviceType)
      .Field("deviceId", &GameConfig::deviceId)
      .Field("device", &GameConfig::device)
      .Field("deviceVersion", &GameConfig::deviceVersion)
      .Field("appVersion", &GameConfig::appVersion);

  api.Class<GameMaster>("GameMaster")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &GameMaster::Instance)
      .StaticMethod("CheckObj", [](const engine::lua::LuaRef& obj) { return engine::lua::IsLiveObject(obj); }, {"obj"})
      .Field("gameConfig", &GameMaster::gameConfig)
      .Field("ApplicationFocusCallBack", &GameMaster::ApplicationFocusCallBack)
      .Field("ApplicationPauseCallBack", &GameMaster::ApplicationPauseCallBack)
      .Method("AddOnUpdateCallback", &GameMaster::AddOnUpdateCallback, {"key", "callback"})
      .Method("RemoveOnUpdateCallback", &GameMaster::RemoveOnUpdateCallback, {"key"})
      .Method("AddOnNetTimeResponse", &GameMaster::AddOnNetTimeResponse, {"key", "callback"})
      .Method("RemoveOnNetTimeResponse", &GameMaster::RemoveOnNetTimeResponse, {"key"})
      .Method("AddOnFocusCallback", &GameMaster::AddOnFocusCallback, {"key", "callback"})
      .Method("RemoveOnFocusCallback", &GameMaster::RemoveOnFocusCallback, {"key"})
      .Method("AddOnPauseCallback", &GameMaster::AddOnPauseCallback, {"key", "callback"})
      .Method("RemoveOnPauseCallback", &GameMaster::RemoveOnPauseCallback, {"key"})
      .Method("AddOnQuitCallback", &GameMaster::AddOnQuitCallback, {"key", "callback"})
      .Method("RemoveOnQuitCallback", &GameMaster::RemoveOnQuitCallback, {"key"})
      .Method("StartSendTimeRequest", &GameMaster::StartSendTimeRequest)
      .Method("ResetNetTimeRequestUrl", &GameMaster::ResetNetTimeRequestUrl, {"urlList"});

  api.Class<TimeManager>("TimeManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &TimeManager::Instance)
      .Field("checkTimeUrl", &TimeManager::checkTimeUrl)
      .Field("timeOffset", &TimeManager::timeOffset)
      .Property("Now", &TimeManager::Now)
      .Property("NowDateTime", &TimeManager::NowDateTime)
      .StaticMethod("GetTimeStamp", [](std::optional<bool> b) { return TimeManager::GetTimeStamp(b.value_or(false)); }, {"bflag"})
      .StaticMethod("GetDateTime", &TimeManager::GetDateTime, {"timeStamp"})
      .Method("CheckTimeOffset", [](TimeManager& t) { t.StartCoroutine(t.CheckTimeOffset()); })
      .Method("StartTime", &TimeManager::StartTime, {"flag", "startTimeNum", "during", "restart", "callBack"})
      .Method("StartTimeStamp", &TimeManager::StartTimeStamp,
              {"flag", "startTimeStamp", "overTimeStamp", "duringCallBack", "overCallBack"})
      .Method("OverTime", &TimeManager::OverTime, {"flag"})
      .Method("PauseTime", &TimeManager::PauseTime, {"flag"})
      .Method("RePlayTime", &TimeManager::RePlayTime, {"flag"})
      .Method("IsTimeFlag", &TimeManager::IsTimeFlag, {"flag"});

  // Frame and EndOfFrame carry no data: one shared instance each, so a wait re-armed every frame
  // makes no new userdata.
  api.Class<YieldInstruction>("engine.YieldInstruction")
      .StaticMethod("Frame", []() -> const YieldInstruction& {
        static const auto* frame = new YieldInstruction(YieldInstruction::Frame());
        return *frame;
      })
      .StaticMethod("Seconds", &YieldInstruction::Seconds, {"seconds"})
      .StaticMethod("SecondsRealtime", &YieldInstruction::SecondsRealtime, {"seconds"})
      .StaticMethod("EndOfFrame", []() -> const YieldInstruction& {
        static const auto* end = new YieldInstruction(YieldInstruction::EndOfFrame());
        return *end;
      })
      .StaticMethod("Until", &YieldInstruction::Until, {"ready"});

  using Actions = ActionContainer<std::function<void()>>;
  api.Class<Actions>("ActionContainer")
      .StaticMethod("New", [] { return std::make_shared<Actions>(); })
      .Method("Add", &Actions::Add, {"objKey", "callback"})
      .Method("Remove", &Actions::Remove, {"objKey"})
      .Method("Contains", &Actions::Contains, {"objKey"})
      .Property("Count", &Actions::Count)
      .Method("Invoke", [](Actions& a) { a.Invoke(); });

  api.Class<engine::Coroutine>("engine.Coroutine").Method("IsDone", &engine::Coroutine::IsDone);

  using Runner = CoroutineRunner;
  using Cb = Runner::Callback;
  api.Class<Runner>("CoroutineRunner")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &Runner::Instance)
      .Overloads("YieldAndCallback",
                 {engine::lua::overload(static_cast<engine::Coroutine (Runner::*)(YieldInstruction, Cb)>(&Runner::YieldAndCallback)),
                  engine::lua::overload(static_cast<engine::Coroutine (Runner::*)(const std::string&, YieldInstruction, Cb)>(
                      &Runner::YieldAndCallback))})
      .Method("StopAllCoroutines", [](Runner& r, const std::string& sign) { r.StopAllCoroutines(sign); }, {"sign"})
      .Method("BreakCoroutine", [](Runner& r, YieldInstruction y, Cb cb) { r.BreakCoroutine(std::move(y), std::move(cb)); },
              {"to_yield", "callback"});
}
