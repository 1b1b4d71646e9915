#include "framework/master/MasterLua.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/lua/Lua.h"
#include "framework/master/BigTips.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/RandomUtil.h"
#include "framework/master/SDataManager.h"
#include "framework/master/SDateManager.h"
#include "framework/master/SPlayer.h"
#include "framework/master/SPresenter.h"
#include "framework/master/STimer.h"
#include "framework/master/Util.h"

namespace {

using engine::lua::LuaRef;
using Fn = std::function<void()>;

void RegisterPresenterLua(engine::lua::Api& api) {
  api.Class<SPresenter>("SPresenter")
      .Property("logTag", [](const SPresenter& p) { return p.logTag(); },
                [](SPresenter& p, const std::string& v) { p.SetLogTag(v); })
      .Method("OnInit", &SPresenter::OnInit)
      .Method("OnEnter", &SPresenter::OnEnter)
      .Method("OnEnterMainScene", &SPresenter::OnEnterMainScene)
      .Method("OnNewDay", &SPresenter::OnNewDay)
      .Method("OnSecondTick", &SPresenter::OnSecondTick)
      .Method("Update", &SPresenter::Update, {"dt"})
      .Method("LogDebug", [](const SPresenter& p, const std::vector<std::string>& strs) {
        if (!Master::Util::IsLog()) return;
        std::string line = p.logTag() + "->";
        for (size_t i = 0; i < strs.size(); ++i) line += (i > 0 ? ", " : "") + strs[i];
        Master::Util::LogDebugLine(line);
      }, {"strs"});
}

void RegisterPlayerLua(engine::lua::Api& api) {
  using Master::SPlayer;
  api.Enum<SPlayer::EventType>("Master.SPlayer.EventType", {{"OnSecondTick", 0}, {"OnUpdate", 1}});
  api.Class<SPlayer::Listener>("Master.SPlayer.Listener")
      .Method("OnUpdate", &SPlayer::Listener::OnUpdate, {"objKey", "callback"})
      .Method("OnSecondTick", &SPlayer::Listener::OnSecondTick, {"objKey", "callback"});
  api.Class<SPlayer>("Master.SPlayer")
      .StaticField("player", &SPlayer::player)
      .StaticField("sui", &SPlayer::sui)
      .StaticField("LanguageConfig", &SPlayer::LanguageConfig)
      .StaticField("sg", &SPlayer::sg)
      .StaticField("isRunning", &SPlayer::isRunning)
      .StaticProperty("listener", [] { return &SPlayer::listener; })
      .StaticProperty("curTime", &SPlayer::curTime)
      .StaticProperty("isTimeOk", &SPlayer::isTimeOk)
      .StaticProperty("openMoney", &SPlayer::openMoney)
      .StaticProperty("IsEmptyPackage", &SPlayer::IsEmptyPackage)
      .StaticMethod("Init", &SPlayer::Init)
      .StaticMethod("AddListener", &SPlayer::AddListener, {"key", "type", "update"})
      .StaticMethod("RemoveAllListener", &SPlayer::RemoveAllListener, {"key"});
}

void RegisterTimerLua(engine::lua::Api& api) {
  using Master::STimer;
  api.Class<STimer>("Master.STimer")
      .Constructor<>()
      .Method("SetTimer", [](STimer& t, float interval, Fn callback, std::optional<std::string> key,
                             std::optional<int> runCount) {
        t.SetTimer(interval, std::move(callback), key.value_or(""), runCount.value_or(0));
      }, {"interval", "callback", "key", "runCount"})
      .Method("RemoveTimer", &STimer::RemoveTimer, {"key"})
      .Method("PauseTimerByKey", &STimer::PauseTimerByKey, {"key"})
      .Method("ResumeTimerByKey", &STimer::ResumeTimerByKey, {"key"})
      .Method("ReClock", &STimer::ReClock, {"key"})
      .Method("SetInterval", &STimer::SetInterval, {"key", "interval"})
      .Method("SetPassTime", &STimer::SetPassTime, {"key", "t"})
      .Method("GetPassTime", &STimer::GetPassTime, {"key"})
      .Method("GetLeftTime", &STimer::GetLeftTime, {"key"})
      .Method("CallTimer", &STimer::CallTimer, {"key"})
      .Method("GetRunIndex", &STimer::GetRunIndex, {"key"})
      .Method("HasTimer", &STimer::HasTimer, {"key"})
      .Method("Clear", &STimer::Clear)
      .Method("Update", &STimer::Update, {"delta"})
      .Property("Count", &STimer::Count);
}

void RegisterDataLua(engine::lua::Api& api) {
  using Master::ISDataOption;
  using Master::SDataManager;
  api.Class<ISDataOption>("Master.ISDataOption")
      .Field("isDirty", &ISDataOption::isDirty)
      .Field("saveInterval", &ISDataOption::saveInterval)
      .Field("savePassTime", &ISDataOption::savePassTime)
      .Property("name", [](const ISDataOption& o) { return o.name; })
      .Property("storeObject", [](const ISDataOption& o) { return o.storeObject(); })
      .Method("SetDirty", [](ISDataOption& o, std::optional<bool> saveOnUpdate) { o.SetDirty(saveOnUpdate.value_or(false)); },
              {"saveOnUpdate"})
      .Method("SaveNow", &ISDataOption::SaveNow);
  api.Class<SDataManager>("Master.SDataManager")
      .StaticProperty("SaveKey", [] { return std::string(SDataManager::SaveKey); })
      .StaticProperty("PlaceSaveKey", [] { return std::string(SDataManager::PlaceSaveKey); })
      .StaticProperty("instance", &SDataManager::Instance)
      .StaticMethod("SaveDataNow", &SDataManager::SaveDataNow, {"option"})
      .StaticMethod("SaveData", &SDataManager::SaveData, {"option"})
      .StaticMethod("NeedFlushData", &SDataManager::NeedFlushData)
      .StaticMethod("WaitForWrites", &SDataManager::WaitForWrites)
      .StaticMethod("GetOptionByName", [](const std::string& name) -> ISDataOption* {
        for (auto& o : SDataManager::options())
          if (o->name == name) return o.get();
        return nullptr;
      }, {"name"})
      .Method("Update", &SDataManager::Update)
      .Method("LoadAllData", &SDataManager::LoadAllData)
      .Method("SaveAllDataNow", &SDataManager::SaveAllDataNow)
      .Method("SaveAllDataOnFrame", &SDataManager::SaveAllDataOnFrame)
      .Method("Flush", &SDataManager::Flush)
      .Method("CheckInit", &SDataManager::CheckInit);
}

void RegisterUtilLua(engine::lua::Api& api) {
  using Master::Util;
  api.Class<Util>("Master.Util")
      .StaticMethod("LogDebug", [](const std::string& tag, const std::vector<std::string>& values) {
        if (!Util::IsLog()) return;
        std::string line = tag + "->";
        for (size_t i = 0; i < values.size(); ++i) line += (i > 0 ? ", " : "") + values[i];
        Util::LogDebugLine(line);
      }, {"tag", "values"})
      .StaticMethod("ListToStr", [](std::optional<std::vector<std::string>> values) {
        return values ? Util::ListToStr(*values) : std::string("null");
      }, {"values"})
      .StaticMethod("EqualsIgnoreCase", [](const std::string& a, const std::string& b) { return Util::EqualsIgnoreCase(a, b); },
                    {"a", "b"})
      .StaticMethod("ToThousandsString", &Util::ToThousandsString, {"n"})
      .StaticMethod("ToKMBTUnitString", &Util::ToKMBTUnitString, {"v"})
      .StaticProperty("IsLog", &Util::IsLog)
      .StaticProperty("IsTestMode", &Util::IsTestMode)
      .StaticProperty("localTimeStamp", &Util::localTimeStamp)
      .StaticProperty("localTimeStampMill", &Util::localTimeStampMill)
      .StaticMethod("DateToTimeStamp", &Util::DateToTimeStamp, {"date"})
      .StaticMethod("DateToTimeStampMill", &Util::DateToTimeStampMill, {"date"})
      .StaticMethod("TimeStampToDate", &Util::TimeStampToDate, {"seconds"})
      .StaticMethod("TimeStampFormat", &Util::TimeStampFormat, {"seconds"})
      .StaticMethod("TimeLogStr", &Util::TimeLogStr, {"seconds"});
  api.Class<Master::BigTips>("Master.BigTips").StaticMethod("ShowTips", &Master::BigTips::ShowTips, {"msg"});
  api.Class<Master::RandomUtil>("Master.RandomUtil").StaticProperty("value", &Master::RandomUtil::value);
}

void RegisterLanguageLua(engine::lua::Api& api) {
  using Language::LanguageMgr;
  api.Enum<LanguageMgr::EventType>("Language.LanguageMgr.EventType", {{"OnLanguageChange", 0}});
  api.Class<LanguageMgr::Listener>("Language.LanguageMgr.Listener")
      .Method("OnLanguageChange", &LanguageMgr::Listener::OnLanguageChange, {"objKey", "callback"})
      .Method("Remove", [](LanguageMgr::Listener& l, const std::string& k) { l.Remove(k); }, {"objKey"})
      .Method("EmitEvent", [](LanguageMgr::Listener& l, LanguageMgr::EventType t) { l.EmitEvent(t); }, {"eventType"});
  api.Class<LanguageMgr>("Language.LanguageMgr")
      .StaticProperty("Instance", &LanguageMgr::Instance)
      .StaticField("curLanguageKey", &LanguageMgr::curLanguageKey)
      .StaticMethod("GetTextByKey", [](const std::string& key) {
        std::string text;
        bool ok = LanguageMgr::GetTextByKey(key, text);
        return std::make_tuple(ok, text);
      }, {"key"})
      .StaticMethod("AddObserver", [](LuaRef) {}, {"component"})
      .Property("listener", [](LanguageMgr& m) { return &m.listener; });
}

void RegisterDateLua(engine::lua::Api& api) {
  using Master::SDateManager;
  using TimeFn = std::function<void(int64_t)>;
  api.Class<SDateManager>("Master.SDateManager")
      .Constructor<>()
      .Property("countdownNewDay", &SDateManager::countdownNewDay)
      .Property("requestTimeOk", &SDateManager::requestTimeOk)
      .Property("playTime", &SDateManager::playTime)
      .Property("offlineTime", &SDateManager::offlineTime)
      .Property("curTime", &SDateManager::curTime)
      .Field("isLog", &SDateManager::isLog)
      .Field("saveInterval", &SDateManager::saveInterval)
      .Field("requestInterval", &SDateManager::requestInterval)
      .Field("newDayMode", &SDateManager::newDayMode)
      .Method("CheckInit", &SDateManager::CheckInit)
      .StaticMethod("GetNextNewDayWithLocalTime", &SDateManager::GetNextNewDayWithLocalTime, {"secondTick", "newDayMode"})
      .Method("CalcRequestTimeInterval", &SDateManager::CalcRequestTimeInterval)
      .Method("SendGetTimeRequest", &SDateManager::SendGetTimeRequest)
      .Method("EnterForeground", &SDateManager::EnterForeground)
      .Method("RequestTime", &SDateManager::RequestTime)
      .Method("OnTimeResponse", &SDateManager::OnTimeResponse, {"timeStampSeconds"})
      .Method("SetCurrentTime", &SDateManager::SetCurrentTime, {"time"})
      .Method("SaveData", &SDateManager::SaveData)
      .Method("AddNewDayCallback", [](SDateManager& d, const std::string& k, Fn f) { d.AddNewDayCallback(k, std::move(f)); },
              {"key", "callback"})
      .Method("RemoveNewDayCallback", &SDateManager::RemoveNewDayCallback, {"key"})
      .Method("AddTimeUpdateCallback",
              [](SDateManager& d, const std::string& k, TimeFn f) { d.AddTimeUpdateCallback(k, std::move(f)); },
              {"key", "callback"})
      .Method("RemoveTimeUpdateCallback", &SDateManager::RemoveTimeUpdateCallback, {"key"})
      .Method("AddRequestServerTimeImpl",
              [](SDateManager& d, const std::string& k, Fn f) { d.AddRequestServerTimeImpl(k, std::move(f)); },
              {"key", "callback"})
      .Method("RemoveRequestServerTimeImpl", &SDateManager::RemoveRequestServerTimeImpl, {"key"})
      .Method("OnNewDay", &SDateManager::OnNewDay)
      .Method("OnSecondTick", &SDateManager::OnSecondTick)
      .Method("Update", &SDateManager::Update, {"dt"});
}

}  // namespace

void RegisterMasterLua(engine::lua::Api& api) {
  RegisterPresenterLua(api);
  RegisterPlayerLua(api);
  RegisterTimerLua(api);
  RegisterDataLua(api);
  RegisterUtilLua(api);
  RegisterLanguageLua(api);
  RegisterDateLua(api);
}
