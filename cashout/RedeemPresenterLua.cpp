/*
 * Binds the cash-out presenter, its listeners, its pending events and the reward adapter to the
 * Lua scripts. RegisterRedeemPresenterLua is the entry point: it registers the event and adapter
 * types first, then passes one class builder for the presenter through four helpers that add its
 * methods, properties and fields. Item configurations and records that the presenter returns as
 * pointers are turned into optional copies, and calls that step a stored record take its id and
 * look the live one up. Script listeners are filed in the presenter under an owner key, and each
 * such key is also kept in a process-wide set. RemoveScriptPresenterListeners later empties that
 * set and removes what was filed under those keys.
 */
#include "cashout/RedeemPresenterLua.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRedeemRewardAdapter.h"
#include "cashout/SRewardAdapter.h"
#include "currency/PayApp.h"
#include "engine/lua/Lua.h"

namespace SRedeem {

namespace {

using P = SRedeemPresenter;

// Records and rounds reach the scripts as copies: the live ones move when the list changes.
using ScriptForeach = std::function<void(std::optional<SRedeemItemConfig>, std::optional<SRedeemRecordData>,
                                         std::optional<SRedeemLimitBonusItemData>)>;

// Turns a pointer that may be null into a value the script can keep: null becomes an empty
// optional, anything else a full copy of the object. Changes a script makes to the result stay in
// that copy and do not reach the presenter's data, so a binding that has to change a live record
// must look it up by id instead.
template <class T>
std::optional<T> Copy(const T* p) {
  // The explicit std::optional<T>(*p) gives both branches a common type. A bare *p next to
  // std::nullopt would leave the conditional without one for an ordinary struct.
  return p != nullptr ? std::optional<T>(*p) : std::nullopt;
}

// Adapts a script callback that takes optional values to the pointer-based action the presenter's
// Foreach methods expect. The returned lambda holds its own copy of f, so it stays callable after
// the caller's std::function is gone. Example: an item without a record or bonus arrives as (item,
// null, null) and the script receives a copy of the item and two empty optionals.
P::ForeachAction ToAction(const ScriptForeach& f) {
  // The pointers are read only during the call and are not stored, so the action makes no demand
  // on how long the presenter's objects live afterwards.
  return [f](const SRedeemItemConfig* item, const SRedeemRecordData* record, const SRedeemLimitBonusItemData* bonus) {
    // An empty std::function throws std::bad_function_call when called. With this test a missing
    // callback makes the walk over the list do nothing instead. The copies are made after the
    // test, so an empty callback costs none, while a real one pays for up to three per entry.
    if (f) f(Copy(item), Copy(record), Copy(bonus));
  };
}

// Owners the scripts filed presenter listeners under: those listeners end with the Lua world.
std::set<Master::ObjKey>& ScriptKeys() {
  // Allocated on first use and never deleted, so the set has no destructor run at process exit and
  // remains usable while other static objects are being torn down. Being a set, it holds an owner
  // once however many listeners that owner adds. Listener.Remove does not take the key out again;
  // only RemoveScriptPresenterListeners empties the set.
  static auto* keys = new std::set<Master::ObjKey>();
  // Returned by reference because callers change the set itself: the listener bindings insert into
  // it and RemoveScriptPresenterListeners moves its contents out.
  return *keys;
}

// A listener method of the presenter as the scripts call it: the owner is remembered.
template <void (P::Listener::*Add)(const Master::ObjKey&, P::Listener::Action)>
auto Remembered() {
  // Add is a template argument, not a capture, so every listener method gets its own lambda with
  // the target fixed at compile time and no state to carry. A new listener method bound directly,
  // without Remembered, would work for the scripts but leave its owner out of ScriptKeys, and its
  // callbacks would then outlast RemoveScriptPresenterListeners.
  return [](P::Listener& l, const Master::ObjKey& k, P::Listener::Action cb) {
    // The key is recorded before the listener is added. Should the second step throw, the set
    // merely holds one key too many; in the opposite order a listener could exist that the later
    // removal knows nothing about.
    ScriptKeys().insert(k);
    (l.*Add)(k, std::move(cb));
  };
}

// Registers the event enum, the listener class and the pending-event struct. Scripts can subscribe
// in two ways, through a method named after the event or through Add with an EventType value, and
// both ways record the owner key. Remove and EmitEvent forward straight to the listener object and
// leave ScriptKeys as it is.
void RegisterEvents(engine::lua::Api& api) {
  // Scripts see the enumerators under these strings, so renaming one breaks the scripts that use
  // it. Each name here also has a listener method of the same name below; a new event needs its
  // row here for Add and EmitEvent, and its own Remembered method if scripts are to subscribe by
  // name.
  api.Enum<P::EventType>("SRedeem.SRedeemPresenter.EventType", "Events the cash-out presenter sends to its listeners.",
                         {{"OnCashOutSuccess", P::EventType::OnCashOutSuccess},
                          {"OnStateChange", P::EventType::OnStateChange},
                          {"OnAccountChange", P::EventType::OnAccountChange},
                          {"OnQueueCountChange", P::EventType::OnQueueCountChange},
                          {"OnAutoCashSuccess", P::EventType::OnAutoCashSuccess},
                          {"OnAutoCashFailed", P::EventType::OnAutoCashFailed},
                          {"OnLimitBonusNewRound", P::EventType::OnLimitBonusNewRound}});
  using L = P::Listener;
  // Scripts reach this object through the presenter's listener field. The methods named after
  // events take a P::Listener::Action, while Add takes a callback without arguments, so a callback
  // registered through Add is told that the event happened but is passed nothing about it.
  api.Class<L>("SRedeem.SRedeemPresenter.Listener",
               "Listeners of the cash-out presenter: callbacks told of its events.")
      .Method("OnCashOutSuccess", Remembered<&L::OnCashOutSuccess>(), "Runs callback under objKey when a cash-out succeeds.",
              {"objKey", "callback"})
      .Method("OnStateChange", Remembered<&L::OnStateChange>(), "Runs callback under objKey when a record changes state.",
              {"objKey", "callback"})
      .Method("OnAccountChange", Remembered<&L::OnAccountChange>(), "Runs callback under objKey when a saved account changes.",
              {"objKey", "callback"})
      .Method("OnQueueCountChange", Remembered<&L::OnQueueCountChange>(), "Runs callback under objKey when a queue position changes.",
              {"objKey", "callback"})
      .Method("OnAutoCashSuccess", Remembered<&L::OnAutoCashSuccess>(),
              "Runs callback under objKey when an automatic payout succeeds.", {"objKey", "callback"})
      .Method("OnAutoCashFailed", Remembered<&L::OnAutoCashFailed>(), "Runs callback under objKey when an automatic payout fails.",
              {"objKey", "callback"})
      .Method("OnLimitBonusNewRound", Remembered<&L::OnLimitBonusNewRound>(),
              "Runs callback under objKey when a limited-time bonus round starts.", {"objKey", "callback"})
      .Method("Add",
              [](L& l, const std::string& key, P::EventType type, std::function<void()> cb) {
                // Add takes a plain string and an event type, a signature Remembered does not fit,
                // so the owner has to be recorded here by hand. Without this line, callbacks added
                // by event type would be skipped when the script listeners are removed.
                ScriptKeys().insert(key);
                // The callback is taken by value and moved on, which saves a second copy of
                // whatever the std::function holds. It must not be used after this line.
                l.Add(key, type, std::move(cb));
              },
              "Runs callback under objKey on events of that type.", {"objKey", "eventType", "callback"})
      .Method("Remove", [](L& l, const std::string& key) { l.Remove(key); }, "Removes every listener of owner.",
              {"objKey"})
      .Method("EmitEvent", [](L& l, P::EventType type) { l.EmitEvent(type); }, "Calls every listener of an event type.",
              {"eventType"});
  using E = P::EventPushState;
  // Exposes the struct behind the presenter's eventState field. The entries are bound as data
  // members with no accessor in between, so there is no hook here that runs when one changes; what
  // is set is only noticed when Update looks at it. For the two automatic payout ids, 0 is
  // reserved to mean that nothing is pending, so it cannot serve as the id of a record to
  // announce.
  api.Class<E>("SRedeem.SRedeemPresenter.EventPushState", "Pending events, turned into events by the next Update.")
      .Field("accountChange", &E::accountChange, "An account change waits to be told.")
      .Field("stateChange", &E::stateChange, "A state change waits to be told.")
      .Field("redeemOK", &E::redeemOK, "A successful cash-out waits to be told.")
      .Field("queueCountChange", &E::queueCountChange, "A queue change waits to be told.")
      .Field("autoCashSuccessId", &E::autoCashSuccessId, "Record of an automatic payout success to tell (0: none).")
      .Field("autoCashFailedId", &E::autoCashFailedId, "Record of an automatic payout failure to tell (0: none).")
      .Field("recordId", &E::recordId, "The record id: record most recently created or resubmitted.")
      .Field("limitNewRound", &E::limitNewRound, "A new limited-time round waits to be told.");
}

// Binds the base adapter and then the derived one, so that A is already registered when Base<A>
// names it. Most entries are plain member pointers; lambdas stand in where the script signature
// differs from the C++ one or where the result is to be passed on by value.
void RegisterRewardAdapter(engine::lua::Api& api) {
  using A = SRewardAdapter;
  // allowOpenSWheel, cashSymbol and notEnoughCodes are bound with a getter and no setter, so
  // scripts can read them but not assign them. Balances change through CostCount, AddCount and
  // Clear, which take the item type as an argument.
  api.Class<A>("SRedeem.SRewardAdapter",
               "The cash-out feature's only window onto the game's balances (cash, coins, chips, spins).")
      .Method("GetTaskValue", &A::GetTaskValue, "Spins played (the Game task total): \"game.spinCount\".")
      .Method("AddTaskValue", &A::AddTaskValue, "Adds to a task's total (ads watched, spins, ...).", {"value"})
      .Method("GetTaskValueIcon", &A::GetTaskValueIcon, "Returns the task value icon: empty: no icon.", {"value"})
      .Method("GetNotEnoughCode", &A::GetNotEnoughCode,
              "The result code for a balance of that type that does not reach the cost.", {"itemType"})
      .Method("GetCount", &A::GetCount, "The player's balance of an item type.", {"itemType"})
      .Method("CostCount", &A::CostCount, "Takes `target` of the balance through game:CostValue(name, target, 0, way).",
              {"itemType", "target", "way"})
      .Method("AddCount", &A::AddCount, "Adds to the player's balance of an item type.", {"itemType", "target"})
      .Method("Clear", &A::Clear, "Sets a balance to zero.", {"itemType"})
      .Method("GetItemString", &A::GetItemString, "The balance of an item type as display text.",
              {"itemType", "target"})
      .Method("GetItemIcon", &A::GetItemIcon, "The icon of an item type.", {"costType"})
      .Method("GetPageItemIcon", &A::GetPageItemIcon, "The icon of an item type on a cash-out page.", {"costType"})
      .Method("AddCashUpdateListener",
              [](A& a, const std::string& key, std::function<void(int, int64_t)> cb) {
                // This key is not entered in ScriptKeys. That set covers listeners held by the
                // presenter's Listener, so RemoveScriptPresenterListeners leaves cash listeners
                // registered here alone and their lifetime has to be managed separately.
                a.AddCashUpdateListener(key, std::move(cb));
              },
              "Adds cash update listener: game:AddListener(objKey, \"OnDollarChange\", f).",
              {"objKey", "callback(oldValue, newValue)"})
      .Method("GetCashAtomCount", &A::GetCashAtomCount, "The cash balance in atoms (the smallest unit).")
      .Property("allowOpenSWheel", &A::allowOpenSWheel, "Whether the game's wheel may be opened.")
      .Property("cashSymbol", &A::cashSymbol, "The currency symbol shown with cash.")
      .Property(
          "notEnoughCodes", [](A& a) { return a.notEnoughCodes(); }, "Result codes that mean a balance is too low.")
      .Method("IsNotEnoughCode", &A::IsNotEnoughCode, "Whether a result code means a balance is too low.", {"code"})
      .Method("StartSwitchCashStringKMBT", &A::StartSwitchCashStringKMBT,
              "Starts showing cash amounts abbreviated (K, M, B, T).")
      .Method("EndSwitchCashStringKMBT", &A::EndSwitchCashStringKMBT, "Stops showing cash amounts abbreviated.")
      .Method("PlayReturnCashAni",
              [](A& a, int costType, std::function<void()> onComplete) {
                // The C++ method has a middle parameter that scripts are not offered; the binding
                // always passes null for it. A script therefore supplies only the cost type and
                // the completion callback.
                a.PlayReturnCashAni(costType, nullptr, onComplete);
              },
              "The flying-cash effect toward the first card.", {"costType", "onComplete"})
      .StaticMethod("ItemTypeName", &A::ItemTypeName,
                    "Item type name: name passed to the scripts for an item type (\"Dollar\", \"Coin\", \"Chip\"), "
                    "empty for none.",
                    {"itemType"});
  // Adds no methods of its own: what scripts can call on it comes from the base binding. The
  // presenter's rewardAdapter property is typed as SRewardAdapter&, so a method meant for scripts
  // using that property belongs in the base registration above.
  api.Class<SRedeemRewardAdapter>("SRedeem.SRedeemRewardAdapter",
                                  "This game's reward adapter: the base behaviour over the scripts' \"game\" table.")
      .Base<A>();
}

// Adds the calls that drive the presenter: lifecycle steps, cash-out actions, payout server
// results and test helpers. They work together over time: OnInit has to come first because it
// loads the configuration and records the others work on, OnSecondTick then advances the records,
// and Update delivers the events left pending in eventState. A listener therefore hears of a
// pending change at the next Update, not at the moment the change is made.
void RegisterLifecycleAndActions(engine::lua::ClassBuilder<P>& c) {
  // The getter calls P::Instance() at every read instead of holding a presenter found at
  // registration time. Scripts should likewise read Instance again after DropInstance and not keep
  // the old value. For AllowRedeem further down, the static_casts are needed because the name
  // alone is ambiguous; they select the version taking an id and the one taking a configuration.
  c.StaticProperty(
       "Instance", [] { return P::Instance(); }, "The live cash-out presenter.")
      .StaticMethod("DropInstance", &P::DropInstance,
                    "Restarts: drops the presenter (its options stay with the record store.")
      .Method("OnInit", &P::OnInit, "Lifecycle: the game has initialised; loads the configuration and records.")
      .Method("OnEnter", &P::OnEnter, "Lifecycle: the game has entered.")
      .Method("OnEnterMainScene", &P::OnEnterMainScene, "Lifecycle: the main scene is shown.")
      .Method("OnNewDay", &P::OnNewDay, "Lifecycle: a new day began (counts a login day).")
      .Method("OnSecondTick", &P::OnSecondTick, "Lifecycle: one second passed; steps the records' state machines.")
      .Method("Update", &P::Update, "Lifecycle: one frame passed; sends the pending events.", {"dt"})
      .Overloads("AllowRedeem", "Whether an item may be cashed out now (Ok or the reason it may not).",
                 {engine::lua::overload(static_cast<ResultCode (P::*)(int)>(&P::AllowRedeem), {"redeemId"}),
                  engine::lua::overload(static_cast<ResultCode (P::*)(const SRedeemItemConfig&)>(&P::AllowRedeem),
                                        {"itemConfig"})})
      .Method("DoRedeem", &P::DoRedeem,
              "Starts a cash-out of an item to the account through the pay app; returns the result.",
              {"redeemId", "limitBonusId", "recordId", "account", "cashApp"})
      .Method("SubmitLimitBonusAccount", &P::SubmitLimitBonusAccount,
              "Submits the account for the finished limited-time round.", {"app", "accountText", "userName", "pageId"})
      .Method("CancelLimitBonusAccount", &P::CancelLimitBonusAccount,
              "Cancels the account entry of the limited-time round.")
      .Method("DoLimitModeReturnCash", &P::DoLimitModeReturnCash,
              "Pays the limited-time round's return to the game balance.", {"redeemId", "bonusId"})
      .Method("UpdateReturnCompleteItems", &P::UpdateReturnCompleteItems,
              "Marks the limited-time rounds whose return is complete.")
      .Method("PostRequestRecord", &P::PostRequestRecord,
              "Asks the payout server for the status of the records in flight.")
      .Method("OnAutoCashSuccess", &P::OnAutoCashSuccess,
              "Called when the payout server reports an automatic payout done.", {"recordId"})
      .Method("OnAutoCashFailed", &P::OnAutoCashFailed,
              "Called when the payout server reports an automatic payout failed.", {"recordId"})
      .Method("OnAutoCashSubmitting", &P::OnAutoCashSubmitting, "Called when an automatic payout is sent.",
              {"recordId"})
      .Method("OnVideoPlayFinish", &P::OnVideoPlayFinish,
              "Called when rewarded videos finished (counts toward ad tasks).", {"playCount"})
      .Method("AddVerifyCreateTime", &P::AddVerifyCreateTime,
              "Test: moves the verification start of the records by deltaSecond seconds.", {"deltaSecond"})
      .Method("SetVerifyLeftTime", &P::SetVerifyLeftTime, "Test: the records' verification ends in leftSecond seconds.",
              {"leftSecond"})
      .Method("AddProcessingCreateTime", &P::AddProcessingCreateTime,
              "Test: moves the processing start of the records by deltaSecond seconds.", {"deltaSecond"})
      .Method("AddLoginDay", &P::AddLoginDay, "Test: adds login days.", {"day"});
}

// Adds lookups and the calls that step records. Getters that return a pointer go through Copy, so
// a script holds a snapshot that does not follow later changes. A new record takes two steps:
// NewRecordData builds it, and AddRecordData gives it the id that the id-based calls below depend
// on.
void RegisterQueries(engine::lua::ClassBuilder<P>& c) {
  // An unknown id gives a null pointer, which Copy turns into an empty optional, so scripts must
  // test the result before reading its fields. Editing the returned configuration does not change
  // the item the presenter uses.
  c.Method("GetItemConfig", [](P& p, int id) { return Copy(p.GetItemConfig(id)); },
           "The configuration of an item, or nil.", {"redeemId"})
      .Method("GetRedeemMode", &P::GetRedeemMode, "The mode of an item (normal, automatic or limited-time).",
              {"redeemId"})
      .Method("GetRecordData", [](P& p, int id) { return Copy(p.GetRecordData(id)); }, "The record of an id, or nil.",
              {"recordId"})
      .Method("GetRecordDataByRedeemId", [](P& p, int id) { return Copy(p.GetRecordDataByRedeemId(id)); },
              "The first record of an item, or nil.", {"redeemId"})
      .Method("GetRecordDataList",
              [](P& p, int id) -> std::optional<std::vector<SRedeemRecordData>> {
                // The presenter returns pointers to its live records. They are used up within this
                // lambda, before anything can alter the list they point into.
                auto list = p.GetRecordDataList(id);
                // Having no records is reported as an empty optional, not as an empty list, so a
                // script must check for nil before iterating. The lambda's explicit return type is
                // required because this return and the one at the end have different types.
                if (list.empty()) return std::nullopt;
                // Holds values, not pointers, so the result stays usable after the presenter's own
                // list grows or is rebuilt.
                std::vector<SRedeemRecordData> out;
                // Each record is copied in the order the presenter lists them; three records of
                // one item give three independent copies. The pointers are dereferenced directly,
                // so the list must not contain null.
                for (auto* r : list) out.push_back(*r);
                return out;
              },
              "The records of an item, in list order.", {"redeemId"})
      .Method("HasCashOut", &P::HasCashOut, "Whether the item has been cashed out before.", {"redeemId"})
      .Method("IsRedeemRepeatLimit", &P::IsRedeemRepeatLimit, "Whether the item has reached its repeat limit.",
              {"itemConfig"})
      .Method("IsPrefixRedeemOk", &P::IsPrefixRedeemOk, "Whether the item's prerequisite item has been cashed out.",
              {"itemConfig"})
      .Method("GetCurCollectCount", &P::GetCurCollectCount, "The balance of a cost type that counts toward the items.",
              {"costType"})
      .Method("GetTaskTotalValue", &P::GetTaskTotalValue, "The amount a task of a record needs.", {"taskCode"})
      .Method("GetCurTaskValue", &P::GetCurTaskValue, "The amount a task of a record has reached.",
              {"recordData", "taskIndex"})
      .Method("GetRecordTaskCode", &P::GetRecordTaskCode, "The code of a record's current task.", {"recordData"})
      .Method("GetVerifyLeftTime", &P::GetVerifyLeftTime, "Seconds left of a record's verification.", {"recordId"})
      .Method("GetVerifyLeftTimeStr", &P::GetVerifyLeftTimeStr, "The time left of a record's verification as text.",
              {"recordId"})
      .Method("GetQueueNumber", &P::GetQueueNumber, "A record's queue position (-1: none).", {"recordId"})
      .Method("GetQueueNumberStr", &P::GetQueueNumberStr, "A record's queue position as text.", {"recordId"})
      .Method("CheckNetwork", &P::CheckNetwork, "Whether the network time is known (cash-out steps wait for it).")
      .Method("GetCurrentNetTime", &P::GetCurrentNetTime, "The network time, Unix seconds.")
      .Method("RefreshState", &P::RefreshState, "Steps every record's state machine.")
      .Method("RefreshConfig", &P::RefreshConfig, "Reloads the cash-out configuration.")
      .Method("RefreshRecordsMap", &P::RefreshRecordsMap, "Rebuilds the index of records by id.")
      .Method("AllowSkipQueue", &P::AllowSkipQueue, "Whether a record may skip its queue.", {"itemConfig"})
      .Method("NewRecordData", &P::NewRecordData,
              "New record data: records: building, adding (used by the limited-time bonus as well).",
              {"itemConfig", "redeemId", "account", "userName", "cashApp"})
      .Method("AddRecordData", &P::AddRecordData, "Gives the record its id, appends it and runs its state machine.",
              {"recordData"})
      // The live record is named by its id (records reach the scripts as copies).
      .Method("RefreshRedeemState",
              [](P& p, int recordId) {
                // An unknown id is ignored without any signal to the script. When the record
                // exists, the live object is stepped, so a copy the script fetched earlier still
                // shows the old state and has to be read again with GetRecordData.
                if (auto* r = p.GetRecordData(recordId)) p.RefreshRedeemState(*r);
              },
              "Steps one record's state machine.", {"recordId"})
      .Method("RefreshAllTaskState",
              [](P& p, int recordId) {
                // Uses the same lookup as RefreshRedeemState: the live record is passed by
                // reference, and an id without a record does nothing.
                if (auto* r = p.GetRecordData(recordId)) p.RefreshAllTaskState(*r);
              },
              "Updates the task progress of every record.", {"recordId"})
      .Method("GotoNextRedeemState",
              [](P& p, int recordId) {
                // Unlike the two refresh calls above, this one has a result to return, so a failed
                // lookup needs a value of its own instead of being passed over.
                auto* r = p.GetRecordData(recordId);
                // An unknown id yields ResultCode::Error, so the script gets a ResultCode in both
                // cases and never nil. The state change applies to the stored record, not to a
                // copy held by the script.
                return r != nullptr ? p.GotoNextRedeemState(*r) : ResultCode::Error;
              },
              "Moves a record to its next state; returns the result.", {"recordId"})
      .Method("GetPayAppShowList", [](P& p, int pageId) { return *p.GetPayAppShowList(pageId); },
              "The pay apps a page offers, in display order.", {"pageId"});
}

// Adds what the cash-out pages read: card lists, show entries, red dots and the saved account of a
// pay app. GetShowEntry has three forms, told apart by their arguments: three ids return an
// optional entry, three objects return an entry by value, and an existing entry followed by the
// three objects is filled in place and returns nothing. The static_casts choose each form, so
// changing a C++ signature means changing its cast as well.
void RegisterViews(engine::lua::ClassBuilder<P>& c) {
  // The three Foreach bindings differ only in the presenter method they call; ToAction converts
  // the callback in the same way for each. With an empty callback the presenter still walks its
  // list, but nothing is called.
  c.Method("ForeachItemList", [](P& p, ScriptForeach f) { p.ForeachItemList(ToAction(f)); },
           "Calls action for every item with its record and bonus round.",
           {"action(itemConfig, recordData, bonusData)"})
      .Method("ForeachItemListLocal", [](P& p, ScriptForeach f) { p.ForeachItemListLocal(ToAction(f)); },
              "Calls action for every item of the local configuration.", {"action(itemConfig, recordData, bonusData)"})
      .Method("ForeachRecordShowList", [](P& p, ScriptForeach f) { p.ForeachRecordShowList(ToAction(f)); },
              "Calls action for every record shown in the results list.", {"action(itemConfig, recordData, bonusData)"})
      .Method("GetRedeemShowList", &P::GetRedeemShowList, "The cash-out cards to show.")
      .Method("GetRecordShowList", &P::GetRecordShowList, "The result cards to show.")
      .Overloads(
          "GetShowEntry", "Returns the show entry: absent when the item is unknown.",
          {engine::lua::overload(static_cast<std::optional<SRedeemShowEntry> (P::*)(int, int, int)>(&P::GetShowEntry),
                                 {"redeemId", "recordId", "limitBonusId"}),
           engine::lua::overload(
               static_cast<SRedeemShowEntry (P::*)(const SRedeemItemConfig*, const SRedeemRecordData*,
                                                   const SRedeemLimitBonusItemData*)>(&P::GetShowEntry),
               {"itemConfig", "recordData", "bonusData"}),
           engine::lua::overload(
               static_cast<void (P::*)(SRedeemShowEntry&, const SRedeemItemConfig*, const SRedeemRecordData*,
                                       const SRedeemLimitBonusItemData*)>(&P::GetShowEntry),
               {"entry", "itemConfig", "recordData", "bonusData"})})
      .Method("IsShowRedState", &P::IsShowRedState, "Whether a card shows a red dot.",
              {"itemConfig", "recordData", "bonusData"})
      .Method("ParseRedeemTaskEntryList", &P::ParseRedeemTaskEntryList,
              "The task entries of a record as the UI shows them.", {"recordData"})
      .Method("GetItemExtraData", &P::GetItemExtraData, "The extra state of an item (created when missing).",
              {"redeemId"})
      .Overloads(
          "IsItemEnoughCountRed", "Whether an item shows the red dot for an enough balance.",
          {engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*)>(&P::IsItemEnoughCountRed),
                                 {"itemConfig"}),
           engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*, int)>(&P::IsItemEnoughCountRed),
                                 {"itemConfig", "pageId"})})
      .Overloads("IsItemCashOutRed", "Whether an item shows the red dot for a possible cash-out.",
                 {engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*)>(&P::IsItemCashOutRed),
                                        {"itemConfig"}),
                  engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*, int)>(&P::IsItemCashOutRed),
                                        {"itemConfig", "pageId"})})
      .Method("MaskAllItemEnoughCountRed", &P::MaskAllItemEnoughCountRed, "Clears the balance red dots of a page.",
              {"pageId"})
      .Method("MaskAllItemCashOutRed", &P::MaskAllItemCashOutRed, "Clears the cash-out red dots of a page.", {"pageId"})
      .Method("AllowShowFinger", &P::AllowShowFinger, "Whether the guiding finger may be shown on a page.", {"pageId"})
      .Method("HasRecordDataRedState",
              [](P& p, int pageId) {
                // Both flags start as false, so the script gets a defined answer even for a flag
                // the presenter leaves untouched.
                bool listRed = false;
                bool resultRed = false;
                // The C++ method reports through two reference parameters, which a script has no
                // means to pass; the locals take their place here.
                p.HasRecordDataRedState(pageId, listRed, resultRed);
                // The order is part of the script interface: the flag of the cash-out list comes
                // first, that of the results list second. A page with a red dot only among its
                // results gives (false, true).
                return std::make_tuple(listRed, resultRed);
              },
              "Whether a page's cash-out list and results list show red dots.", {"pageId"})
      .Method("ReadAllRecordRedState", &P::ReadAllRecordRedState, "Marks every record's red dot as read.",
              {"targetRedState"})
      .Method("IsLastRedeemItemSuccess", &P::IsLastRedeemItemSuccess,
              "Whether the last cash-out succeeded (always false here).")
      .Method("GetLockPointShowEntry", &P::GetLockPointShowEntry, "Progress toward an item.", {"itemConfig"})
      .Method("GetClosestToRedeemLockPointShowEntry", &P::GetClosestToRedeemLockPointShowEntry,
              "Progress toward the item of a cost type closest to cash-out, or nil.", {"costType"})
      .Method("GetPayAccount", &P::GetPayAccount, "Returns the pay account: null when nothing is saved.",
              {"payAppName"})
      .Method("GetPayUserName", &P::GetPayUserName, "The user name saved for a pay app, or nil.", {"payAppName"})
      .Method("GetPageAppName", &P::GetPageAppName, "The pay app chosen on a page.", {"pageId"})
      .Method("GetFirstAppName", &P::GetFirstAppName, "The first pay app of a page.", {"pageId"})
      .Method("SetPageAppName", &P::SetPageAppName, "Chooses the pay app of a page.", {"pageId", "appName"})
      .Method("IsFillAccount", &P::IsFillAccount, "Whether an account is saved for a pay app.", {"pageId"});
}

// Adds the presenter's state as properties and fields. The lambdas that end in a reference type
// hand scripts the live object, as for rewardAdapter, autoCashManager, limitBonus and data. That
// return type matters: without it the lambda would return by value, and calls from a script would
// act on a temporary copy. The first three also dereference what the presenter returns, so those
// objects must exist when the property is read.
void RegisterProperties(engine::lua::ClassBuilder<P>& c) {
  // Most properties here have only a getter. closeGuide, limitBonusGuide and
  // allowStartLimitBonusGuide also name a setter, so an assignment goes through the presenter's
  // Set method. Entries added with Field are bound straight to the data member, with no presenter
  // code run on access.
  c.Property("isValid", &P::isValid, "Whether the cash-out feature is configured and on.")
      .Property(
          "redeemConfig", [](P& p) { return Copy(p.redeemConfig()); }, "The cash-out configuration.")
      .Property(
          "redeemItemList", [](P& p) { return p.redeemItemList(); }, "The cash-out items.")
      .Property(
          "rewardAdapter", [](P& p) -> SRewardAdapter& { return *p.rewardAdapter(); }, "The game's reward adapter.")
      .StaticProperty("openMoney", &P::openMoney, "The scripts' real-money switch.")
      .Property("isNetworkOk", &P::isNetworkOk, "Whether the network time is known.")
      .Property("loginDay", &P::loginDay, "Days the player has logged in.")
      .Property("allAdPlayCount", &P::allAdPlayCount, "Rewarded videos watched.")
      .Property("accountEditCount", &P::accountEditCount, "Times the player edited an account.")
      .Property("closeGuide", &P::closeGuide, &P::SetCloseGuide, "Whether the guide was closed.")
      .Property("isAutoCashOut", &P::isAutoCashOut, "Whether automatic payouts are on.")
      .Property(
          "autoCashManager", [](P& p) -> SAutoCashManager& { return *p.autoCashManager(); },
          "The automatic payout requests.")
      .Property(
          "limitBonus", [](P& p) -> SRedeemLimitBonus& { return *p.limitBonus(); }, "The limited-time bonus.")
      .Property(
          "data", [](P& p) -> SRedeemData& { return p.data(); }, "The player's cash-out record.")
      .Field("listener", &P::listener, "The presenter's listeners.")
      .Field("timer", &P::timer, "The presenter's timers.")
      .Field("eventState", &P::eventState, "Events waiting for the next frame.")
      .Field("lastClickTime", &P::lastClickTime, "When a card was last clicked.")
      .Field("showTestRedeemId", &P::showTestRedeemId, "Test: show the ids on the cards.")
      .Field("curPageId", &P::curPageId, "The page shown.")
      .Field("allowShowTips", &P::allowShowTips, "Whether tips may be shown.")
      .Property("isLimitTimeMode", &P::isLimitTimeMode, "The is limit time mode: limited-time bonus, forwarded.")
      .Property("limitBonusGuide", &P::limitBonusGuide, &P::SetLimitBonusGuide,
                "The guide step of the limited-time bonus.")
      .Property("allowStartLimitBonusGuide", &P::allowStartLimitBonusGuide, &P::SetAllowStartLimitBonusGuide,
                "Whether the limited-time guide may start.")
      .Property("isLimitBonusStartCollect", &P::isLimitBonusStartCollect,
                "Whether the limited-time round is collecting.")
      .Property("isLimitTimeInstantEnoughCash", &P::isLimitTimeInstantEnoughCash,
                "Whether the round reached its next early amount.")
      .Property("limitBonusCollectLeftTimeStr", &P::limitBonusCollectLeftTimeStr,
                "The time left of the limited-time round as text.")
      .Property("limitTimeInstantCash", &P::limitTimeInstantCash, "The round's next early cash-out amount.")
      .Property("limitTimeIsReturnMode", &P::limitTimeIsReturnMode, "Whether the limited-time bonus is in return mode.")
      .Method("GetLimitModeWaitReturnCashAtom", &P::GetLimitModeWaitReturnCashAtom,
              "Cash of the failed limited-time rounds waiting to be returned, in atoms.")
      .Method("GetLimitReturnModeTips", &P::GetLimitReturnModeTips, "The return-mode hint of the limited-time bonus.",
              {"costType"})
      .Method("SetLimitBonusLeftTime", &P::SetLimitBonusLeftTime,
              "Test: the collecting round ends in that many seconds.", {"seconds"});
}

}  // namespace

}  // namespace SRedeem

// Removes the presenter listeners that scripts registered, for use when the Lua world ends.
// Removal goes by owner key, not by single callback: a C++ listener filed under a key that a
// script also used is removed too, so C++ code should keep to keys of its own. Calling it twice
// does no harm, since the second call finds an empty set.
void RemoveScriptPresenterListeners() {
  // The keys are moved into a local set so that the loop below does not iterate over the shared
  // one. If removing a listener led to a new registration, its key would land in the shared set
  // without disturbing the iteration.
  auto keys = std::move(SRedeem::ScriptKeys());
  // A moved-from std::set is valid but its contents are unspecified, so it is cleared explicitly.
  // Keys left behind would carry over to scripts loaded later.
  SRedeem::ScriptKeys().clear();
  // Current() may return null, in which case there are no listeners to remove. The keys have been
  // forgotten by then all the same, so they do not carry over to a presenter created later.
  if (SRedeem::SRedeemPresenter* p = SRedeem::SRedeemPresenter::Current())
    for (const auto& key : keys) p->listener.Remove(key);
}

// Sets up the script API of the presenter; the api object is only used during the call. The helper
// types come before the presenter class, whose members expose them.
void RegisterRedeemPresenterLua(engine::lua::Api& api) {
  using namespace SRedeem;
  SRedeemPresenter::RegisterFactories();
  // Registers the types behind the presenter's listener and eventState fields, ahead of
  // RegisterProperties, which binds those fields.
  RegisterEvents(api);
  // Registers SRewardAdapter before the rewardAdapter property that returns a reference to it.
  RegisterRewardAdapter(api);
  // SPresenter and Master.STimer come from the framework's registrar.
  auto c = api.Class<SRedeemPresenter>("SRedeem.SRedeemPresenter",
                                       "The cash-out presenter: sole owner of the cash-out state.")
               .Base<SPresenter>();
  // This and the next three calls take the same builder by reference, so their entries add up to
  // one script class. The split is by topic only; a new binding can go into whichever helper suits
  // it, provided its name is not already used in another.
  RegisterLifecycleAndActions(c);
  RegisterQueries(c);
  RegisterViews(c);
  // Its properties also return SAutoCashManager, SRedeemLimitBonus and SRedeemData by reference.
  // Nothing in this function registers those three types, so their script methods have to come
  // from another registrar.
  RegisterProperties(c);
}
