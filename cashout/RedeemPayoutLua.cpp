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

#define F(T, name, doc) Field(#name, &T::name, doc)

int Code(ResultCode c) { return static_cast<int>(c); }

void RegisterBeans(engine::lua::Api& api) {
  using C = CashRequestItem;
  api.Class<C>("SRedeem.CashRequestItem", "One queued payout, copied from its record when queued.")
      .Constructor<>("A new CashRequestItem.")
      .F(C, recordId, "The record id.")
      .F(C, redeemId, "The redeem id.")
      .F(C, acid, "The acid.")
      .F(C, account, "The account.")
      .F(C, userName, "The user name.")
      .F(C, appName, "The app name.");
  using D = SAutoNetBean::Data;
  api.Class<D>("SRedeem.SAutoNetBean.Data", "The payload of a payout answer.")
      .Constructor<>("A new payout answer payload.")
      .F(D, orderId, "The payout server's order id.")
      .F(D, tradeNo, "The trade number of the payout.");
  using N = SAutoNetBean;
  api.Class<N>("SRedeem.SAutoNetBean", "Answer to a payout request.")
      .Constructor<>("A new SAutoNetBean.")
      .F(N, bizCode, "The biz code.")
      .F(N, message, "The message.")
      .F(N, data, "The data.")
      .Property("isOk", &N::isOk, "Whether ok.")
      .Property("isProcessing", &N::isProcessing, "Whether processing.")
      .Method("ToString", &N::ToString, "Converts to string.");
  using R = SAutoRecordNetBean;
  api.Class<R>("SRedeem.SAutoRecordNetBean", "One entry of a status answer.")
      .Constructor<>("A new SAutoRecordNetBean.")
      .F(R, acId, "The ac id.")
      .F(R, amount, "The amount.")
      .F(R, country, "The country.")
      .F(R, createTime, "The create time.")
      .F(R, id, "The id.")
      .F(R, orderId, "The order id.")
      .F(R, productId, "The product id.")
      .F(R, status, "The status: 1 paid, 3 still processing, anything else failed.")
      .F(R, tradeNo, "The trade no.")
      .F(R, uuid, "The uuid.")
      .Property("redeemId", &R::redeemId, "The redeem id.")
      .Property("isOk", &R::isOk, "Whether ok.")
      .Method("ToString", &R::ToString, "Converts to string.");
  api.Class<CashResp>("SRedeem.CashResp", "Answer of the payout server to a cash-out request.")
      .Constructor<>("A new CashResp.")
      .F(CashResp, data, "The data.")
      .F(CashResp, errCode, "The err code.")
      .F(CashResp, msg, "The message.")
      .F(CashResp, isResponseSuccess, "The is response success.")
      .Method("IsSuc", &CashResp::IsSuc, "Whether suc.");
  api.Class<RecordResp>("SRedeem.RecordResp", "Answer of the payout server to a status request.")
      .Constructor<>("A new RecordResp.")
      .F(RecordResp, data, "The data.")
      .F(RecordResp, errCode, "The err code.")
      .F(RecordResp, msg, "The message.")
      .F(RecordResp, isResponseSuccess, "The is response success.")
      .Method("IsSuc", &RecordResp::IsSuc, "Whether suc.");
}

// Records handed over from Lua as a list; keyed by redeem id in list order.
AutoCashRecordMap ToRecordMap(const std::vector<SRedeemRecordData>& records) {
  AutoCashRecordMap m;
  for (const auto& r : records) m[r.redeemId] = r;
  return m;
}

void RegisterLimitBonus(engine::lua::Api& api) {
  using B = SRedeemLimitBonus;
  api.Class<B>("SRedeem.SRedeemLimitBonus", "Limited-time full-return bonus: the game cash earned is collected in rounds of the item's `limitTime`.")
      .Property("isLimitTimeMode", &B::isLimitTimeMode, "Whether limit time mode.")
      .Property("totalLimitTime", &B::totalLimitTime, "The total limit time.")
      .Property("redeemItemConfig", [](B& b) -> std::optional<SRedeemItemConfig> {
        const SRedeemItemConfig* c = b.redeemItemConfig();
        return c != nullptr ? std::optional<SRedeemItemConfig>(*c) : std::nullopt;
      }, "The limited-time item, or null.")
      .Property("data", [](B& b) -> SRedeemLimitBonusData& { return b.data(); }, "The record; a current round is created first when there is none.")
      .Property("isStartCollect", &B::isStartCollect, "Whether start collect.")
      .Property("instantCash", &B::instantCash, "The instant cash.")
      .Property("isReturnMode", &B::isReturnMode, "Whether return mode.")
      .Property("instantIndex", &B::instantIndex, "The instant index.")
      .Property("curCollectValueAtom", &B::curCollectValueAtom, "The current collect value atom.")
      .Property("allowCurItemFinger", &B::allowCurItemFinger, "Whether current item finger.")
      .Property("curLeftCollectTimeStr", &B::curLeftCollectTimeStr, "The current left collect time text.")
      .Property("guide", &B::guide, &B::SetGuide, "The guide.")
      .Property("allowStartGuide", &B::allowStartGuide, &B::SetAllowStartGuide, "Whether start guide.")
      .Property("instantList", [](B& b) { return b.instantList(); }, "The instant list: early amounts parsed from the item (dollars).")
      .Method("OnInit", &B::OnInit, "Called on init.")
      .Method("CheckLocalRedeemConfig",
              [](B& b, std::vector<SRedeemItemConfig> list) {
                b.CheckLocalRedeemConfig(list);
                return list;
              }, "Picks the limited-time item of a freshly loaded item list (may set its mode and clear its early amounts in place).",
              {"redeemList"})
      .Method("OnEnterMainScene", &B::OnEnterMainScene, "Called on enter main scene.")
      .Method("OnSecondTick", &B::OnSecondTick, "Called on second tick.")
      .Method("StartNewRoundItem", &B::StartNewRoundItem, "Starts new round item: ResultCode as int.", {"timeWay", "startCash"})
      .Method("AddRewardValue", &B::AddRewardValue, "Adds reward value.", {"deltaAtom"})
      .Method("CheckLimitTime", &B::CheckLimitTime, "Checks limit time.")
      .Method("FinishCollect", &B::FinishCollect, "Finish collect.", {"timeWay"})
      .Overloads("DoRedeem", "Cashes out the finished round to the account through the pay app (by name or entry).",
                 {engine::lua::overload(static_cast<ResultCode (B::*)(int, const std::string&, const std::string&,
                                                                      const std::string&)>(&B::DoRedeem),
                                        {"limitBonusId", "account", "userName", "cashAppName"}),
                  engine::lua::overload(static_cast<ResultCode (B::*)(int, const std::string&, const std::string&,
                                                                      const currency::PayApp&)>(&B::DoRedeem),
                                        {"limitBonusId", "account", "userName", "cashApp"})})
      .Method("DoReturnCash", [](B& b, int id) { return Code(b.DoReturnCash(id)); }, "Does return cash.", {"limitBonusId"})
      .Method("GetWaitReturnCashAtom", &B::GetWaitReturnCashAtom, "Returns the wait return cash atom.")
      .Method("UpdateReturnCompleteItems", &B::UpdateReturnCompleteItems, "Updates return complete items.")
      .Method("GetFinishItemData",
              [](B& b, int id) -> std::optional<SRedeemLimitBonusItemData> {
                const auto* item = b.GetFinishItemData(id);
                return item != nullptr ? std::optional<SRedeemLimitBonusItemData>(*item) : std::nullopt;
              }, "A finished round, or null.",
              {"bonusId"})
      .Method("AllowShowFinger", &B::AllowShowFinger, "Allow show finger.", {"pageId"})
      .Method("CancelAccount", &B::CancelAccount, "Cancel account.")
      .Method("SetCollectLeftTime", &B::SetCollectLeftTime, "Sets the collect left time: test: the collecting round ends in leftSecond seconds.", {"leftSecond"})
      .Method("GetLimitReturnModeShowEntry", &B::GetLimitReturnModeShowEntry, "Returns the limit return mode show entry.")
      .Method("LogDebug", [](B&, const std::string& text) { Master::Util::LogDebug("RedeemPresenter", text); }, "Log debug.",
              {"value"});
}

void RegisterAutoCash(engine::lua::Api& api) {
  using M = SAutoCashBaseManager;
  api.Class<M>("SRedeem.SAutoCashBaseManager", "Automatic payout configuration: which payout items exist for this player, from the A/B values \"real_withdrawl\" and \"real_withdrawal_limit\".")
      .Property("LOG", &M::LOG, "The log.")
      .Property("abKey", &M::abKey, "The A/B key.")
      .Property("contentAbKey", &M::contentAbKey, "The content A/B key.")
      .Property("limitAbKey", &M::limitAbKey, "The limit A/B key.")
      .Property("data", [](M& m) -> SRedeemAutoCashAbData& { return m.data(); }, "The data.")
      .Property("isOpen", &M::isOpen, "Whether open.")
      .Property("itemList", [](M& m) { return m.itemList(); }, "The item list.")
      .Property("closeReason", &M::closeReason, "The close reason.")
      .Property("abItemListStr", &M::abItemListStr, "The A/B item list text.")
      .Property("finalItemListStr", &M::finalItemListStr, "The final item list text.")
      .Method("CheckAndSyncAbContent", &M::CheckAndSyncAbContent, "Checks and sync A/B content.")
      .Method("ParseAutoCashList", &M::ParseAutoCashList, "Parse auto cash list.", {"itemsJsonStr", "limitsJsonStr"})
      .Method("RefreshConfig", &M::RefreshConfig, "Refreshes configuration.")
      .Method("AbDataToItemList", &M::AbDataToItemList, "Ab data to item list.")
      .Method("AbDataToAutoCashItemEntry",
              [](M& m, const SAutoCashAbItemEntry& e, std::optional<SAutoCashAbLimitEntry> limit) {
                return m.AbDataToAutoCashItemEntry(e, limit ? &*limit : nullptr);
              }, "Ab data to auto cash item entry.",
              {"abEntry", "limit"})
      .Method("Init", &M::Init, "Initialises.", {"reward"})
      .Method("RefreshGaIdState", &M::RefreshGaIdState, "Refreshes ga id state.")
      .Method("ToRedeemItemConfig", &M::ToRedeemItemConfig, "Converts to redeem item configuration.", {"entry"});

  using A = SAutoCashManager;
  api.Class<A>("SRedeem.SAutoCashManager", "Automatic payout requests: records that reach processing are queued and sent to the payout server.")
      .Base<SAutoCashBaseManager>()
      .StaticProperty("URL_CASH_KEY", [] { return std::string(A::URL_CASH_KEY); }, "The URL cash key.")
      .StaticProperty("URL_PAGSMILE_CASH_KEY", [] { return std::string(A::URL_PAGSMILE_CASH_KEY); }, "The URL pagsmile cash key.")
      .StaticProperty("URL_RECORD_KEY", [] { return std::string(A::URL_RECORD_KEY); }, "The URL record key.")
      .StaticProperty("URL_PAGSMILE_RECORD_KEY", [] { return std::string(A::URL_PAGSMILE_RECORD_KEY); }, "The URL pagsmile record key.")
      .StaticProperty("NUM", [] { return std::string(A::NUM); }, "The number.")
      .StaticProperty("EMAIL", [] { return std::string(A::EMAIL); }, "The email.")
      .StaticProperty("PHONE", [] { return std::string(A::PHONE); }, "The phone.")
      .StaticProperty("EVP", [] { return std::string(A::EVP); }, "The evp.")
      .StaticMethod("GetPIXAccountType", &A::GetPIXAccountType, "Returns the pix account type: \"C\" (CPF), \"E\" (e-mail), \"P\" (phone) or \"B\" (random key) for a PIX account.", {"account", "documentId"})
      .Field("isRequestingRecord", &A::isRequestingRecord, "Whether requesting record.")
      .Property("cashRequestList", [](A& a) { return a.cashRequestList(); }, "The cash request list.")
      .Property("requestingItem", [](A& a) { return a.requestingItem(); }, "The requesting item.")
      .Method("IsQueuedOrInFlight", &A::IsQueuedOrInFlight, "Whether queued or in flight.", {"recordId"})
      .Method("AddCashOutRequest", &A::AddCashOutRequest, "Queues a payout for the record.", {"recordData"})
      .Method("OnSecondTick", &A::OnSecondTick, "Sends the first queued request when none is in flight.")
      .Method("PostRequestCash", &A::PostRequestCash, "Posts request cash.", {"requestItem"})
      .Method("PostRequestRecord",
              [](A& a, const std::vector<SRedeemRecordData>& records) { a.PostRequestRecord(ToRecordMap(records)); }, "Status requests for the given records.",
              {"records"})
      .Method("GetActivityIdStr",
              [](A& a, const std::vector<SRedeemRecordData>& records) {
                return a.GetActivityIdStr(ToRecordMap(records), nullptr);
              }, "Returns the activity id str: activity ids joined by \",\", without the records queued or in flight and those allowFunc refuses.",
              {"records"})
      .Method("OnCashCallback", &A::OnCashCallback, "Called on cash callback.", {"apiResp", "requestItem"})
      .Method("OnRecordCallback",
              [](A& a, const std::optional<RecordResp>& resp, const std::vector<SRedeemRecordData>& records,
                 bool isPayPal) { a.OnRecordCallback(resp, ToRecordMap(records), isPayPal); }, "On record callback: IsPayPal: the answer of the PayPal history route.",
              {"apiResp", "records", "isPayPal"});
}

}  // namespace

}  // namespace SRedeem

void RegisterRedeemPayoutLua(engine::lua::Api& api) {
  SRedeem::RegisterBeans(api);
  SRedeem::RegisterLimitBonus(api);
  SRedeem::RegisterAutoCash(api);
}
