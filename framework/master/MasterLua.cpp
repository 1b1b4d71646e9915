/*
 * Publishes the framework's C++ types to Lua through engine::lua::Api. RegisterMasterLua is the
 * entry point and passes the same api to seven file-local helpers, one per subject. Members whose
 * signature suits Lua are bound directly; lambdas adapt others, for example by filling in omitted
 * arguments, returning an out parameter or joining a list into a log line. Script calls therefore
 * work on the same live objects and static variables as the C++ code, with no copy of state kept
 * here. The quoted names are what scripts look up, so changing one breaks its callers although the
 * C++ still compiles.
 */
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

// Binds the lifecycle calls one to one, so the scripts decide when each of them runs; nothing here
// schedules them. logTag has both a getter and a setter, and LogDebug asks for the tag at each
// call, so a tag changed by a script shows from the next line on.
void RegisterPresenterLua(engine::lua::Api& api) {
  api.Class<SPresenter>("SPresenter",
                        "Base of feature presenters: state and rules without UI, driven by the scripts' lifecycle "
                        "calls (OnInit, OnEnter, ...).")
      .Property(
          "logTag", [](const SPresenter& p) { return p.logTag(); },
          [](SPresenter& p, const std::string& v) { p.SetLogTag(v); }, "Tag of the presenter's log lines.")
      .Method("OnInit", &SPresenter::OnInit, "Lifecycle: the game has initialised.")
      .Method("OnEnter", &SPresenter::OnEnter, "Lifecycle: the game has entered.")
      .Method("OnEnterMainScene", &SPresenter::OnEnterMainScene, "Lifecycle: the main scene is shown.")
      .Method("OnNewDay", &SPresenter::OnNewDay, "Lifecycle: a new day began.")
      .Method("OnSecondTick", &SPresenter::OnSecondTick, "Lifecycle: one second passed.")
      .Method("Update", &SPresenter::Update, "Lifecycle: one frame passed.", {"dt"})
      .Method("LogDebug",
              [](const SPresenter& p, const std::vector<std::string>& strs) {
                // Tested before the line is built, so a call with logging off costs no string
                // joining. The list itself has already been converted from Lua by then, so a
                // script with costly values should still test IsLog itself.
                if (!Master::Util::IsLog()) return;
                // For the tag "Shop" and the values "open" and "3" the finished line is
                // "Shop->open, 3". An empty list leaves just "Shop->".
                std::string line = p.logTag() + "->";
                // The separator goes in front of each item except the first, so none is left
                // hanging at the end.
                for (size_t i = 0; i < strs.size(); ++i) line += (i > 0 ? ", " : "") + strs[i];
                Master::Util::LogDebugLine(line);
              },
              "Writes a debug line under the presenter's tag.", {"strs"});
}

// Exposes the player facade in three steps: the event enum, the Listener type, then SPlayer, whose
// listener property hands out that Listener. Scripts can register either through the Listener's
// named methods or through AddListener with an event type.
void RegisterPlayerLua(engine::lua::Api& api) {
  using Master::SPlayer;
  // The names are given as text next to the C++ values, so renaming an enumerator does not change
  // what the scripts see. A newly added event has to be listed here as well before scripts can
  // name it.
  api.Enum<SPlayer::EventType>(
      "Master.SPlayer.EventType", "Events of the player object: the one-second tick and the per-frame update.",
      {{"OnSecondTick", SPlayer::EventType::OnSecondTick}, {"OnUpdate", SPlayer::EventType::OnUpdate}});
  // Both methods take the owner's objKey first. No removal is bound on this type, unlike the
  // language Listener further down; the removal offered to scripts in this function is
  // RemoveAllListener on SPlayer, which works by key.
  api.Class<SPlayer::Listener>("Master.SPlayer.Listener",
                               "Listeners of the player object: callbacks run every frame or every second.")
      .Method("OnUpdate", &SPlayer::Listener::OnUpdate, "Runs callback under objKey every frame.",
              {"objKey", "callback"})
      .Method("OnSecondTick", &SPlayer::Listener::OnSecondTick, "Runs callback under objKey every second.",
              {"objKey", "callback"});
  // Static fields are bound by address and so refer to the C++ variables themselves:
  // LanguageConfig is the very table that LanguageMgr::GetTextByKey searches. curTime, isTimeOk
  // and the other function-backed properties are computed by a call instead. The listener property
  // returns a pointer, so that scripts add callbacks to the one shared object and not to a copy.
  // Init matters to the record store too: it is what ties SDataManager::Update to the player's
  // tick, while frames without that tick are served by the store's end-of-frame hook.
  api.Class<SPlayer>("Master.SPlayer",
                     "Facade over the scripts' `player` table: the game clock, the per-frame and per-second ticks, and "
                     "the presenter registry.")
      .StaticField("player", &SPlayer::player, "The scripts' player table.")
      .StaticField("sui", &SPlayer::sui, "The scripts' UI table.")
      .StaticField("LanguageConfig", &SPlayer::LanguageConfig, "The scripts' language table.")
      .StaticField("sg", &SPlayer::sg, "The scripts' game table.")
      .StaticField("isRunning", &SPlayer::isRunning, "Whether the player object runs.")
      .StaticProperty(
          "listener", [] { return &SPlayer::listener; }, "The listeners of the player object.")
      .StaticProperty("curTime", &SPlayer::curTime, "The game clock: player.time, Unix seconds.")
      .StaticProperty("isTimeOk", &SPlayer::isTimeOk,
                      "The is time ok: player.date exists, its requestTimeOk is true and curTime is not 0.")
      .StaticProperty("openMoney", &SPlayer::openMoney, "The scripts' real-money switch.")
      .StaticProperty("IsEmptyPackage", &SPlayer::IsEmptyPackage, "Whether the app runs on the inert bridge.")
      .StaticMethod("Init", &SPlayer::Init, "Starts the per-frame save of the record store through player:AddListener.")
      .StaticMethod("AddListener", &SPlayer::AddListener,
                    "Registers update with the player for events of type under key.", {"key", "type", "update"})
      .StaticMethod("RemoveAllListener", &SPlayer::RemoveAllListener,
                    "Removes all listener: player:RemoveAllListener(key), then the key is removed from every "
                    "registered presenter listener (see AddRemoveListenerHook).",
                    {"key"});
}

// Unlike the static facades, STimer has a constructor here, so each script object can own a
// separate set of timers. Keys are therefore looked up within one STimer.
void RegisterTimerLua(engine::lua::Api& api) {
  using Master::STimer;
  // A set of timers moves only when its owner calls Update with the frame's seconds; no binding
  // here connects it to the player's tick. An owner that stops calling Update freezes all its
  // timers together, whereas PauseTimerByKey stops a single one.
  api.Class<STimer>("Master.STimer",
                    "Named countdown timers owned by one object, stepped by Update(delta) once per frame.")
      .Constructor<>("A new STimer.")
      .Method("SetTimer",
              [](STimer& t, float interval, Fn callback, std::optional<std::string> key, std::optional<int> runCount) {
                // Lua callers may leave out the last two arguments, which then arrive as empty
                // optionals. SetTimer(2.5, f) is passed on as interval 2.5, callback f, key "" and
                // runCount 0. An explicit 0 for runCount is thus the same as leaving it out. The
                // callback is a by-value parameter, so it can be moved on without another copy.
                t.SetTimer(interval, std::move(callback), key.value_or(""), runCount.value_or(0));
              },
              "A live timer named key is reset in place (keeping its paused flag and its place).",
              {"interval", "callback", "key", "runCount"})
      .Method("RemoveTimer", &STimer::RemoveTimer, "Removes the timer named key.", {"key"})
      .Method("PauseTimerByKey", &STimer::PauseTimerByKey, "Pauses the timer named key.", {"key"})
      .Method("ResumeTimerByKey", &STimer::ResumeTimerByKey, "Resumes the timer named key.", {"key"})
      .Method("ReClock", &STimer::ReClock, "Restarts the timer named key from zero.", {"key"})
      .Method("SetInterval", &STimer::SetInterval, "Sets the interval of the timer named key.", {"key", "interval"})
      .Method("SetPassTime", &STimer::SetPassTime, "Sets the time passed of the timer named key.", {"key", "t"})
      .Method("GetPassTime", &STimer::GetPassTime, "Seconds passed of the timer named key.", {"key"})
      .Method("GetLeftTime", &STimer::GetLeftTime, "Seconds left of the timer named key.", {"key"})
      .Method("CallTimer", &STimer::CallTimer, "Runs the callback of the timer named key now.", {"key"})
      .Method("GetRunIndex", &STimer::GetRunIndex, "How often the timer named key has run.", {"key"})
      .Method("HasTimer", &STimer::HasTimer, "Whether a timer named key exists.", {"key"})
      .Method("Clear", &STimer::Clear, "Disposes every linked timer.")
      .Method("Update", &STimer::Update, "Steps every timer by delta seconds.", {"delta"})
      .Property("Count", &STimer::Count, "How many timers exist.");
}

// Gives scripts the record store without the record types: they see the common base ISDataOption,
// and the typed GetOption<T> stays on the C++ side because a template needs its type at compile
// time.
void RegisterDataLua(engine::lua::Api& api) {
  using Master::ISDataOption;
  using Master::SDataManager;
  // One registration serves all record types. The three fields drive SDataManager::Cycle: while
  // isDirty is set, savePassTime grows by the frame time, and the record is written once it
  // reaches saveInterval. With an interval of 2 and frames of 0.5 seconds that happens on the
  // fourth frame. name is given no setter, since loading and writing use it as the preference key
  // and a change would part the record from its stored value. SetDirty called without an argument
  // passes false for saveOnUpdate.
  api.Class<ISDataOption>("Master.ISDataOption",
                          "One persisted record: a preference holding Base64 of the record's JSON text.")
      .Field("isDirty", &ISDataOption::isDirty, "Whether the record changed since it was written.")
      .Field("saveInterval", &ISDataOption::saveInterval,
             "Seconds between real-time saves (0: saved on the next frame).")
      .Field("savePassTime", &ISDataOption::savePassTime, "Seconds since the last real-time save.")
      .Property(
          "name", [](const ISDataOption& o) { return o.name; }, "The record's type name.")
      .Property(
          "storeObject", [](const ISDataOption& o) { return o.storeObject(); },
          "The record as JSON text; replace it from JSON text (throws on wrong types); reset to default.")
      .Method("SetDirty",
              [](ISDataOption& o, std::optional<bool> saveOnUpdate) { o.SetDirty(saveOnUpdate.value_or(false)); },
              "Marks the record changed: written on the next frame (or at its interval).", {"saveOnUpdate"})
      .Method("SaveNow", &ISDataOption::SaveNow, "Writes the record now.");
  // The saving calls differ in what they skip and whether they wait. SaveDataNow and
  // SaveAllDataNow pass over unchanged records and wait for each write; SaveData writes regardless
  // and leaves the dirty flag to its caller. Update writes only the changed records that are due
  // and does not wait for the writer thread, while Flush writes all changed ones, requests a disk
  // flush and then waits. Reading instance has an effect of its own: the first access installs the
  // save hook that covers end of frame, focus loss, pause and quit.
  api.Class<SDataManager>("Master.SDataManager",
                          "The record store: one SDataOption per record type, loaded on first request and kept for the "
                          "process, saved by the per-frame Update (started by SPlayer::Init).")
      .StaticProperty(
          "SaveKey", [] { return std::string(SDataManager::SaveKey); }, "Prefix of the preference keys of the records.")
      .StaticProperty(
          "PlaceSaveKey", [] { return std::string(SDataManager::PlaceSaveKey); },
          "Prefix of the preference keys of the place records.")
      .StaticProperty("instance", &SDataManager::Instance, "The record store.")
      .StaticMethod("SaveDataNow", &SDataManager::SaveDataNow, "Clears the dirty flag and writes at once when dirty.",
                    {"option"})
      .StaticMethod("SaveData", &SDataManager::SaveData, "Writes a record whatever its flag.", {"option"})
      .StaticMethod("NeedFlushData", &SDataManager::NeedFlushData,
                    "Need flush data: flush the preferences store at the end of the next Update.")
      .StaticMethod("WaitForWrites", &SDataManager::WaitForWrites,
                    "Waits until the writer thread has stored every record handed to it.")
      .StaticMethod("GetOptionByName",
                    [](const std::string& name) -> ISDataOption* {
                      // Lends a raw pointer while the unique_ptr in the store keeps ownership. The
                      // record stays at its address when the list grows, because only the owning
                      // pointers move, but a pointer held across SDataManager::Reset would dangle.
                      // The comparison is exact, including case.
                      for (auto& o : SDataManager::options())
                        if (o->name == name) return o.get();
                      return nullptr;
                    },
                    "The stored record of a type name, loaded on first request.", {"name"})
      .Method("Update", &SDataManager::Update, "The per-frame save: writes the records due and flushes when asked.")
      .Method("LoadAllData", &SDataManager::LoadAllData, "Loads every known record.")
      .Method("SaveAllDataNow", &SDataManager::SaveAllDataNow, "Writes every record now.")
      .Method("SaveAllDataOnFrame", &SDataManager::SaveAllDataOnFrame,
              "Marks every record to be written on the next frame.")
      .Method("Flush", &SDataManager::Flush,
              "Writes every changed record and saves the preferences store now (focus loss, pause, quit).")
      .Method("CheckInit", &SDataManager::CheckInit, "Marks the record store initialised.");
}

// Covers the stateless helpers: Util, the toast and the random source. All of their members are
// static, so scripts need no object. The lambdas fix argument types for Lua, as in
// EqualsIgnoreCase, or handle lists and nil before the C++ helper is called.
void RegisterUtilLua(engine::lua::Api& api) {
  using Master::Util;
  api.Class<Util>("Master.Util",
                  "Shared helpers of the framework: script-table calls, log texts, switches and time texts.")
      .StaticMethod("LogDebug",
                    [](const std::string& tag, const std::vector<std::string>& values) {
                      // Same early exit and same line format as the presenter's LogDebug, except
                      // that the caller supplies the tag, so code without a presenter can log in
                      // the same style: tag "Net" with "a" and "b" gives "Net->a, b".
                      if (!Util::IsLog()) return;
                      std::string line = tag + "->";
                      for (size_t i = 0; i < values.size(); ++i) line += (i > 0 ? ", " : "") + values[i];
                      Util::LogDebugLine(line);
                    },
                    "Writes a debug line under a tag.", {"tag", "values"})
      .StaticMethod("ListToStr",
                    [](std::optional<std::vector<std::string>> values) {
                      // The optional keeps nil apart from an empty table: nil gives the word
                      // "null", while an empty list still goes through Util::ListToStr.
                      return values ? Util::ListToStr(*values) : std::string("null");
                    },
                    "The list's items joined into one text.", {"values"})
      .StaticMethod("EqualsIgnoreCase",
                    [](const std::string& a, const std::string& b) { return Util::EqualsIgnoreCase(a, b); },
                    "Whether two texts are equal ignoring ASCII case.", {"a", "b"})
      .StaticMethod("ToThousandsString", &Util::ToThousandsString, "The number with thousands separators.", {"n"})
      .StaticMethod("ToKMBTUnitString", &Util::ToKMBTUnitString, "The number abbreviated with K, M, B or T.", {"v"})
      .StaticProperty("IsLog", &Util::IsLog, "Whether verbose logging is on.")
      .StaticProperty("IsTestMode", &Util::IsTestMode, "Whether test mode is on.")
      .StaticProperty("localTimeStamp", &Util::localTimeStamp, "The device clock, Unix seconds.")
      .StaticProperty("localTimeStampMill", &Util::localTimeStampMill, "The device clock, Unix milliseconds.")
      .StaticMethod("DateToTimeStamp", &Util::DateToTimeStamp, "Unix seconds of a date.", {"date"})
      .StaticMethod("DateToTimeStampMill", &Util::DateToTimeStampMill, "Unix milliseconds of a date.", {"date"})
      .StaticMethod("TimeStampToDate", &Util::TimeStampToDate, "The date of Unix seconds.", {"seconds"})
      .StaticMethod("TimeStampFormat", &Util::TimeStampFormat, "Time stamp format: \"yyyy-MM-dd HH:mm:ss\", local",
                    {"seconds"})
      .StaticMethod("TimeLogStr", &Util::TimeLogStr, "Time log str: \"0\" for 0, else \"yyyy/MM/dd/HH:mm:ss\"",
                    {"seconds"});
  api.Class<Master::BigTips>("Master.BigTips", "The scripts' transient toast: sui.BigTips:ShowTips(message).")
      .StaticMethod("ShowTips", &Master::BigTips::ShowTips, "Shows the toast with a message.", {"msg"});
  // value looks like a field to scripts, but each read draws a new number, so code that needs the
  // same number twice must keep it in a local. The results are multiples of 1/16777216, with 0
  // possible and 1 not, so math.floor(value * 6) + 1 stays within 1 to 6. A failing random source
  // also yields 0.
  api.Class<Master::RandomUtil>("Master.RandomUtil", "Uniform random numbers from the engine's random source.")
      .StaticProperty("value", &Master::RandomUtil::value, "The value: uniform in [0, 1).");
}

// Exposes the text lookup and the language-change event. The two are independent: storing a new
// curLanguageKey is a plain assignment that calls no listener, so the script that switches the
// language must also call EmitEvent. GetTextByKey does not consult curLanguageKey either.
void RegisterLanguageLua(engine::lua::Api& api) {
  using Language::LanguageMgr;
  api.Enum<LanguageMgr::EventType>("Language.LanguageMgr.EventType", "Events of the language manager.",
                                   {{"OnLanguageChange", LanguageMgr::EventType::OnLanguageChange}});
  // Remove and EmitEvent come from the SEventDispatch base, so a pointer to either would be a
  // pointer to a base member. The lambdas take a Listener instead, which keeps the receiver the
  // type registered here.
  api.Class<LanguageMgr::Listener>("Language.LanguageMgr.Listener",
                                   "Listeners of the language manager: callbacks told when the language changes.")
      .Method("OnLanguageChange", &LanguageMgr::Listener::OnLanguageChange,
              "Runs callback under objKey when the language changes.", {"objKey", "callback"})
      .Method("Remove", [](LanguageMgr::Listener& l, const std::string& k) { l.Remove(k); },
              "Removes every listener of owner.", {"objKey"})
      .Method("EmitEvent", [](LanguageMgr::Listener& l, LanguageMgr::EventType t) { l.EmitEvent(t); },
              "Calls every listener of an event type.", {"eventType"});
  // The manager is a single object, reached through Instance, and its listener property returns a
  // pointer into it, so callbacks added by scripts and by C++ end up in one list. AddObserver is
  // bound as an empty lambda taking a LuaRef because the C++ version takes a raw pointer; scripts
  // can pass their component and nothing happens to it.
  api.Class<LanguageMgr>("Language.LanguageMgr",
                         "Texts of the scripts' language table (SPlayer::LanguageConfig), \"en\" column only.")
      .StaticProperty("Instance", &LanguageMgr::Instance, "The live language manager.")
      .StaticField("curLanguageKey", &LanguageMgr::curLanguageKey, "The language in use.")
      .StaticMethod("GetTextByKey",
                    [](const std::string& key) {
                      // Lua has no reference parameters, so the out parameter becomes the second
                      // value of a tuple, after the success flag. If "S_Buy" has the English text
                      // "Buy now", the key "Buy" gives true and "Buy now"; without such an entry
                      // it gives false and "S_Buy". A script that only displays the text can
                      // therefore ignore the flag.
                      std::string text;
                      bool ok = LanguageMgr::GetTextByKey(key, text);
                      return std::make_tuple(ok, text);
                    },
                    "Returns the text by key: entry \"S_\" + key with a non-empty \"en\" text: text is that, true.",
                    {"key"})
      .StaticMethod("AddObserver", [](LuaRef) {}, "Adds observer: kept for the scripts' calls.", {"component"})
      .Property(
          "listener", [](LanguageMgr& m) { return &m.listener; }, "The language manager's listeners.");
}

// Binds the day clock, which scripts construct and drive themselves. The C++ side does not fetch
// the time on its own: scripts add a request under a key, RequestTime runs the added requests, and
// the answer comes back later through OnTimeResponse. TimeFn takes int64_t, so Unix seconds above
// 2147483647 still fit.
void RegisterDateLua(engine::lua::Api& api) {
  using Master::SDateManager;
  using TimeFn = std::function<void(int64_t)>;
  // CheckInit loads the stored record, so it belongs before the ticks. OnSecondTick is what
  // advances the clock between server answers, so the owner has to keep calling it along with
  // Update. The three kinds of callback are each added and removed by a string key, and a script
  // must keep that key to be able to unregister. GetNextNewDayWithLocalTime is static and needs no
  // clock object.
  api.Class<SDateManager>("Master.SDateManager",
                          "The game's day clock: whole Unix seconds anchored on server answers the scripts feed in, "
                          "advanced once per second between them and never moved back.")
      .Constructor<>("A new SDateManager.")
      .Property("countdownNewDay", &SDateManager::countdownNewDay, "Seconds until the next day begins.")
      .Property("requestTimeOk", &SDateManager::requestTimeOk, "Whether a server time answer has arrived.")
      .Property("playTime", &SDateManager::playTime, "Seconds played.")
      .Property("offlineTime", &SDateManager::offlineTime, "Seconds the game was away.")
      .Property("curTime", &SDateManager::curTime, "The day clock, Unix seconds.")
      .Field("isLog", &SDateManager::isLog, "Whether the clock logs.")
      .Field("saveInterval", &SDateManager::saveInterval, "Seconds between saves of the clock record.")
      .Field("requestInterval", &SDateManager::requestInterval, "Seconds between server time requests.")
      .Field("newDayMode", &SDateManager::newDayMode, "Where days begin: 0 local midnight, otherwise UTC midnight.")
      .Method("CheckInit", &SDateManager::CheckInit,
              "Loads the clock record once; a stored value that does not decode raises its error and the clock runs "
              "from the default record.")
      .StaticMethod("GetNextNewDayWithLocalTime", &SDateManager::GetNextNewDayWithLocalTime,
                    "The first day boundary after secondTick: local midnight (zone's standard offset) for mode 0, UTC "
                    "midnight otherwise.",
                    {"secondTick", "newDayMode"})
      .Method("CalcRequestTimeInterval", &SDateManager::CalcRequestTimeInterval,
              "The interval of the server time requests, in seconds.")
      .Method("SendGetTimeRequest", &SDateManager::SendGetTimeRequest, "Asks the server for its time.")
      .Method("EnterForeground", &SDateManager::EnterForeground, "Called when the app comes back to the foreground.")
      .Method("RequestTime", &SDateManager::RequestTime,
              "Asks for the server time through the added request implementations.")
      .Method("OnTimeResponse", &SDateManager::OnTimeResponse, "Anchors the clock on a server time answer.",
              {"timeStampSeconds"})
      .Method("SetCurrentTime", &SDateManager::SetCurrentTime, "Sets the day clock (never moved back).", {"time"})
      .Method("SaveData", &SDateManager::SaveData, "Writes the clock record.")
      .Method("AddNewDayCallback",
              [](SDateManager& d, const std::string& k, Fn f) { d.AddNewDayCallback(k, std::move(f)); },
              "Runs callback under key when a new day begins.", {"key", "callback"})
      .Method("RemoveNewDayCallback", &SDateManager::RemoveNewDayCallback, "Removes the new-day callback under key.",
              {"key"})
      .Method("AddTimeUpdateCallback",
              [](SDateManager& d, const std::string& k, TimeFn f) { d.AddTimeUpdateCallback(k, std::move(f)); },
              "Tells callback under key the clock every second.", {"key", "callback(secondTick)"})
      .Method("RemoveTimeUpdateCallback", &SDateManager::RemoveTimeUpdateCallback,
              "Removes the clock callback under key.", {"key"})
      .Method("AddRequestServerTimeImpl",
              [](SDateManager& d, const std::string& k, Fn f) { d.AddRequestServerTimeImpl(k, std::move(f)); },
              "Adds a way to ask a server for its time, under key.", {"key", "callback"})
      .Method("RemoveRequestServerTimeImpl", &SDateManager::RemoveRequestServerTimeImpl,
              "Removes the server time request under key.", {"key"})
      .Method("OnNewDay", &SDateManager::OnNewDay, "Lifecycle: a new day began.")
      .Method("OnSecondTick", &SDateManager::OnSecondTick, "Lifecycle: one second passed; advances the clock.")
      .Method("Update", &SDateManager::Update, "Lifecycle: one frame passed.", {"dt"});
}

}  // namespace

// The helpers sit in the unnamed namespace, so a new one takes effect only when it is called here.
// They pass addresses and lambdas and read none of the player or language tables themselves; those
// are consulted when a script makes a call.
void RegisterMasterLua(engine::lua::Api& api) {
  RegisterPresenterLua(api);
  RegisterPlayerLua(api);
  RegisterTimerLua(api);
  RegisterDataLua(api);
  RegisterUtilLua(api);
  RegisterLanguageLua(api);
  RegisterDateLua(api);
}
