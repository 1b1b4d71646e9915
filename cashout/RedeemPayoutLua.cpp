#include "cashout/RedeemPayoutLua.h"

#include <optional>
#include <string>
#include <vector>

#include "cashout/SAutoCashBaseManager.h"
#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRewardAdapter.h"
#include "currency/PayApp.h"
#include "engine/lua/Lua.h"
#include "framework/master/Util.h"

namespace SRedeem {

namespace {

#define F(T, name) Field(#name, &T::name)

int Code(ResultCode c) { return static_cast<int>(c); }

void RegisterBeans(engine::lua::Api& api) {
  using C = CashRequestItem;
  api.Class<C>("SRedeem.CashRequestItem")
      .Constructor<>()
      .F(C, recordId).F(C, redeemId).F(C, acid).F(C, account).F(C, userName).F(C, appName);
  using D = SAutoNetBean::Data;
  api.Class<D>("SRedeem.SAutoNetBean.Data").Constructor<>().F(D, orderId).F(D, tradeNo);
  using N = SAutoNetBean;
  api.Class<N>("SRedeem.SAutoNetBean")
      .Constructor<>()
      .F(N, bizCode).F(N, message).F(N, data)
      .Property("isOk", &N::isOk)
      .Property("isProcessing", &N::isProcessing)
      .Method("ToString", &N::ToString);
  using R = SAutoRecordNetBean;
  api.Class<R>("SRedeem.SAutoRecordNetBean")
      .Constructor<>()
      .F(R, acId).F(R, amount).F(R, country).F(R, createTime).F(R, id).F(R, orderId).F(R, productId).F(R, status)
      .F(R, tradeNo).F(R, uuid)
      .Property("redeemId", &R::redeemId)
      .Property("isOk", &R::isOk)
      .Method("ToString", &R::ToString);
  api.Class<CashResp>("SRedeem.CashResp")
      .Constructor<>()
      .F(CashResp, data).F(CashResp, errCode).F(CashResp, msg).F(CashResp, isResponseSuccess)
      .Method("IsSuc", &CashResp::IsSuc);
  api.Class<RecordResp>("SRedeem.RecordResp")
      .Constructor<>()
      .F(RecordResp, data).F(RecordResp, errCode).F(RecordResp, msg).F(RecordResp, isResponseSuccess)
      .Method("IsSuc", &RecordResp::IsSuc);
}

// Records handed over from Lua as a list; keyed by redeem id in list order.
AutoCashRecordMap ToRecordMap(const std::vector<SRedeemRecordData>& records) {
  AutoCashRecordMap m;
  for (const auto& r : records) m[r.redeemId] = r;
  return m;
}

void RegisterLimitBonus(engine::lua::Api& api) {
  using B = SRedeemLimitBonus;
  api.Class<B>("SRedeem.SRedeemLimitBonus")
      .Property("isLimitTimeMode", &B::isLimitTimeMode)
      .Property("totalLimitTime", &B::totalLimitTime)
      .Property("redeemItemConfig", [](B& b) -> std::optional<SRedeemItemConfig> {
        const SRedeemItemConfig* c = b.redeemItemConfig();
        return c != nullptr ? std::optional<SRedeemItemConfig>(*c) : std::nullopt;
      })
      .Property("data", [](B& b) -> SRedeemLimitBonusData& { return b.data(); })
      .Property("isStartCollect", &B::isStartCollect)
      .Property("instantCash", &B::instantCash)
      .Property("isReturnMode", &B::isReturnMode)
      .Property("instantIndex", &B::instantIndex)
      .Property("curCollectValueAtom", &B::curCollectValueAtom)
      .Property("allowCurItemFinger", &B::allowCurItemFinger)
      .Property("curLeftCollectTimeStr", &B::curLeftCollectTimeStr)
      .Property("guide", &B::guide, &B::SetGuide)
      .Property("allowStartGuide", &B::allowStartGuide, &B::SetAllowStartGuide)
      .Property("instantList", [](B& b) { return b.instantList(); })
      .Method("OnInit", &B::OnInit)
      .Method("CheckLocalRedeemConfig",
              [](B& b, std::vector<SRedeemItemConfig> list) {
                b.CheckLocalRedeemConfig(list);
                return list;
              },
              {"redeemList"})
      .Method("OnEnterMainScene", &B::OnEnterMainScene)
      .Method("OnSecondTick", &B::OnSecondTick)
      .Method("StartNewRoundItem", &B::StartNewRoundItem, {"timeWay", "startCash"})
      .Method("AddRewardValue", &B::AddRewardValue, {"deltaAtom"})
      .Method("CheckLimitTime", &B::CheckLimitTime)
      .Method("FinishCollect", &B::FinishCollect, {"timeWay"})
      .Overloads("DoRedeem",
                 {engine::lua::overload(static_cast<ResultCode (B::*)(int, const std::string&, const std::string&,
                                                                      const std::string&)>(&B::DoRedeem)),
                  engine::lua::overload(static_cast<ResultCode (B::*)(int, const std::string&, const std::string&,
                                                                      const currency::PayApp&)>(&B::DoRedeem))})
      .Method("DoReturnCash", [](B& b, int id) { return Code(b.DoReturnCash(id)); }, {"limitBonusId"})
      .Method("GetWaitReturnCashAtom", &B::GetWaitReturnCashAtom)
      .Method("UpdateReturnCompleteItems", &B::UpdateReturnCompleteItems)
      .Method("GetFinishItemData",
              [](B& b, int id) -> std::optional<SRedeemLimitBonusItemData> {
                const auto* item = b.GetFinishItemData(id);
                return item != nullptr ? std::optional<SRedeemLimitBonusItemData>(*item) : std::nullopt;
              },
              {"bonusId"})
      .Method("AllowShowFinger", &B::AllowShowFinger, {"pageId"})
      .Method("CancelAccount", &B::CancelAccount)
      .Method("SetCollectLeftTime", &B::SetCollectLeftTime, {"leftSecond"})
      .Method("GetLimitReturnModeShowEntry", &B::GetLimitReturnModeShowEntry)
      .Method("LogDebug", [](B&, const std::string& text) { Master::Util::LogDebug("RedeemPresenter", text); },
              {"value"});
}

void RegisterAutoCash(engine::lua::Api& api) {
  using M = SAutoCashBaseManager;
  api.Class<M>("SRedeem.SAutoCashBaseManager")
      .Property("LOG", &M::LOG)
      .Property("abKey", &M::abKey)
      .Property("contentAbKey", &M::contentAbKey)
      .Property("limitAbKey", &M::limitAbKey)
      .Property("data", [](M& m) -> SRedeemAutoCashAbData& { return m.data(); })
      .Property("isOpen", &M::isOpen)
      .Property("itemList", [](M& m) { return m.itemList(); })
      .Property("closeReason", &M::closeReason)
      .Property("abItemListStr", &M::abItemListStr)
      .Property("finalItemListStr", &M::finalItemListStr)
      .Method("CheckAndSyncAbContent", &M::CheckAndSyncAbContent)
      .Method("ParseAutoCashList", &M::ParseAutoCashList, {"itemsJsonStr", "limitsJsonStr"})
      .Method("RefreshConfig", &M::RefreshConfig)
      .Method("AbDataToItemList", &M::AbDataToItemList)
      .Method("AbDataToAutoCashItemEntry",
              [](M& m, const SAutoCashAbItemEntry& e, std::optional<SAutoCashAbLimitEntry> limit) {
                return m.AbDataToAutoCashItemEntry(e, limit ? &*limit : nullptr);
              },
              {"abEntry", "limit"})
      .Method("Init", &M::Init, {"reward"})
      .Method("RefreshGaIdState", &M::RefreshGaIdState)
      .Method("ToRedeemItemConfig", &M::ToRedeemItemConfig, {"entry"});

  using A = SAutoCashManager;
  api.Class<A>("SRedeem.SAutoCashManager")
      .Base<SAutoCashBaseManager>()
      .StaticProperty("URL_CASH_KEY", [] { return std::string(A::URL_CASH_KEY); })
      .StaticProperty("URL_PAGSMILE_CASH_KEY", [] { return std::string(A::URL_PAGSMILE_CASH_KEY); })
      .StaticProperty("URL_RECORD_KEY", [] { return std::string(A::URL_RECORD_KEY); })
      .StaticProperty("URL_PAGSMILE_RECORD_KEY", [] { return std::string(A::URL_PAGSMILE_RECORD_KEY); })
      .StaticProperty("NUM", [] { return std::string(A::NUM); })
      .StaticProperty("EMAIL", [] { return std::string(A::EMAIL); })
      .StaticProperty("PHONE", [] { return std::string(A::PHONE); })
      .StaticProperty("EVP", [] { return std::string(A::EVP); })
      .StaticMethod("GetPIXAccountType", &A::GetPIXAccountType, {"account", "documentId"})
      .Field("isRequestingRecord", &A::isRequestingRecord)
      .Property("cashRequestList", [](A& a) { return a.cashRequestList(); })
      .Property("requestingItem", [](A& a) { return a.requestingItem(); })
      .Method("IsQueuedOrInFlight", &A::IsQueuedOrInFlight, {"recordId"})
      .Method("AddCashOutRequest", &A::AddCashOutRequest, {"recordData"})
      .Method("OnSecondTick", &A::OnSecondTick)
      .Method("PostRequestCash", &A::PostRequestCash, {"requestItem"})
      .Method("PostRequestRecord",
              [](A& a, const std::vector<SRedeemRecordData>& records) { a.PostRequestRecord(ToRecordMap(records)); },
              {"records"})
      .Method("GetActivityIdStr",
              [](A& a, const std::vector<SRedeemRecordData>& records) {
                return a.GetActivityIdStr(ToRecordMap(records), nullptr);
              },
              {"records"})
      .Method("OnCashCallback", &A::OnCashCallback, {"apiResp", "requestItem"})
      .Method("OnRecordCallback",
              [](A& a, const std::optional<RecordResp>& resp, const std::vector<SRedeemRecordData>& records,
                 bool isPayPal) { a.OnRecordCallback(resp, ToRecordMap(records), isPayPal); },
              {"apiResp", "records", "isPayPal"});
}

}  // namespace

}  // namespace SRedeem

void RegisterRedeemPayoutLua(engine::lua::Api& api) {
  SRedeem::RegisterBeans(api);
  SRedeem::RegisterLimitBonus(api);
  SRedeem::RegisterAutoCash(api);
}
