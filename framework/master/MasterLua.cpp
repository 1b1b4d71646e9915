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
  api.Class<SPresenter>("SPresenter", "Base of feature presenters: state and rules without UI, driven by the scripts' lifecycle calls (OnInit, OnEnter, ...).")
      .Property("logTag", [](const SPresenter& p) { return p.logTag(); },
                [](SPresenter& p, const std::string& v) { p.SetLogTag(v); }, "The log tag.")
      .Method("OnInit", &SPresenter::OnInit, "Called on init.")
      .Method("OnEnter", &SPresenter::OnEnter, "Called on enter.")
      .Method("OnEnterMainScene", &SPresenter::OnEnterMainScene, "Called on enter main scene.")
      .Method("OnNewDay", &SPresenter::OnNewDay, "Called on new day.")
      .Method("OnSecondTick", &SPresenter::OnSecondTick, "Called on second tick.")
      .Method("Update", &SPresenter::Update, "Updates.", {"dt"})
      .Method("LogDebug", [](const SPresenter& p, const std::vector<std::string>& strs) {
        if (!Master::Util::IsLog()) return;
        std::string line = p.logTag() + "->";
        for (size_t i = 0; i < strs.size(); ++i) line += (i > 0 ? ", " : "") + strs[i];
        Master::Util::LogDebugLine(line);
      }, "Log debug.", {"strs"});
}

void RegisterPlayerLua(engine::lua::Api& api) {
  using Master::SPlayer;
  api.Enum<SPlayer::EventType>("Master.SPlayer.EventType", "Events of the player object: the one-second tick and the per-frame update.",
      {{"OnSecondTick", SPlayer::EventType::OnSecondTick}, {"OnUpdate", SPlayer::EventType::OnUpdate}});
  api.Class<SPlayer::Listener>("Master.SPlayer.Listener", "Listeners of the player object: callbacks run every frame or every second.")
      .Method("OnUpdate", &SPlayer::Listener::OnUpdate, "Called on update.", {"objKey", "callback"})
      .Method("OnSecondTick", &SPlayer::Listener::OnSecondTick, "Called on second tick.", {"objKey", "callback"});
  api.Class<SPlayer>("Master.SPlayer", "Facade over the scripts' `player` table: the game clock, the per-frame and per-second ticks, and the presenter registry.")
      .StaticField("player", &SPlayer::player, "The scripts' player table.")
      .StaticField("sui", &SPlayer::sui, "The scripts' UI table.")
      .StaticField("LanguageConfig", &SPlayer::LanguageConfig, "The scripts' language table.")
      .StaticField("sg", &SPlayer::sg, "The scripts' game table.")
      .StaticField("isRunning", &SPlayer::isRunning, "Whether the player object runs.")
      .StaticProperty("listener", [] { return &SPlayer::listener; }, "The listeners of the player object.")
      .StaticProperty("curTime", &SPlayer::curTime, "The game clock: player.time, Unix seconds.")
      .StaticProperty("isTimeOk", &SPlayer::isTimeOk, "The is time ok: player.date exists, its requestTimeOk is true and curTime is not 0.")
      .StaticProperty("openMoney", &SPlayer::openMoney, "The scripts' real-money switch.")
      .StaticProperty("IsEmptyPackage", &SPlayer::IsEmptyPackage, "Whether the app runs on the inert bridge.")
      .StaticMethod("Init", &SPlayer::Init, "Starts the per-frame save of the record store through player:AddListener.")
      .StaticMethod("AddListener", &SPlayer::AddListener, "Adds listener: player:AddListener(key, type, update).", {"key", "type", "update"})
      .StaticMethod("RemoveAllListener", &SPlayer::RemoveAllListener, "Removes all listener: player:RemoveAllListener(key), then the key is removed from every registered presenter listener (see AddRemoveListenerHook).", {"key"});
}

void RegisterTimerLua(engine::lua::Api& api) {
  using Master::STimer;
  api.Class<STimer>("Master.STimer", "Named countdown timers owned by one object, stepped by Update(delta) once per frame.")
      .Constructor<>("A new STimer.")
      .Method("SetTimer", [](STimer& t, float interval, Fn callback, std::optional<std::string> key,
                             std::optional<int> runCount) {
        t.SetTimer(interval, std::move(callback), key.value_or(""), runCount.value_or(0));
      }, "A live timer named key is reset in place (keeping its paused flag and its place).", {"interval", "callback", "key", "runCount"})
      .Method("RemoveTimer", &STimer::RemoveTimer, "Removes timer.", {"key"})
      .Method("PauseTimerByKey", &STimer::PauseTimerByKey, "Pause timer by key.", {"key"})
      .Method("ResumeTimerByKey", &STimer::ResumeTimerByKey, "Resume timer by key.", {"key"})
      .Method("ReClock", &STimer::ReClock, "Re clock.", {"key"})
      .Method("SetInterval", &STimer::SetInterval, "Sets the interval.", {"key", "interval"})
      .Method("SetPassTime", &STimer::SetPassTime, "Sets the pass time.", {"key", "t"})
      .Method("GetPassTime", &STimer::GetPassTime, "Returns the pass time.", {"key"})
      .Method("GetLeftTime", &STimer::GetLeftTime, "Returns the left time.", {"key"})
      .Method("CallTimer", &STimer::CallTimer, "Call timer.", {"key"})
      .Method("GetRunIndex", &STimer::GetRunIndex, "Returns the run index.", {"key"})
      .Method("HasTimer", &STimer::HasTimer, "Whether there is timer.", {"key"})
      .Method("Clear", &STimer::Clear, "Disposes every linked timer.")
      .Method("Update", &STimer::Update, "Updates.", {"delta"})
      .Property("Count", &STimer::Count, "The count.");
}

void RegisterDataLua(engine::lua::Api& api) {
  using Master::ISDataOption;
  using Master::SDataManager;
  api.Class<ISDataOption>("Master.ISDataOption", "One persisted record: a preference holding Base64 of the record's JSON text.")
      .Field("isDirty", &ISDataOption::isDirty, "Whether the record changed since it was written.")
      .Field("saveInterval", &ISDataOption::saveInterval, "Seconds between real-time saves (0: saved on the next frame).")
      .Field("savePassTime", &ISDataOption::savePassTime, "Seconds since the last real-time save.")
      .Property("name", [](const ISDataOption& o) { return o.name; }, "The record's type name.")
      .Property("storeObject", [](const ISDataOption& o) { return o.storeObject(); }, "The record as JSON text; replace it from JSON text (throws on wrong types); reset to default.")
      .Method("SetDirty", [](ISDataOption& o, std::optional<bool> saveOnUpdate) { o.SetDirty(saveOnUpdate.value_or(false)); }, "Marks the record changed: written on the next frame (or at its interval).",
              {"saveOnUpdate"})
      .Method("SaveNow", &ISDataOption::SaveNow, "Writes the record now.");
  api.Class<SDataManager>("Master.SDataManager", "The record store: one SDataOption per record type, loaded on first request and kept for the process, saved by the per-frame Update (started by SPlayer::Init).")
      .StaticProperty("SaveKey", [] { return std::string(SDataManager::SaveKey); }, "Prefix of the preference keys of the records.")
      .StaticProperty("PlaceSaveKey", [] { return std::string(SDataManager::PlaceSaveKey); }, "Prefix of the preference keys of the place records.")
      .StaticProperty("instance", &SDataManager::Instance, "The record store.")
      .StaticMethod("SaveDataNow", &SDataManager::SaveDataNow, "Clears the dirty flag and writes at once when dirty.", {"option"})
      .StaticMethod("SaveData", &SDataManager::SaveData, "Writes whatever the flag.", {"option"})
      .StaticMethod("NeedFlushData", &SDataManager::NeedFlushData, "Need flush data: flush the preferences store at the end of the next Update.")
      .StaticMethod("GetOptionByName", [](const std::string& name) -> ISDataOption* {
        for (auto& o : SDataManager::options())
          if (o->name == name) return o.get();
        return nullptr;
      }, "The stored record of a type name, loaded on first request.", {"name"})
      .Method("Update", &SDataManager::Update, "The per-frame save: writes the records due and flushes when asked.")
      .Method("LoadAllData", &SDataManager::LoadAllData, "Loads every known record.")
      .Method("SaveAllDataNow", &SDataManager::SaveAllDataNow, "Writes every record now.")
      .Method("SaveAllDataOnFrame", &SDataManager::SaveAllDataOnFrame, "Marks every record to be written on the next frame.")
      .Method("CheckInit", &SDataManager::CheckInit, "Marks the record store initialised.");
}

void RegisterUtilLua(engine::lua::Api& api) {
  using Master::Util;
  api.Class<Util>("Master.Util", "Shared helpers of the framework: script-table calls, log texts, switches and time texts.")
      .StaticMethod("LogDebug", [](const std::string& tag, const std::vector<std::string>& values) {
        if (!Util::IsLog()) return;
        std::string line = tag + "->";
        for (size_t i = 0; i < values.size(); ++i) line += (i > 0 ? ", " : "") + values[i];
        Util::LogDebugLine(line);
      }, "Log debug.", {"tag", "values"})
      .StaticMethod("ListToStr", [](std::optional<std::vector<std::string>> values) {
        return values ? Util::ListToStr(*values) : std::string("null");
      }, "List to str.", {"values"})
      .StaticMethod("EqualsIgnoreCase", [](const std::string& a, const std::string& b) { return Util::EqualsIgnoreCase(a, b); }, "Equals ignore case.",
                    {"a", "b"})
      .StaticMethod("ToThousandsString", &Util::ToThousandsString, "Converts to thousands string.", {"n"})
      .StaticMethod("ToKMBTUnitString", &Util::ToKMBTUnitString, "Converts to kmbt unit string.", {"v"})
      .StaticProperty("IsLog", &Util::IsLog, "Whether log.")
      .StaticProperty("IsTestMode", &Util::IsTestMode, "Whether test mode.")
      .StaticProperty("localTimeStamp", &Util::localTimeStamp, "The local time stamp.")
      .StaticProperty("localTimeStampMill", &Util::localTimeStampMill, "The local time stamp mill.")
      .StaticMethod("DateToTimeStamp", &Util::DateToTimeStamp, "Date to time stamp.", {"date"})
      .StaticMethod("DateToTimeStampMill", &Util::DateToTimeStampMill, "Date to time stamp mill.", {"date"})
      .StaticMethod("TimeStampToDate", &Util::TimeStampToDate, "Time stamp to date.", {"seconds"})
      .StaticMethod("TimeStampFormat", &Util::TimeStampFormat, "Time stamp format: \"yyyy-MM-dd HH:mm:ss\", local", {"seconds"})
      .StaticMethod("TimeLogStr", &Util::TimeLogStr, "Time log str: \"0\" for 0, else \"yyyy/MM/dd/HH:mm:ss\"", {"seconds"});
  api.Class<Master::BigTips>("Master.BigTips", "The scripts' transient toast: sui.BigTips:ShowTips(message).").StaticMethod("ShowTips", &Master::BigTips::ShowTips, "Shows tips.", {"msg"});
  api.Class<Master::RandomUtil>("Master.RandomUtil", "Uniform random numbers from the engine's random source.").StaticProperty("value", &Master::RandomUtil::value, "The value: uniform in [0, 1).");
}

void RegisterLanguageLua(engine::lua::Api& api) {
  using Language::LanguageMgr;
  api.Enum<LanguageMgr::EventType>("Language.LanguageMgr.EventType", "Events of the language manager.",
      {{"OnLanguageChange", LanguageMgr::EventType::OnLanguageChange}});
  api.Class<LanguageMgr::Listener>("Language.LanguageMgr.Listener", "Listeners of the language manager: callbacks told when the language changes.")
      .Method("OnLanguageChange", &LanguageMgr::Listener::OnLanguageChange, "Called on language change.", {"objKey", "callback"})
      .Method("Remove", [](LanguageMgr::Listener& l, const std::string& k) { l.Remove(k); }, "Removes every listener of owner.", {"objKey"})
      .Method("EmitEvent", [](LanguageMgr::Listener& l, LanguageMgr::EventType t) { l.EmitEvent(t); }, "Emit event.", {"eventType"});
  api.Class<LanguageMgr>("Language.LanguageMgr", "Texts of the scripts' language table (SPlayer::LanguageConfig), \"en\" column only.")
      .StaticProperty("Instance", &LanguageMgr::Instance, "The instance.")
      .StaticField("curLanguageKey", &LanguageMgr::curLanguageKey, "The current language key.")
      .StaticMethod("GetTextByKey", [](const std::string& key) {
        std::string text;
        bool ok = LanguageMgr::GetTextByKey(key, text);
        return std::make_tuple(ok, text);
      }, "Returns the text by key: entry \"S_\" + key with a non-empty \"en\" text: text is that, true.", {"key"})
      .StaticMethod("AddObserver", [](LuaRef) {}, "Adds observer: kept for the scripts' calls.", {"component"})
      .Property("listener", [](LanguageMgr& m) { return &m.listener; }, "The listener.");
}

void RegisterDateLua(engine::lua::Api& api) {
  using Master::SDateManager;
  using TimeFn = std::function<void(int64_t)>;
  api.Class<SDateManager>("Master.SDateManager", "The game's day clock: whole Unix seconds anchored on server answers the scripts feed in, advanced once per second between them and never moved back.")
      .Constructor<>("A new SDateManager.")
      .Property("countdownNewDay", &SDateManager::countdownNewDay, "The countdown new day.")
      .Property("requestTimeOk", &SDateManager::requestTimeOk, "The request time ok.")
      .Property("playTime", &SDateManager::playTime, "The play time.")
      .Property("offlineTime", &SDateManager::offlineTime, "The offline time.")
      .Property("curTime", &SDateManager::curTime, "The current time.")
      .Field("isLog", &SDateManager::isLog, "Whether log.")
      .Field("saveInterval", &SDateManager::saveInterval, "The save interval.")
      .Field("requestInterval", &SDateManager::requestInterval, "The request interval.")
      .Field("newDayMode", &SDateManager::newDayMode, "The new day mode.")
      .Method("CheckInit", &SDateManager::CheckInit, "Loads the stored clock record once; a record that does not decode is reported and the clock starts from the default.")
      .StaticMethod("GetNextNewDayWithLocalTime", &SDateManager::GetNextNewDayWithLocalTime, "The first day boundary after secondTick: local midnight (zone's standard offset) for mode 0, UTC midnight otherwise.", {"secondTick", "newDayMode"})
      .Method("CalcRequestTimeInterval", &SDateManager::CalcRequestTimeInterval, "Calc request time interval.")
      .Method("SendGetTimeRequest", &SDateManager::SendGetTimeRequest, "Sends get time request.")
      .Method("EnterForeground", &SDateManager::EnterForeground, "Enter foreground.")
      .Method("RequestTime", &SDateManager::RequestTime, "Request time.")
      .Method("OnTimeResponse", &SDateManager::OnTimeResponse, "Called on time response.", {"timeStampSeconds"})
      .Method("SetCurrentTime", &SDateManager::SetCurrentTime, "Sets the current time.", {"time"})
      .Method("SaveData", &SDateManager::SaveData, "Saves data.")
      .Method("AddNewDayCallback", [](SDateManager& d, const std::string& k, Fn f) { d.AddNewDayCallback(k, std::move(f)); }, "Adds new day callback.",
              {"key", "callback"})
      .Method("RemoveNewDayCallback", &SDateManager::RemoveNewDayCallback, "Removes new day callback.", {"key"})
      .Method("AddTimeUpdateCallback",
              [](SDateManager& d, const std::string& k, TimeFn f) { d.AddTimeUpdateCallback(k, std::move(f)); }, "Adds time update callback.",
              {"key", "callback(secondTick)"})
      .Method("RemoveTimeUpdateCallback", &SDateManager::RemoveTimeUpdateCallback, "Removes time update callback.", {"key"})
      .Method("AddRequestServerTimeImpl",
              [](SDateManager& d, const std::string& k, Fn f) { d.AddRequestServerTimeImpl(k, std::move(f)); }, "Adds request server time impl.",
              {"key", "callback"})
      .Method("RemoveRequestServerTimeImpl", &SDateManager::RemoveRequestServerTimeImpl, "Removes request server time impl.", {"key"})
      .Method("OnNewDay", &SDateManager::OnNewDay, "Called on new day.")
      .Method("OnSecondTick", &SDateManager::OnSecondTick, "Called on second tick.")
      .Method("Update", &SDateManager::Update, "Updates.", {"dt"});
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
