/*
 * Exposes payouts to Lua: the request and answer beans, the limited-time bonus and the automatic
 * payout managers. RegisterRedeemPayoutLua is the way in from outside, and it passes one Api
 * object through three helpers that are private to this source file. No state is kept here; the
 * bindings lead to the C++ objects, directly through a member pointer or through a small lambda
 * where the C++ signature does not suit a script. Those lambdas turn nullable pointers into
 * optionals, record lists into maps keyed by redeem id, and an in-place edit into a returned list.
 */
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

// Binds a data member under its own C++ name: .F(C, acid, "The acid.") becomes .Field("acid",
// &C::acid, "The acid."). Because the script name is the stringized member name, renaming a member
// bound this way also renames it for scripts.
#define F(T, name, doc) Field(#name, &T::name, doc)

// Gives scripts the numeric value of a ResultCode, so renumbering or reordering the enumerators
// changes what they compare against. DoReturnCash goes through it; the DoRedeem overloads hand
// their ResultCode to the binding layer as it is.
int Code(ResultCode c) { return static_cast<int>(c); }

// Registers the plain data types that travel between scripts and the payout managers. Each one has
// a no-argument constructor, so a script can build an answer itself and pass it to a callback such
// as OnRecordCallback. Stored values are bound with F; values such as isOk go through Property
// with a getter and no setter, so scripts can read them but have no way to assign them.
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
  // Success and processing are two separate readings, so a false isOk alone does not mean that the
  // payout failed; check isProcessing before treating the answer as final.
  api.Class<N>("SRedeem.SAutoNetBean", "Answer to a payout request.")
      .Constructor<>("A new SAutoNetBean.")
      .F(N, bizCode, "The biz code.")
      .F(N, message, "The message.")
      .F(N, data, "The data.")
      .Property("isOk", &N::isOk, "Whether the payout server reports success.")
      .Property("isProcessing", &N::isProcessing, "Whether the payout server is still processing.")
      .Method("ToString", &N::ToString, "The answer as text, for logs.");
  using R = SAutoRecordNetBean;
  // Unlike SAutoNetBean, this type offers no isProcessing, so a script has to look at status to
  // tell a pending entry from a failed one: 3 is still pending, while 2, for example, counts as
  // failed. To match an entry with its record use redeemId rather than id, since the record maps
  // built by ToRecordMap are keyed by redeem id.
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
      .Property("redeemId", &R::redeemId, "The record the entry answers for.")
      .Property("isOk", &R::isOk, "Whether the payout server reports success.")
      .Method("ToString", &R::ToString, "The answer as text, for logs.");
  // IsSuc is bound as a method, not as a property like isOk, so scripts must call it. Testing it
  // without the call would test the function value, which Lua treats as true.
  api.Class<CashResp>("SRedeem.CashResp", "Answer of the payout server to a cash-out request.")
      .Constructor<>("A new CashResp.")
      .F(CashResp, data, "The data.")
      .F(CashResp, errCode, "The err code.")
      .F(CashResp, msg, "The message.")
      .F(CashResp, isResponseSuccess, "The is response success.")
      .Method("IsSuc", &CashResp::IsSuc, "Whether the request succeeded.");
  // Has the same outer shape as CashResp but is a distinct type: OnRecordCallback accepts this
  // one, wrapped in an optional so that a script can also report that no answer came.
  api.Class<RecordResp>("SRedeem.RecordResp", "Answer of the payout server to a status request.")
      .Constructor<>("A new RecordResp.")
      .F(RecordResp, data, "The data.")
      .F(RecordResp, errCode, "The err code.")
      .F(RecordResp, msg, "The message.")
      .F(RecordResp, isResponseSuccess, "The is response success.")
      .Method("IsSuc", &RecordResp::IsSuc, "Whether the request succeeded.");
}

// Records handed over from Lua as a list; keyed by redeem id in list order.
AutoCashRecordMap ToRecordMap(const std::vector<SRedeemRecordData>& records) {
  // An empty list gives an empty map, which is still passed on to the manager.
  AutoCashRecordMap m;
  // Assigning through the key means a later record replaces an earlier one with the same redeem
  // id: ids 5, 7, 5 leave two entries, and 5 holds the third record. The records are copied, so
  // whatever the manager changes in the map does not reach the caller's list.
  for (const auto& r : records) m[r.redeemId] = r;
  return m;
}

// Binds the bonus object and the life of a round: start it, add earned cash, finish it by time or
// by call, then cash it out or return a failed one. The return types of the lambdas matter. The
// one for data spells out a reference, because a deduced return type would copy the record and
// script edits would be lost; instantList returns by value, so edits to that list stay with the
// script. The casts on DoRedeem choose between two overloads that differ only in the last
// argument, an app name or a PayApp entry.
void RegisterLimitBonus(engine::lua::Api& api) {
  using B = SRedeemLimitBonus;
  api.Class<B>("SRedeem.SRedeemLimitBonus",
               "Limited-time full-return bonus: the game cash earned is collected in rounds of the item's `limitTime`.")
      .Property("isLimitTimeMode", &B::isLimitTimeMode, "Whether a limited-time item exists.")
      .Property("totalLimitTime", &B::totalLimitTime, "Seconds of one collection round.")
      .Property(
          "redeemItemConfig",
          [](B& b) -> std::optional<SRedeemItemConfig> {
            // The pointer is null when no limited-time item exists, so it must be tested before it
            // is dereferenced.
            const SRedeemItemConfig* c = b.redeemItemConfig();
            // Copies the item, so a script that holds on to it keeps a snapshot and never a
            // pointer into the manager. The explicit optional type is needed because the item and
            // nullopt have no common type for the conditional.
            return c != nullptr ? std::optional<SRedeemItemConfig>(*c) : std::nullopt;
          },
          "The limited-time item, or null.")
      .Property(
          "data", [](B& b) -> SRedeemLimitBonusData& { return b.data(); },
          "The record; a current round is created first when there is none.")
      .Property("isStartCollect", &B::isStartCollect, "Whether the current round is collecting.")
      .Property("instantCash", &B::instantCash, "The round's next early cash-out amount.")
      .Property("isReturnMode", &B::isReturnMode, "Whether the item runs in return mode.")
      .Property("instantIndex", &B::instantIndex, "Index of the next early amount.")
      .Property("curCollectValueAtom", &B::curCollectValueAtom, "Cash collected by the current round, in atoms.")
      .Property("allowCurItemFinger", &B::allowCurItemFinger,
                "Whether the guiding finger may point at the current round.")
      .Property("curLeftCollectTimeStr", &B::curLeftCollectTimeStr, "The time left of the current round as text.")
      .Property("guide", &B::guide, &B::SetGuide, "Guide step of the bonus, kept for the UI.")
      .Property("allowStartGuide", &B::allowStartGuide, &B::SetAllowStartGuide, "Whether the start guide may be shown.")
      .Property(
          "instantList", [](B& b) { return b.instantList(); },
          "The instant list: early amounts parsed from the item (dollars).")
      .Method("OnInit", &B::OnInit, "Lifecycle: the game has initialised.")
      .Method("CheckLocalRedeemConfig",
              [](B& b, std::vector<SRedeemItemConfig> list) {
                // Works on the lambda's own by-value list, which the call may edit in place.
                b.CheckLocalRedeemConfig(list);
                // Handing the list back is how those edits reach the script; a caller that ignores
                // the result and goes on with the list it passed in misses the changed mode and
                // the cleared early amounts.
                return list;
              },
              "Picks the limited-time item of a freshly loaded item list (may set its mode and clear its early amounts "
              "in place).",
              {"redeemList"})
      .Method("OnEnterMainScene", &B::OnEnterMainScene, "Lifecycle: the main scene is shown.")
      .Method("OnSecondTick", &B::OnSecondTick, "Lifecycle: one second passed; ends rounds whose time is up.")
      .Method("StartNewRoundItem", &B::StartNewRoundItem, "Starts new round item: ResultCode as int.",
              {"timeWay", "startCash"})
      .Method("AddRewardValue", &B::AddRewardValue, "Adds earned game cash (atoms) to the collecting round.",
              {"deltaAtom"})
      .Method("CheckLimitTime", &B::CheckLimitTime, "Ends the collecting round when its time is up.")
      .Method("FinishCollect", &B::FinishCollect, "Ends the collecting round.", {"timeWay"})
      .Overloads(
          "DoRedeem", "Cashes out the finished round to the account through the pay app (by name or entry).",
          {engine::lua::overload(
               static_cast<ResultCode (B::*)(int, const std::string&, const std::string&, const std::string&)>(
                   &B::DoRedeem),
               {"limitBonusId", "account", "userName", "cashAppName"}),
           engine::lua::overload(
               static_cast<ResultCode (B::*)(int, const std::string&, const std::string&, const currency::PayApp&)>(
                   &B::DoRedeem),
               {"limitBonusId", "account", "userName", "cashApp"})})
      .Method("DoReturnCash", [](B& b, int id) { return Code(b.DoReturnCash(id)); },
              "Returns the failed round's share (returnFactor) of its cash to the player.", {"limitBonusId"})
      .Method("GetWaitReturnCashAtom", &B::GetWaitReturnCashAtom,
              "Cash of the failed rounds waiting to be returned, in atoms.")
      .Method("UpdateReturnCompleteItems", &B::UpdateReturnCompleteItems, "Marks the rounds whose return is complete.")
      .Method("GetFinishItemData",
              [](B& b, int id) -> std::optional<SRedeemLimitBonusItemData> {
                // An id that matches no finished round comes back as a null pointer, which the
                // script sees as null.
                const auto* item = b.GetFinishItemData(id);
                // The round is returned as a copy, so changing its fields in a script does not
                // alter the stored round; go through the manager's methods for that.
                return item != nullptr ? std::optional<SRedeemLimitBonusItemData>(*item) : std::nullopt;
              },
              "A finished round, or null.", {"bonusId"})
      .Method("AllowShowFinger", &B::AllowShowFinger, "Whether the guiding finger may be shown.", {"pageId"})
      .Method("CancelAccount", &B::CancelAccount, "Cancels the account entry of a round.")
      .Method("SetCollectLeftTime", &B::SetCollectLeftTime,
              "Sets the collect left time: test: the collecting round ends in leftSecond seconds.", {"leftSecond"})
      .Method("GetLimitReturnModeShowEntry", &B::GetLimitReturnModeShowEntry, "The return-mode hint to show.")
      .Method("LogDebug", [](B&, const std::string& text) { Master::Util::LogDebug("RedeemPresenter", text); },
              "Writes a debug line of the limited-time bonus.", {"value"});
}

// Binds the configuration manager first and then the request manager, which names it as its base
// so that scripts can use the configuration members on either one.
void RegisterAutoCash(engine::lua::Api& api) {
  using M = SAutoCashBaseManager;
  // The data property returns a reference to the stored copy, so script edits reach the manager,
  // whereas itemList returns by value and its edits do not.
  api.Class<M>("SRedeem.SAutoCashBaseManager",
               "Automatic payout configuration: which payout items exist for this player, from the A/B values "
               "\"real_withdrawl\" and \"real_withdrawal_limit\".")
      .Property("LOG", &M::LOG, "Tag of the automatic payout log lines.")
      .Property("abKey", &M::abKey, "A/B key of the automatic payout switch.")
      .Property("contentAbKey", &M::contentAbKey, "A/B key of the payout items (\"real_withdrawl\").")
      .Property("limitAbKey", &M::limitAbKey, "A/B key of the activity limits (\"real_withdrawal_limit\").")
      .Property(
          "data", [](M& m) -> SRedeemAutoCashAbData& { return m.data(); }, "The stored copy of the A/B values.")
      .Property("isOpen", &M::isOpen, "Whether automatic payouts are offered.")
      .Property(
          "itemList", [](M& m) { return m.itemList(); }, "The automatic payout items for this player.")
      .Property("closeReason", &M::closeReason, "Why automatic payouts are not offered.")
      .Property("abItemListStr", &M::abItemListStr, "The A/B text of the payout items.")
      .Property("finalItemListStr", &M::finalItemListStr, "The payout items built for this player, as text.")
      .Method("CheckAndSyncAbContent", &M::CheckAndSyncAbContent,
              "Reads the A/B item and limit values (an items value of \"0\" switches automatic payouts off) and syncs "
              "the stored copy.")
      .Method("ParseAutoCashList", &M::ParseAutoCashList, "Builds the items from the A/B item and limit texts.",
              {"itemsJsonStr", "limitsJsonStr"})
      .Method("RefreshConfig", &M::RefreshConfig, "Reads the A/B values again.")
      .Method("AbDataToItemList", &M::AbDataToItemList, "The payout items built from the A/B values.")
      .Method("AbDataToAutoCashItemEntry",
              [](M& m, const SAutoCashAbItemEntry& e, std::optional<SAutoCashAbLimitEntry> limit) {
                // Translates an absent limit into the null pointer that the C++ method takes,
                // since dereferencing an empty optional is undefined. The address points at the
                // lambda's own parameter and is valid only during this call, so the callee must
                // not keep it.
                return m.AbDataToAutoCashItemEntry(e, limit ? &*limit : nullptr);
              },
              "One payout entry built from an A/B item and its activity limits.", {"abEntry", "limit"})
      .Method("Init", &M::Init, "Reads the stored values and the A/B values.", {"reward"})
      .Method("RefreshGaIdState", &M::RefreshGaIdState, "Re-checks the advertising id (nothing here).")
      .Method("ToRedeemItemConfig", &M::ToRedeemItemConfig, "The cash-out item of a payout entry.", {"entry"});

  using A = SAutoCashManager;
  // The queue and the request in flight are returned by value, so removing an entry from
  // cashRequestList in a script does not cancel that payout. isRequestingRecord, in contrast, is
  // bound as the raw field. The constants are wrapped in lambdas that build a fresh string on each
  // read. PostRequestRecord, GetActivityIdStr and OnRecordCallback all take a plain list and
  // convert it with ToRecordMap, so duplicate redeem ids collapse in the same way in each.
  api.Class<A>("SRedeem.SAutoCashManager",
               "Automatic payout requests: records that reach processing are queued and sent to the payout server.")
      .Base<SAutoCashBaseManager>()
      .StaticProperty(
          "URL_CASH_KEY", [] { return std::string(A::URL_CASH_KEY); }, "Route of the payout requests.")
      .StaticProperty(
          "URL_PAGSMILE_CASH_KEY", [] { return std::string(A::URL_PAGSMILE_CASH_KEY); },
          "Route of the payout requests through the second payment provider.")
      .StaticProperty(
          "URL_RECORD_KEY", [] { return std::string(A::URL_RECORD_KEY); }, "Route of the payout status requests.")
      .StaticProperty(
          "URL_PAGSMILE_RECORD_KEY", [] { return std::string(A::URL_PAGSMILE_RECORD_KEY); },
          "Route of the status requests through the second payment provider.")
      .StaticProperty(
          "NUM", [] { return std::string(A::NUM); }, "Pattern of a numeric account.")
      .StaticProperty(
          "EMAIL", [] { return std::string(A::EMAIL); }, "Pattern of an e-mail account.")
      .StaticProperty(
          "PHONE", [] { return std::string(A::PHONE); }, "Pattern of a telephone account.")
      .StaticProperty(
          "EVP", [] { return std::string(A::EVP); }, "Pattern of a random-key (EVP) account.")
      .StaticMethod("GetPIXAccountType", &A::GetPIXAccountType,
                    "Returns the pix account type: \"C\" (CPF), \"E\" (e-mail), \"P\" (phone) or \"B\" (random key) "
                    "for a PIX account.",
                    {"account", "documentId"})
      .Field("isRequestingRecord", &A::isRequestingRecord, "Whether a status request is in flight.")
      .Property(
          "cashRequestList", [](A& a) { return a.cashRequestList(); }, "Payouts queued to be sent.")
      .Property(
          "requestingItem", [](A& a) { return a.requestingItem(); }, "The payout request in flight, or nil.")
      .Method("IsQueuedOrInFlight", &A::IsQueuedOrInFlight, "Whether a record's payout is queued or being sent.",
              {"recordId"})
      .Method("AddCashOutRequest", &A::AddCashOutRequest, "Queues a payout for the record.", {"recordData"})
      .Method("OnSecondTick", &A::OnSecondTick, "Sends the first queued request when none is in flight.")
      .Method("PostRequestCash", &A::PostRequestCash, "Sends a queued payout request.", {"requestItem"})
      .Method("PostRequestRecord",
              [](A& a, const std::vector<SRedeemRecordData>& records) { a.PostRequestRecord(ToRecordMap(records)); },
              "Status requests for the given records.", {"records"})
      .Method("GetActivityIdStr",
              [](A& a, const std::vector<SRedeemRecordData>& records) {
                // The nullptr fills the place of the allowFunc filter, which scripts have no way
                // to supply. With ids 12 and 15 left after the exclusions, the result is "12,15".
                return a.GetActivityIdStr(ToRecordMap(records), nullptr);
              },
              "Returns the activity id str: activity ids joined by \",\", without the records queued or in flight and "
              "those allowFunc refuses.",
              {"records"})
      .Method("OnCashCallback", &A::OnCashCallback, "Handles the payout server's answer to a request.",
              {"apiResp", "requestItem"})
      .Method("OnRecordCallback",
              [](A& a, const std::optional<RecordResp>& resp, const std::vector<SRedeemRecordData>& records,
                 bool isPayPal) { a.OnRecordCallback(resp, ToRecordMap(records), isPayPal); },
              "On record callback: IsPayPal: the answer of the PayPal history route.",
              {"apiResp", "records", "isPayPal"});
}

}  // namespace

}  // namespace SRedeem

// Lives outside the SRedeem namespace, so callers name it without a qualifier. The helpers sit in
// an unnamed namespace and cannot be reached from other sources, so a new group of bindings needs
// its own call here.
void RegisterRedeemPayoutLua(engine::lua::Api& api) {
  // The beans go first because the automatic payout bindings registered last use them in their
  // signatures, for example RecordResp in OnRecordCallback.
  SRedeem::RegisterBeans(api);
  SRedeem::RegisterLimitBonus(api);
  SRedeem::RegisterAutoCash(api);
}
