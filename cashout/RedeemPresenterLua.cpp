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
  api.Class<L>("SRedeem.SRedeemPresenter.Listener")
      .Method("OnCashOutSuccess", &L::OnCashOutSuccess, {"objKey", "callback"})
      .Method("OnStateChange", &L::OnStateChange, {"objKey", "callback"})
      .Method("OnAccountChange", &L::OnAccountChange, {"objKey", "callback"})
      .Method("OnQueueCountChange", &L::OnQueueCountChange, {"objKey", "callback"})
      .Method("OnAutoCashSuccess", &L::OnAutoCashSuccess, {"objKey", "callback"})
      .Method("OnAutoCashFailed", &L::OnAutoCashFailed, {"objKey", "callback"})
      .Method("OnLimitBonusNewRound", &L::OnLimitBonusNewRound, {"objKey", "callback"})
      .Method("Add", [](L& l, const std::string& key, P::EventType type, std::function<void()> cb) {
        l.Add(key, type, std::move(cb));
      }, {"objKey", "eventType", "callback"})
      .Method("Remove", [](L& l, const std::string& key) { l.Remove(key); }, {"objKey"})
      .Method("EmitEvent", [](L& l, P::EventType type) { l.EmitEvent(type); }, {"eventType"});
  using E = P::EventPushState;
  api.Class<E>("SRedeem.SRedeemPresenter.EventPushState")
      .Field("accountChange", &E::accountChange)
      .Field("stateChange", &E::stateChange)
      .Field("redeemOK", &E::redeemOK)
      .Field("queueCountChange", &E::queueCountChange)
      .Field("autoCashSuccessId", &E::autoCashSuccessId)
      .Field("autoCashFailedId", &E::autoCashFailedId)
      .Field("recordId", &E::recordId)
      .Field("limitNewRound", &E::limitNewRound);
}

void RegisterRewardAdapter(engine::lua::Api& api) {
  using A = SRewardAdapter;
  api.Class<A>("SRedeem.SRewardAdapter")
      .Method("GetTaskValue", &A::GetTaskValue)
      .Method("AddTaskValue", &A::AddTaskValue, {"value"})
      .Method("GetTaskValueIcon", &A::GetTaskValueIcon, {"value"})
      .Method("GetNotEnoughCode", &A::GetNotEnoughCode, {"itemType"})
      .Method("GetCount", &A::GetCount, {"itemType"})
      .Method("CostCount", &A::CostCount, {"itemType", "target", "way"})
      .Method("AddCount", &A::AddCount, {"itemType", "target"})
      .Method("Clear", &A::Clear, {"itemType"})
      .Method("GetItemString", &A::GetItemString, {"itemType", "target"})
      .Method("GetItemIcon", &A::GetItemIcon, {"costType"})
      .Method("GetPageItemIcon", &A::GetPageItemIcon, {"costType"})
      .Method("AddCashUpdateListener", [](A& a, const std::string& key, std::function<void(int, int64_t)> cb) {
        a.AddCashUpdateListener(key, std::move(cb));
      }, {"objKey", "callback"})
      .Method("GetCashAtomCount", &A::GetCashAtomCount)
      .Property("allowOpenSWheel", &A::allowOpenSWheel)
      .Property("cashSymbol", &A::cashSymbol)
      .Property("notEnoughCodes", [](A& a) { return a.notEnoughCodes(); })
      .Method("IsNotEnoughCode", &A::IsNotEnoughCode, {"code"})
      .Method("StartSwitchCashStringKMBT", &A::StartSwitchCashStringKMBT)
      .Method("EndSwitchCashStringKMBT", &A::EndSwitchCashStringKMBT)
      .Method("PlayReturnCashAni", [](A& a, int costType, std::function<void()> onComplete) {
        a.PlayReturnCashAni(costType, nullptr, onComplete);
      }, {"costType", "onComplete"})
      .StaticMethod("ItemTypeName", &A::ItemTypeName, {"itemType"});
  api.Class<SRedeemRewardAdapter>("SRedeem.SRedeemRewardAdapter").Base<A>();
}

void RegisterLifecycleAndActions(engine::lua::ClassBuilder<P>& c) {
  c.StaticProperty("Instance", [] { return P::Instance(); })
      .StaticMethod("DropInstance", &P::DropInstance)
      .Method("OnInit", &P::OnInit)
      .Method("OnEnter", &P::OnEnter)
      .Method("OnEnterMainScene", &P::OnEnterMainScene)
      .Method("OnNewDay", &P::OnNewDay)
      .Method("OnSecondTick", &P::OnSecondTick)
      .Method("Update", &P::Update, {"dt"})
      .Overloads("AllowRedeem",
                 {engine::lua::overload(static_cast<ResultCode (P::*)(int)>(&P::AllowRedeem)),
                  engine::lua::overload(static_cast<ResultCode (P::*)(const SRedeemItemConfig&)>(&P::AllowRedeem))})
      .Method("DoRedeem", &P::DoRedeem, {"redeemId", "limitBonusId", "recordId", "account", "cashApp"})
      .Method("SubmitLimitBonusAccount", &P::SubmitLimitBonusAccount, {"app", "accountText", "userName", "pageId"})
      .Method("CancelLimitBonusAccount", &P::CancelLimitBonusAccount)
      .Method("DoLimitModeReturnCash", &P::DoLimitModeReturnCash, {"redeemId", "bonusId"})
      .Method("UpdateReturnCompleteItems", &P::UpdateReturnCompleteItems)
      .Method("PostRequestRecord", &P::PostRequestRecord)
      .Method("OnAutoCashSuccess", &P::OnAutoCashSuccess, {"recordId"})
      .Method("OnAutoCashFailed", &P::OnAutoCashFailed, {"recordId"})
      .Method("OnAutoCashSubmitting", &P::OnAutoCashSubmitting, {"recordId"})
      .Method("OnVideoPlayFinish", &P::OnVideoPlayFinish, {"playCount"})
      .Method("AddVerifyCreateTime", &P::AddVerifyCreateTime, {"deltaSecond"})
      .Method("SetVerifyLeftTime", &P::SetVerifyLeftTime, {"leftSecond"})
      .Method("AddProcessingCreateTime", &P::AddProcessingCreateTime, {"deltaSecond"})
      .Method("AddLoginDay", &P::AddLoginDay, {"day"});
}

void RegisterQueries(engine::lua::ClassBuilder<P>& c) {
  c.Method("GetItemConfig", [](P& p, int id) { return Copy(p.GetItemConfig(id)); }, {"redeemId"})
      .Method("GetRedeemMode", &P::GetRedeemMode, {"redeemId"})
      .Method("GetRecordData", [](P& p, int id) { return Copy(p.GetRecordData(id)); }, {"recordId"})
      .Method("GetRecordDataByRedeemId", [](P& p, int id) { return Copy(p.GetRecordDataByRedeemId(id)); },
              {"redeemId"})
      .Method("GetRecordDataList",
              [](P& p, int id) -> std::optional<std::vector<SRedeemRecordData>> {
                auto list = p.GetRecordDataList(id);
                if (list.empty()) return std::nullopt;
                std::vector<SRedeemRecordData> out;
                for (auto* r : list) out.push_back(*r);
                return out;
              },
              {"redeemId"})
      .Method("HasCashOut", &P::HasCashOut, {"redeemId"})
      .Method("IsRedeemRepeatLimit", &P::IsRedeemRepeatLimit, {"itemConfig"})
      .Method("IsPrefixRedeemOk", &P::IsPrefixRedeemOk, {"itemConfig"})
      .Method("GetCurCollectCount", &P::GetCurCollectCount, {"costType"})
      .Method("GetTaskTotalValue", &P::GetTaskTotalValue, {"taskCode"})
      .Method("GetCurTaskValue", &P::GetCurTaskValue, {"recordData", "taskIndex"})
      .Method("GetRecordTaskCode", &P::GetRecordTaskCode, {"recordData"})
      .Method("GetVerifyLeftTime", &P::GetVerifyLeftTime, {"recordId"})
      .Method("GetVerifyLeftTimeStr", &P::GetVerifyLeftTimeStr, {"recordId"})
      .Method("GetQueueNumber", &P::GetQueueNumber, {"recordId"})
      .Method("GetQueueNumberStr", &P::GetQueueNumberStr, {"recordId"})
      .Method("CheckNetwork", &P::CheckNetwork)
      .Method("GetCurrentNetTime", &P::GetCurrentNetTime)
      .Method("RefreshState", &P::RefreshState)
      .Method("RefreshConfig", &P::RefreshConfig)
      .Method("RefreshRecordsMap", &P::RefreshRecordsMap)
      .Method("AllowSkipQueue", &P::AllowSkipQueue, {"itemConfig"})
      .Method("NewRecordData", &P::NewRecordData, {"itemConfig", "redeemId", "account", "userName", "cashApp"})
      .Method("AddRecordData", &P::AddRecordData, {"recordData"})
      // The live record is named by its id (records reach the scripts as copies).
      .Method("RefreshRedeemState", [](P& p, int recordId) {
        if (auto* r = p.GetRecordData(recordId)) p.RefreshRedeemState(*r);
      }, {"recordId"})
      .Method("RefreshAllTaskState", [](P& p, int recordId) {
        if (auto* r = p.GetRecordData(recordId)) p.RefreshAllTaskState(*r);
      }, {"recordId"})
      .Method("GotoNextRedeemState", [](P& p, int recordId) {
        auto* r = p.GetRecordData(recordId);
        return r != nullptr ? p.GotoNextRedeemState(*r) : ResultCode::Error;
      }, {"recordId"})
      .Method("GetPayAppShowList", [](P& p, int pageId) { return *p.GetPayAppShowList(pageId); }, {"pageId"});
}

void RegisterViews(engine::lua::ClassBuilder<P>& c) {
  c.Method("ForeachItemList", [](P& p, ScriptForeach f) { p.ForeachItemList(ToAction(f)); }, {"action"})
      .Method("ForeachItemListLocal", [](P& p, ScriptForeach f) { p.ForeachItemListLocal(ToAction(f)); }, {"action"})
      .Method("ForeachRecordShowList", [](P& p, ScriptForeach f) { p.ForeachRecordShowList(ToAction(f)); },
              {"action"})
      .Method("GetRedeemShowList", &P::GetRedeemShowList)
      .Method("GetRecordShowList", &P::GetRecordShowList)
      .Overloads(
          "GetShowEntry",
          {engine::lua::overload(static_cast<std::optional<SRedeemShowEntry> (P::*)(int, int, int)>(&P::GetShowEntry)),
           engine::lua::overload(
               static_cast<SRedeemShowEntry (P::*)(const SRedeemItemConfig*, const SRedeemRecordData*,
                                                   const SRedeemLimitBonusItemData*)>(&P::GetShowEntry)),
           engine::lua::overload(
               static_cast<void (P::*)(SRedeemShowEntry&, const SRedeemItemConfig*, const SRedeemRecordData*,
                                       const SRedeemLimitBonusItemData*)>(&P::GetShowEntry))})
      .Method("IsShowRedState", &P::IsShowRedState, {"itemConfig", "recordData", "bonusData"})
      .Method("ParseRedeemTaskEntryList", &P::ParseRedeemTaskEntryList, {"recordData"})
      .Method("GetItemExtraData", &P::GetItemExtraData, {"redeemId"})
      .Overloads("IsItemEnoughCountRed",
                 {engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*)>(&P::IsItemEnoughCountRed)),
                  engine::lua::overload(
                      static_cast<bool (P::*)(const SRedeemItemConfig*, int)>(&P::IsItemEnoughCountRed))})
      .Overloads("IsItemCashOutRed",
                 {engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*)>(&P::IsItemCashOutRed)),
                  engine::lua::overload(static_cast<bool (P::*)(const SRedeemItemConfig*, int)>(&P::IsItemCashOutRed))})
      .Method("MaskAllItemEnoughCountRed", &P::MaskAllItemEnoughCountRed, {"pageId"})
      .Method("MaskAllItemCashOutRed", &P::MaskAllItemCashOutRed, {"pageId"})
      .Method("AllowShowFinger", &P::AllowShowFinger, {"pageId"})
      .Method("HasRecordDataRedState",
              [](P& p, int pageId) {
                bool listRed = false;
                bool resultRed = false;
                p.HasRecordDataRedState(pageId, listRed, resultRed);
                return std::make_tuple(listRed, resultRed);
              },
              {"pageId"})
      .Method("ReadAllRecordRedState", &P::ReadAllRecordRedState, {"targetRedState"})
      .Method("IsLastRedeemItemSuccess", &P::IsLastRedeemItemSuccess)
      .Method("GetLockPointShowEntry", &P::GetLockPointShowEntry, {"itemConfig"})
      .Method("GetClosestToRedeemLockPointShowEntry", &P::GetClosestToRedeemLockPointShowEntry, {"costType"})
      .Method("GetPayAccount", &P::GetPayAccount, {"payAppName"})
      .Method("GetPayUserName", &P::GetPayUserName, {"payAppName"})
      .Method("GetPageAppName", &P::GetPageAppName, {"pageId"})
      .Method("GetFirstAppName", &P::GetFirstAppName, {"pageId"})
      .Method("SetPageAppName", &P::SetPageAppName, {"pageId", "appName"})
      .Method("IsFillAccount", &P::IsFillAccount, {"pageId"});
}

void RegisterProperties(engine::lua::ClassBuilder<P>& c) {
  c.Property("isValid", &P::isValid)
      .Property("redeemConfig", [](P& p) { return Copy(p.redeemConfig()); })
      .Property("redeemItemList", [](P& p) { return p.redeemItemList(); })
      .Property("rewardAdapter", [](P& p) -> SRewardAdapter& { return *p.rewardAdapter(); })
      .StaticProperty("openMoney", &P::openMoney)
      .Property("isNetworkOk", &P::isNetworkOk)
      .Property("loginDay", &P::loginDay)
      .Property("allAdPlayCount", &P::allAdPlayCount)
      .Property("accountEditCount", &P::accountEditCount)
      .Property("closeGuide", &P::closeGuide, &P::SetCloseGuide)
      .Property("isAutoCashOut", &P::isAutoCashOut)
      .Property("autoCashManager", [](P& p) -> SAutoCashManager& { return *p.autoCashManager(); })
      .Property("limitBonus", [](P& p) -> SRedeemLimitBonus& { return *p.limitBonus(); })
      .Property("data", [](P& p) -> SRedeemData& { return p.data(); })
      .Field("listener", &P::listener)
      .Field("timer", &P::timer)
      .Field("eventState", &P::eventState)
      .Field("lastClickTime", &P::lastClickTime)
      .Field("showTestRedeemId", &P::showTestRedeemId)
      .Field("curPageId", &P::curPageId)
      .Field("allowShowTips", &P::allowShowTips)
      .Property("isLimitTimeMode", &P::isLimitTimeMode)
      .Property("limitBonusGuide", &P::limitBonusGuide, &P::SetLimitBonusGuide)
      .Property("allowStartLimitBonusGuide", &P::allowStartLimitBonusGuide, &P::SetAllowStartLimitBonusGuide)
      .Property("isLimitBonusStartCollect", &P::isLimitBonusStartCollect)
      .Property("isLimitTimeInstantEnoughCash", &P::isLimitTimeInstantEnoughCash)
      .Property("limitBonusCollectLeftTimeStr", &P::limitBonusCollectLeftTimeStr)
      .Property("limitTimeInstantCash", &P::limitTimeInstantCash)
      .Property("limitTimeIsReturnMode", &P::limitTimeIsReturnMode)
      .Method("GetLimitModeWaitReturnCashAtom", &P::GetLimitModeWaitReturnCashAtom)
      .Method("GetLimitReturnModeTips", &P::GetLimitReturnModeTips, {"costType"})
      .Method("SetLimitBonusLeftTime", &P::SetLimitBonusLeftTime, {"seconds"});
}

}  // namespace

}  // namespace SRedeem

void RegisterRedeemPresenterLua(engine::lua::Api& api) {
  using namespace SRedeem;
  SRedeemPresenter::RegisterFactories();
  RegisterEvents(api);
  RegisterRewardAdapter(api);
  // SPresenter and Master.STimer come from the framework's registrar.
  auto c = api.Class<SRedeemPresenter>("SRedeem.SRedeemPresenter").Base<SPresenter>();
  RegisterLifecycleAndActions(c);
  RegisterQueries(c);
  RegisterViews(c);
  RegisterProperties(c);
}
