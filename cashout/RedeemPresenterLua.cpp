#include "cashout/RedeemPresenterLua.h"

#include <functional>
#include <optional>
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

template <class T>
std::optional<T> Copy(const T* p) {
  return p != nullptr ? std::optional<T>(*p) : std::nullopt;
}

P::ForeachAction ToAction(const ScriptForeach& f) {
  return [f](const SRedeemItemConfig* item, const SRedeemRecordData* record, const SRedeemLimitBonusItemData* bonus) {
    if (f) f(Copy(item), Copy(record), Copy(bonus));
  };
}

void RegisterEvents(engine::lua::Api& api) {
  api.Enum<P::EventType>("SRedeem.SRedeemPresenter.EventType", "Events the cash-out presenter sends to its listeners.",
      {{"OnCashOutSuccess", P::EventType::OnCashOutSuccess}, {"OnStateChange", P::EventType::OnStateChange},
       {"OnAccountChange", P::EventType::OnAccountChange},
       {"OnQueueCountChange", P::EventType::OnQueueCountChange},
       {"OnAutoCashSuccess", P::EventType::OnAutoCashSuccess},
       {"OnAutoCashFailed", P::EventType::OnAutoCashFailed},
       {"OnLimitBonusNewRound", P::EventType::OnLimitBonusNewRound}});
  using L = P::Listener;
  api.Class<L>("SRedeem.SRedeemPresenter.Listener", "Listeners of the cash-out presenter: callbacks told of its events.")
      .Method("OnCashOutSuccess", &L::OnCashOutSuccess, "Called on cash out success.", {"objKey", "callback"})
      .Method("OnStateChange", &L::OnStateChange, "Called on state change.", {"objKey", "callback"})
      .Method("OnAccountChange", &L::OnAccountChange, "Called on account change.", {"objKey", "callback"})
      .Method("OnQueueCountChange", &L::OnQueueCountChange, "Called on queue count change.", {"objKey", "callback"})
      .Method("OnAutoCashSuccess", &L::OnAutoCashSuccess, "Called on auto cash success.", {"objKey", "callback"})
      .Method("OnAutoCashFailed", &L::OnAutoCashFailed, "Called on auto cash failed.", {"objKey", "callback"})
      .Method("OnLimitBonusNewRound", &L::OnLimitBonusNewRound, "Called on limit bonus new round.", {"objKey", "callback"})
      .Method("Add", [](L& l, const std::string& key, P::EventType type, std::function<void()> cb) {
        l.Add(key, type, std::move(cb));
      }, "Adds.", {"objKey", "eventType", "callback"})
      .Method("Remove", [](L& l, const std::string& key) { l.Remove(key); }, "Removes every listener of owner.", {"objKey"})
      .Method("EmitEvent", [](L& l, P::EventType type) { l.EmitEvent(type); }, "Emit event.", {"eventType"});
  using E = P::EventPushState;
  api.Class<E>("SRedeem.SRedeemPresenter.EventPushState", "Pending events, turned into events by the next Update.")
      .Field("accountChange", &E::accountChange, "The account change.")
      .Field("stateChange", &E::stateChange, "The state change.")
      .Field("redeemOK", &E::redeemOK, "The redeem ok.")
      .Field("queueCountChange", &E::queueCountChange, "The queue count change.")
      .Field("autoCashSuccessId", &E::autoCashSuccessId, "The auto cash success id.")
      .Field("autoCashFailedId", &E::autoCashFailedId, "The auto cash failed id.")
      .Field("recordId", &E::recordId, "The record id: record most recently created or resubmitted.")
      .Field("limitNewRound", &E::limitNewRound, "The limit new round.");
}

void RegisterRewardAdapter(engine::lua::Api& api) {
  using A = SRewardAdapter;
  api.Class<A>("SRedeem.SRewardAdapter", "The cash-out feature's only window onto the game's balances (cash, coins, chips, spins).")
      .Method("GetTaskValue", &A::GetTaskValue, "Spins played (the Game task total): \"game.spinCount\".")
      .Method("AddTaskValue", &A::AddTaskValue, "Adds task value.", {"value"})
      .Method("GetTaskValueIcon", &A::GetTaskValueIcon, "Returns the task value icon: empty: no icon.", {"value"})
      .Method("GetNotEnoughCode", &A::GetNotEnoughCode, "Returns the not enough code.", {"itemType"})
      .Method("GetCount", &A::GetCount, "Returns the count.", {"itemType"})
      .Method("CostCount", &A::CostCount, "Takes `target` of the balance through game:CostValue(name, target, 0, way).", {"itemType", "target", "way"})
      .Method("AddCount", &A::AddCount, "Adds count.", {"itemType", "target"})
      .Method("Clear", &A::Clear, "Clears.", {"itemType"})
      .Method("GetItemString", &A::GetItemString, "Returns the item string.", {"itemType", "target"})
      .Method("GetItemIcon", &A::GetItemIcon, "Returns the item icon.", {"costType"})
      .Method("GetPageItemIcon", &A::GetPageItemIcon, "Returns the page item icon.", {"costType"})
      .Method("AddCashUpdateListener", [](A& a, const std::string& key, std::function<void(int, int64_t)> cb) {
        a.AddCashUpdateListener(key, std::move(cb));
      }, "Adds cash update listener: game:AddListener(objKey, \"OnDollarChange\", f).", {"objKey", "callback(oldValue, newValue)"})
      .Method("GetCashAtomCount", &A::GetCashAtomCount, "Returns the cash atom count.")
      .Property("allowOpenSWheel", &A::allowOpenSWheel, "Whether open s wheel.")
      .Property("cashSymbol", &A::cashSymbol, "The cash symbol.")
      .Property("notEnoughCodes", [](A& a) { return a.notEnoughCodes(); }, "The not enough codes.")
      .Method("IsNotEnoughCode", &A::IsNotEnoughCode, "Whether not enough code.", {"code"})
      .Method("StartSwitchCashStringKMBT", &A::StartSwitchCashStringKMBT, "Starts switch cash string kmbt.")
      .Method("EndSwitchCashStringKMBT", &A::EndSwitchCashStringKMBT, "End switch cash string kmbt.")
      .Method("PlayReturnCashAni", [](A& a, int costType, std::function<void()> onComplete) {
        a.PlayReturnCashAni(costType, nullptr, onComplete);
      }, "The flying-cash effect toward the first card.", {"costType", "onComplete"})
      .StaticMethod("ItemTypeName", &A::ItemTypeName, "Item type name: name passed to the scripts for an item type (\"Dollar\", \"Coin\", \"Chip\"), empty for none.", {"itemType"});
  api.Class<SRedeemRewardAdapter>("SRedeem.SRedeemRewardAdapter", "This game's reward adapter: the base behaviour over the scripts' \"game\" table.").Base<A>();
}

void RegisterLifecycleAndActions(engine::lua::ClassBuilder<P>& c) {
  c.StaticProperty("Instance", [] { return P::Instance(); }, "The instance.")
      .StaticMethod("DropInstance", &P::DropInstance, "Restarts: drops the presenter (its options stay with the record store.")
      .Method("OnInit", &P::OnInit, "Called on init.")
      .Method("OnEnter", &P::OnEnter, "Called on enter.")
      .Method("OnEnterMainScene", &P::OnEnterMainScene, "Called on enter main scene.")
      .Method("OnNewDay", &P::OnNewDay, "Called on new day.")
      .Method("OnSecondTick", &P::OnSecondTick, "Called on second tick.")
      .Method("Update", &P::Update, "Updates.", {"dt"})
      .Overloads("AllowRedeem", "Allow redeem.",
                 {engine::lua::overload(static_cast<ResultCode (P::*)(int)>(&P::AllowRedeem), {"redeemId"}),
                  engine::lua::overload(static_cast<ResultCode (P::*)(const SRedeemItemConfig&)>(&P::AllowRedeem), {"itemConfig"})})
      .Method("DoRedeem", &P::DoRedeem, "Does redeem.", {"redeemId", "limitBonusId", "recordId", "account", "cashApp"})
      .Method("SubmitLimitBonusAccount", &P::SubmitLimitBonusAccount, "Submit limit bonus account.", {"app", "accountText", "userName", "pageId"})
      .Method("CancelLimitBonusAccount", &P::CancelLimitBonusAccount, "Cancel limit bonus account.")
      .Method("DoLimitModeReturnCash", &P::DoLimitModeReturnCash, "Does limit mode return cash.", {"redeemId", "bonusId"})
      .Method("UpdateReturnCompleteItems", &P::UpdateReturnCompleteItems, "Updates return complete items.")
      .Method("PostRequestRecord", &P::PostRequestRecord, "Posts request record.")
      .Method("OnAutoCashSuccess", &P::OnAutoCashSuccess, "Called on auto cash success.", {"recordId"})
      .Method("OnAutoCashFailed", &P::OnAutoCashFailed, "Called on auto cash failed.", {"recordId"})
      .Method("OnAutoCashSubmitting", &P::OnAutoCashSubmitting, "Called on auto cash submitting.", {"recordId"})
      .Method("OnVideoPlayFinish", &P::OnVideoPlayFinish, "Called on video play finish.", {"playCount"})
      .Method("AddVerifyCreateTime", &P::AddVerifyCreateTime, "Adds verify create time.", {"deltaSecond"})
      .Method("SetVerifyLeftTime", &P::SetVerifyLeftTime, "Sets the verify left time.", {"leftSecond"})
      .Method("AddProcessingCreateTime", &P::AddProcessingCreateTime, "Adds processing create time.", {"deltaSecond"})
      .Method("AddLoginDay", &P::AddLoginDay, "Adds login day.", {"day"});
}

void RegisterQueries(engine::lua::ClassBuilder<P>& c) {
  c.Method("GetItemConfig", [](P& p, int id) { return Copy(p.GetItemConfig(id)); }, "Returns the item configuration.", {"redeemId"})
      .Method("GetRedeemMode", &P::GetRedeemMode, "Returns the redeem mode.", {"redeemId"})
      .Method("GetRecordData", [](P& p, int id) { return Copy(p.GetRecordData(id)); }, "Returns the record data.", {"recordId"})
      .Method("GetRecordDataByRedeemId", [](P& p, int id) { return Copy(p.GetRecordDataByRedeemId(id)); }, "Returns the record data by redeem id.",
              {"redeemId"})
      .Method("GetRecordDataList",
              [](P& p, int id) -> std::optional<std::vector<SRedeemRecordData>> {
                auto list = p.GetRecordDataList(id);
                if (list.empty()) return std::nullopt;
                std::vector<SRedeemRecordData> out;
                for (auto* r : list) out.push_back(*r);
                return out;
              }, "Returns the record data list.",
              {"redeemId"})
      .Method("HasCashOut", &P::HasCashOut, "Whether there is cash out.", {"redeemId"})
      .Method("IsRedeemRepeatLimit", &P::IsRedeemRepeatLimit, "Whether redeem repeat limit.", {"itemConfig"})
      .Method("IsPrefixRedeemOk", &P::IsPrefixRedeemOk, "Whether prefix redeem ok.", {"itemConfig"})
      .Method("GetCurCollectCount", &P::GetCurCollectCount, "Returns the current collect count.", {"costType"})
      .Method("GetTaskTotalValue", &P::GetTaskTotalValue, "Returns the task total value.", {"taskCode"})
      .Method("GetCurTaskValue", &P::GetCurTaskValue, "Returns the current task value.", {"recordData", "taskIndex"})
      .Method("GetRecordTaskCode", &P::GetRecordTaskCode, "Returns the record task code.", {"recordData"})
      .Method("GetVerifyLeftTime", &P::GetVerifyLeftTime, "Returns the verify left time.", {"recordId"})
      .Method("GetVerifyLeftTimeStr", &P::GetVerifyLeftTimeStr, "Returns the verify left time text.", {"recordId"})
      .Method("GetQueueNumber", &P::GetQueueNumber, "Returns the queue number.", {"recordId"})
      .Method("GetQueueNumberStr", &P::GetQueueNumberStr, "Returns the queue number text.", {"recordId"})
      .Method("CheckNetwork", &P::CheckNetwork, "Checks network.")
      .Method("GetCurrentNetTime", &P::GetCurrentNetTime, "Returns the current net time.")
      .Method("RefreshState", &P::RefreshState, "Refreshes state.")
      .Method("RefreshConfig", &P::RefreshConfig, "Refreshes configuration.")
      .Method("RefreshRecordsMap", &P::RefreshRecordsMap, "Refreshes records map.")
      .Method("AllowSkipQueue", &P::AllowSkipQueue, "Allow skip queue.", {"itemConfig"})
      .Method("NewRecordData", &P::NewRecordData, "New record data: records: building, adding (used by the limited-time bonus as well).", {"itemConfig", "redeemId", "account", "userName", "cashApp"})
      .Method("AddRecordData", &P::AddRecordData, "Gives the record its id, appends it and runs its state machine.", {"recordData"})
      // The live record is named by its id (records reach the scripts as copies).
      .Method("RefreshRedeemState", [](P& p, int recordId) {
        if (auto* r = p.GetRecordData(recordId)) p.RefreshRedeemState(*r);
      }, "Refreshes redeem state.", {"recordId"})
      .Method("RefreshAllTaskState", [](P& p, int recordId) {
        if (auto* r = p.GetRecordData(recordId)) p.RefreshAllTaskState(*r);
      }, "Refreshes all task state.", {"recordId"})
      .Method("GotoNextRedeemState", [](P& p, int recordId) {
        auto* r = p.GetRecordData(recordId);
        return r != nullptr ? p.GotoNextRedeemState(*r) : ResultCode::Error;
      }, "Goto next redeem state.", {"recordId"})
      .Method("GetPayAppShowList", [](P& p, int pageId) { return *p.GetPayAppShowList(pageId); }, "Returns the pay app show list.", {"pageId"});
}

void RegisterViews(engine::lua::ClassBuilder<P>& c) {
  c.Method("ForeachItemList", [](P& p, ScriptForeach f) { p.ForeachItemList(ToAction(f)); }, "Foreach item list.", {"action(itemConfig, recordData, bonusData)"})
      .Method("ForeachItemListLocal", [](P& p, ScriptForeach f) { p.ForeachItemListLocal(ToAction(f)); }, "Foreach item list local.", {"action(itemConfig, recordData, bonusData)"})
      .Method("ForeachRecordShowList", [](P& p, ScriptForeach f) { p.ForeachRecordShowList(ToAction(f)); }, "Foreach record show list.",
              {"action(itemConfig, recordData, bonusData)"})
      .Method("GetRedeemShowList", &P::GetRedeemShowList, "Returns the redeem show list.")
      .Method("GetRecordShowList", &P::GetRecordShowList, "Returns the record show list.")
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
      .Method("IsShowRedState", &P::IsShowRedState, "Whether show red state.", {"itemConfig", "recordData", "bonusData"})
      .Method("ParseRedeemTaskEntryList", &P::ParseRedeemTaskEntryList, "Parse redeem task entry list.", {"recordData"})
      .Method("GetItemExtraData", &P::GetItemExtraData, "Returns the item extra data.", {"redeemId"})
      .Overloads("IsItemEnoughCountRed", "Whether item enough count red.",
                 {engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*)>(&P::IsItemEnoughCountRed), {"itemConfig"}),
                  engine::lua::overload(
                      static_cast<bool (P::*)(const SRedeemItemConfig*, int)>(&P::IsItemEnoughCountRed),
                      {"itemConfig", "pageId"})})
      .Overloads("IsItemCashOutRed", "Whether item cash out red.",
                 {engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*)>(&P::IsItemCashOutRed), {"itemConfig"}),
                  engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*, int)>(&P::IsItemCashOutRed),
                                         {"itemConfig", "pageId"})})
      .Method("MaskAllItemEnoughCountRed", &P::MaskAllItemEnoughCountRed, "Mask all item enough count red.", {"pageId"})
      .Method("MaskAllItemCashOutRed", &P::MaskAllItemCashOutRed, "Mask all item cash out red.", {"pageId"})
      .Method("AllowShowFinger", &P::AllowShowFinger, "Allow show finger.", {"pageId"})
      .Method("HasRecordDataRedState",
              [](P& p, int pageId) {
                bool listRed = false;
                bool resultRed = false;
                p.HasRecordDataRedState(pageId, listRed, resultRed);
                return std::make_tuple(listRed, resultRed);
              }, "Whether there is record data red state.",
              {"pageId"})
      .Method("ReadAllRecordRedState", &P::ReadAllRecordRedState, "Reads all record red state.", {"targetRedState"})
      .Method("IsLastRedeemItemSuccess", &P::IsLastRedeemItemSuccess, "Whether last redeem item success.")
      .Method("GetLockPointShowEntry", &P::GetLockPointShowEntry, "Returns the lock point show entry.", {"itemConfig"})
      .Method("GetClosestToRedeemLockPointShowEntry", &P::GetClosestToRedeemLockPointShowEntry, "Returns the closest to redeem lock point show entry.", {"costType"})
      .Method("GetPayAccount", &P::GetPayAccount, "Returns the pay account: null when nothing is saved.", {"payAppName"})
      .Method("GetPayUserName", &P::GetPayUserName, "Returns the pay user name.", {"payAppName"})
      .Method("GetPageAppName", &P::GetPageAppName, "Returns the page app name.", {"pageId"})
      .Method("GetFirstAppName", &P::GetFirstAppName, "Returns the first app name.", {"pageId"})
      .Method("SetPageAppName", &P::SetPageAppName, "Sets the page app name.", {"pageId", "appName"})
      .Method("IsFillAccount", &P::IsFillAccount, "Whether fill account.", {"pageId"});
}

void RegisterProperties(engine::lua::ClassBuilder<P>& c) {
  c.Property("isValid", &P::isValid, "Whether valid.")
      .Property("redeemConfig", [](P& p) { return Copy(p.redeemConfig()); }, "The redeem configuration.")
      .Property("redeemItemList", [](P& p) { return p.redeemItemList(); }, "The redeem item list.")
      .Property("rewardAdapter", [](P& p) -> SRewardAdapter& { return *p.rewardAdapter(); }, "The reward adapter.")
      .StaticProperty("openMoney", &P::openMoney, "The open money.")
      .Property("isNetworkOk", &P::isNetworkOk, "Whether network ok.")
      .Property("loginDay", &P::loginDay, "The login day.")
      .Property("allAdPlayCount", &P::allAdPlayCount, "The all ad play count.")
      .Property("accountEditCount", &P::accountEditCount, "The account edit count.")
      .Property("closeGuide", &P::closeGuide, &P::SetCloseGuide, "The close guide.")
      .Property("isAutoCashOut", &P::isAutoCashOut, "Whether auto cash out.")
      .Property("autoCashManager", [](P& p) -> SAutoCashManager& { return *p.autoCashManager(); }, "The auto cash manager.")
      .Property("limitBonus", [](P& p) -> SRedeemLimitBonus& { return *p.limitBonus(); }, "The limit bonus.")
      .Property("data", [](P& p) -> SRedeemData& { return p.data(); }, "The data.")
      .Field("listener", &P::listener, "The listener.")
      .Field("timer", &P::timer, "The timer.")
      .Field("eventState", &P::eventState, "The event state.")
      .Field("lastClickTime", &P::lastClickTime, "The last click time.")
      .Field("showTestRedeemId", &P::showTestRedeemId, "The show test redeem id.")
      .Field("curPageId", &P::curPageId, "The current page id.")
      .Field("allowShowTips", &P::allowShowTips, "Whether show tips.")
      .Property("isLimitTimeMode", &P::isLimitTimeMode, "The is limit time mode: limited-time bonus, forwarded.")
      .Property("limitBonusGuide", &P::limitBonusGuide, &P::SetLimitBonusGuide, "The limit bonus guide.")
      .Property("allowStartLimitBonusGuide", &P::allowStartLimitBonusGuide, &P::SetAllowStartLimitBonusGuide, "Whether start limit bonus guide.")
      .Property("isLimitBonusStartCollect", &P::isLimitBonusStartCollect, "Whether limit bonus start collect.")
      .Property("isLimitTimeInstantEnoughCash", &P::isLimitTimeInstantEnoughCash, "Whether limit time instant enough cash.")
      .Property("limitBonusCollectLeftTimeStr", &P::limitBonusCollectLeftTimeStr, "The limit bonus collect left time text.")
      .Property("limitTimeInstantCash", &P::limitTimeInstantCash, "The limit time instant cash.")
      .Property("limitTimeIsReturnMode", &P::limitTimeIsReturnMode, "The limit time is return mode.")
      .Method("GetLimitModeWaitReturnCashAtom", &P::GetLimitModeWaitReturnCashAtom, "Returns the limit mode wait return cash atom.")
      .Method("GetLimitReturnModeTips", &P::GetLimitReturnModeTips, "Returns the limit return mode tips.", {"costType"})
      .Method("SetLimitBonusLeftTime", &P::SetLimitBonusLeftTime, "Sets the limit bonus left time.", {"seconds"});
}

}  // namespace

}  // namespace SRedeem

void RegisterRedeemPresenterLua(engine::lua::Api& api) {
  using namespace SRedeem;
  SRedeemPresenter::RegisterFactories();
  RegisterEvents(api);
  RegisterRewardAdapter(api);
  // SPresenter and Master.STimer come from the framework's registrar.
  auto c = api.Class<SRedeemPresenter>("SRedeem.SRedeemPresenter", "The cash-out presenter: sole owner of the cash-out state.").Base<SPresenter>();
  RegisterLifecycleAndActions(c);
  RegisterQueries(c);
  RegisterViews(c);
  RegisterProperties(c);
}
