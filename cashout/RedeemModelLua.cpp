#include "cashout/RedeemModelLua.h"

#include <map>

#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemInputConfig.h"
#include "cashout/SRedeemPayApps.h"
#include "cashout/SRedeemView.h"

namespace SRedeem {

namespace {

#define F(T, name) Field(#name, &T::name)

std::map<std::string, std::string> ToMap(const StringMap& m) { return {m.begin(), m.end()}; }

void SetMap(StringMap& out, const std::map<std::string, std::string>& m) {
  out.clear();
  for (const auto& [k, v] : m) out[k] = v;
}

void RegisterEnums(engine::lua::Api& api) {
  api.Enum<ResultCode>("SRedeem.ResultCode", "Result of a cash-out operation.",
      {{"Ok", ResultCode::Ok}, {"Error", ResultCode::Error}, {"Invalid", ResultCode::Invalid},
       {"NotEnoughGold", ResultCode::NotEnoughGold}, {"NotEnoughCash", ResultCode::NotEnoughCash},
       {"NotEnoughAmazonCard", ResultCode::NotEnoughAmazonCard}, {"NetworkError", ResultCode::NetworkError},
       {"NotEnough", ResultCode::NotEnough}, {"NotEnoughRedeemTask", ResultCode::NotEnoughRedeemTask},
       {"NotEnoughPrefix", ResultCode::NotEnoughPrefix}, {"NotEnoughAd", ResultCode::NotEnoughAd},
       {"NotEnoughDay", ResultCode::NotEnoughDay}, {"RedeemIsFailure", ResultCode::RedeemIsFailure},
       {"RedeemRepeatLimit", ResultCode::RedeemRepeatLimit}, {"NotEnoughChip", ResultCode::NotEnoughChip}});
  api.Enum<SRedeemState>("SRedeem.SRedeemState", "State of a cash-out record, from activation to payout or failure.",
      {{"Invalid", SRedeemState::Invalid}, {"Activating", SRedeemState::Activating},
       {"ActivateFinish", SRedeemState::ActivateFinish}, {"Verifying", SRedeemState::Verifying},
       {"VerifyFinish", SRedeemState::VerifyFinish}, {"Processing", SRedeemState::Processing},
       {"ProcessFinish", SRedeemState::ProcessFinish}, {"Submitting", SRedeemState::Submitting},
       {"Failure", SRedeemState::Failure}, {"Expire", SRedeemState::Expire}});
  api.Enum<SRedeemMode>("SRedeem.SRedeemMode", "Kind of a cash-out item: normal, automatic payout or limited-time bonus.",
      {{"Normal", SRedeemMode::Normal}, {"AutoCash", SRedeemMode::AutoCash},
       {"LimitTime", SRedeemMode::LimitTime}});
  api.Enum<SRedeemTaskCode>("SRedeem.SRedeemTaskCode", "Kind of task an item asks for before it can be cashed out.",
      {{"None", SRedeemTaskCode::None}, {"Ad", SRedeemTaskCode::Ad}, {"Login", SRedeemTaskCode::Login},
       {"Game", SRedeemTaskCode::Game}, {"Count", SRedeemTaskCode::Count}});
  api.Enum<SRedeemPageMode>("SRedeem.SRedeemPageMode", "Layout of a cash-out page.",
      {{"Normal", SRedeemPageMode::Normal}, {"Mini", SRedeemPageMode::Mini}});
  api.Enum<SRedeemTaskShowEntry::TaskState>("SRedeem.SRedeemTaskShowEntry.TaskState", "Progress of one task of a cash-out card.",
      {{"Idle", SRedeemTaskShowEntry::TaskState::Idle}, {"Start", SRedeemTaskShowEntry::TaskState::Start},
       {"Finish", SRedeemTaskShowEntry::TaskState::Finish}});
}

void RegisterConstants(engine::lua::Api& api) {
  api.Class<SRedeemConfigure>("SRedeem.SRedeemConfigure")
      .StaticProperty("SCREEN_ORIENTATION", [] { return SRedeemConfigure::SCREEN_ORIENTATION; })
      .StaticProperty("FINGER_SIZE", [] { return SRedeemConfigure::FINGER_SIZE; })
      .StaticProperty("COLLECT_TIME_SHOW_WAY", [] { return SRedeemConfigure::COLLECT_TIME_SHOW_WAY; })
      .StaticProperty("Limit_TIME_FINGER_WAY", [] { return SRedeemConfigure::Limit_TIME_FINGER_WAY; })
      .StaticProperty("NeedToShowCheckStateDialog", [] { return SRedeemConfigure::NeedToShowCheckStateDialog; })
      .StaticMethod("GetFingerXY",
                    [](double w, double h) {
                      auto [x, y] = SRedeemConfigure::GetFingerXY(w, h);
                      return std::vector<double>{x, y};
                    },
                    {"width", "height"})
      .StaticMethod("CollectTimeInfoShowXY",
                    [](double h) {
                      auto [x, y] = SRedeemConfigure::CollectTimeInfoShowXY(h);
                      return std::vector<double>{x, y};
                    },
                    {"containerHeight"})
      .StaticMethod("LimitTimeInstantTipsShowXY",
                    [](double w) {
                      auto [x, y] = SRedeemConfigure::LimitTimeInstantTipsShowXY(w);
                      return std::vector<double>{x, y};
                    },
                    {"containerWidth"});
  api.Class<SRedeemConstant>("SRedeem.SRedeemConstant")
      .StaticProperty("VERSION", [] { return std::string(SRedeemConstant::VERSION); })
      .StaticProperty("AB_SERVER_KEY", [] { return std::string(SRedeemConstant::AB_SERVER_KEY); })
      .StaticProperty("CASH_CONTENT_AB_KEY", [] { return std::string(SRedeemConstant::CASH_CONTENT_AB_KEY); })
      .StaticProperty("CASH_LIMIT_AB_KEY", [] { return std::string(SRedeemConstant::CASH_LIMIT_AB_KEY); })
      .StaticProperty("PAY_APP_SORT_AB_KEY", [] { return std::string(SRedeemConstant::PAY_APP_SORT_AB_KEY); });
}

void RegisterConfig(engine::lua::Api& api) {
  using I = SRedeemItemConfig;
  api.Class<I>("SRedeem.SRedeemItemConfig")
      .Constructor<>()
      .F(I, id).F(I, mode).F(I, costType).F(I, cashValue).F(I, target).F(I, verifyDay).F(I, queueId)
      .F(I, taskList).F(I, prefixId).F(I, activityId).F(I, showIndex).F(I, pageId).F(I, repeat)
      .F(I, limitTime).F(I, instantList).F(I, returnFactor)
      .Method("InstantAmounts", &I::InstantAmounts);
  using C = SRedeemConfig;
  api.Class<C>("SRedeem.SRedeemConfig")
      .Constructor<>()
      .F(C, itemList).F(C, a).F(C, r).F(C, s).F(C, f).F(C, pageIdList).F(C, pageModeList).F(C, needCoinType)
      .Method("PageModeOf", &C::PageModeOf, {"pageId"});
  api.Class<SRedeemMainFieldConfig>("SRedeem.SRedeemMainFieldConfig")
      .Constructor<>()
      .Field("redeem", &SRedeemMainFieldConfig::redeem)
      .StaticMethod("Parse", [](const std::string& text) { return SRedeemMainFieldConfig::Parse(text); }, {"text"});
}

void RegisterRecords(engine::lua::Api& api) {
  using R = SRedeemRecordData;
  api.Class<R>("SRedeem.SRedeemRecordData")
      .Constructor<>()
      .F(R, id).F(R, createTime1).F(R, createTime2).F(R, createTime3).F(R, createTime4).F(R, queueRatio)
      .F(R, redeemId).F(R, cashValue).F(R, state).F(R, failedTime).F(R, createTime).F(R, activityId)
      .F(R, cashApp).F(R, account).F(R, userName).F(R, costType).F(R, target).F(R, redState).F(R, mode)
      .F(R, verifyDay).F(R, queueId).F(R, showWay).F(R, limitBonusId).F(R, taskList);
  using D = SRedeemData;
  api.Class<D>("SRedeem.SRedeemData")
      .Constructor<>()
      .F(D, recordList).F(D, allAdPlay).F(D, loginDay).F(D, closeGuide).F(D, accountEditCount).F(D, globalRecordId)
      .Property("payAccounts", [](D& d) { return ToMap(d.payAccounts); },
                [](D& d, const std::map<std::string, std::string>& m) { SetMap(d.payAccounts, m); })
      .Property("payUseNames", [](D& d) { return ToMap(d.payUseNames); },
                [](D& d, const std::map<std::string, std::string>& m) { SetMap(d.payUseNames, m); })
      .Property("pageAppNames", [](D& d) { return ToMap(d.pageAppNames); },
                [](D& d, const std::map<std::string, std::string>& m) { SetMap(d.pageAppNames, m); });
  api.Class<SRedeemItemExtraData>("SRedeem.SRedeemItemExtraData")
      .Constructor<>()
      .F(SRedeemItemExtraData, enoughRed)
      .F(SRedeemItemExtraData, cashOutRed);
  api.Class<SRedeemExtraData>("SRedeem.SRedeemExtraData")
      .Constructor<>()
      .Method("Item", [](SRedeemExtraData& d, int redeemId) -> SRedeemItemExtraData& { return d.Item(redeemId); },
              {"redeemId"});
  using B = SRedeemLimitBonusItemData;
  api.Class<B>("SRedeem.SRedeemLimitBonusItemData")
      .Constructor<>()
      .F(B, bonusId).F(B, state).F(B, startTime).F(B, rewardValue).F(B, endTime).F(B, limitTime)
      .F(B, returnState).F(B, instantCash)
      .Property("cashValue", &B::cashValue);
  using L = SRedeemLimitBonusData;
  api.Class<L>("SRedeem.SRedeemLimitBonusData")
      .Constructor<>()
      .F(L, globalId).F(L, guide).F(L, firstLoginTime).F(L, finishItemList).F(L, allowStartGuide).F(L, cashOutCount)
      .Property("curItem", [](L& d) -> SRedeemLimitBonusItemData& { return d.CurItem(); });
  using AI = SAutoCashAbItemEntry;
  api.Class<AI>("SRedeem.SAutoCashAbItemEntry")
      .Constructor<>()
      .F(AI, activity_id).F(AI, amount).F(AI, country).F(AI, currency_code);
  using AL = SAutoCashAbLimitEntry;
  api.Class<AL>("SRedeem.SAutoCashAbLimitEntry")
      .Constructor<>()
      .F(AL, activity_id).F(AL, prefix_activity_id).F(AL, task_list).F(AL, need_coin).F(AL, need_chip).F(AL, page_id);
  api.Class<SRedeemAutoCashAbData>("SRedeem.SRedeemAutoCashAbData")
      .Constructor<>()
      .F(SRedeemAutoCashAbData, itemList)
      .F(SRedeemAutoCashAbData, limitList)
      .StaticMethod("Parse", [](const std::string& text) { return SRedeemAutoCashAbData::Parse(text); }, {"text"});
  api.Class<SAutoCashAbCacheData>("SRedeem.SAutoCashAbCacheData")
      .Constructor<>()
      .F(SAutoCashAbCacheData, autoCash)
      .F(SAutoCashAbCacheData, version);
  using AE = SAutoCashItemEntry;
  api.Class<AE>("SRedeem.SAutoCashItemEntry")
      .Constructor<>()
      .F(AE, activityId).F(AE, prefixActivityId).F(AE, country).F(AE, currencyCode).F(AE, amount).F(AE, taskList)
      .F(AE, needCoin).F(AE, redeemId).F(AE, prefixRedeemId).F(AE, pageId).F(AE, needChip);
}

void RegisterViews(engine::lua::Api& api) {
  using T = SRedeemTaskShowEntry;
  api.Class<T>("SRedeem.SRedeemTaskShowEntry")
      .Constructor<>()
      .F(T, taskCode).F(T, curValue).F(T, needValue).F(T, valueType).F(T, state)
      .Method("GetTaskCodeText", &T::GetTaskCodeText, {"srcText"})
      .Method("TaskCodeTextKey", &T::TaskCodeTextKey);
  using S = SRedeemShowEntry;
  api.Class<S>("SRedeem.SRedeemShowEntry")
      .Constructor<>()
      .F(S, redeemId).F(S, recordId).F(S, cashValueText).F(S, costType).F(S, pageId).F(S, state).F(S, mode)
      .F(S, targetCollectText).F(S, returnCollectText).F(S, returnPText).F(S, curCollectText).F(S, targetCollect)
      .F(S, curCollect).F(S, collectPercent).F(S, showRedState).F(S, verifyTimeStr).F(S, queueNumber).F(S, taskList)
      .F(S, payAppName).F(S, payAccount).F(S, acid).F(S, showIndex).F(S, currentTaskCode).F(S, isPrefixRedeemOk)
      .F(S, prefixRewardText).F(S, limitBonusId).F(S, limitBonusState).F(S, limitBonusLeftTimeStr)
      .F(S, limitTimeStr).F(S, allowShowZeroTips).F(S, limitBonusInstantCashStr).F(S, limitBonusInstantState)
      .F(S, limitReturnState)
      .Property("finalId", &S::finalId)
      .Method("GetCurDoingTask",
              [](S& s) -> std::optional<SRedeemTaskShowEntry> {
                const auto* t = s.GetCurDoingTask();
                return t ? std::optional<SRedeemTaskShowEntry>(*t) : std::nullopt;
              })
      .Method("TrackClick", &S::TrackClick, {"code"});
  using P = SLockPointShowEntry;
  api.Class<P>("SRedeem.SLockPointShowEntry")
      .Constructor<>()
      .F(P, redeemId).F(P, costType).F(P, cashValue).F(P, collectPercent).F(P, cashSymbol).F(P, currentCollect)
      .F(P, targetCollect).F(P, cashValueText).F(P, currentCollectText).F(P, targetCollectText);
  using LR = SLimitReturnShowEntry;
  api.Class<LR>("SRedeem.SLimitReturnShowEntry")
      .Constructor<>()
      .F(LR, cashValue).F(LR, targetValue).F(LR, timeStr).F(LR, needValue);
}

void RegisterRules(engine::lua::Api& api) {
  using C = SRedeemCalc;
  api.Class<C>("SRedeem.SRedeemCalc")
      .StaticField("showQueueNumberLog", &C::showQueueNumberLog)
      .StaticProperty("isNetworkOk", &C::isNetworkOk)
      .StaticMethod("GetQueueNumber", [](const SRedeemRecordData* r) { return C::GetQueueNumber(r); }, {"recordData"})
      .Overloads("GetQueueNumberStr",
                 {engine::lua::overload([](int n) { return C::GetQueueNumberStr(n); }),
                  engine::lua::overload([](const SRedeemRecordData* r) { return C::GetQueueNumberStr(r); })})
      .StaticMethod("GetVerifyLeftTime", [](const SRedeemRecordData* r) { return C::GetVerifyLeftTime(r); },
                    {"recordData"})
      .StaticMethod("GetVerifyLeftTimeStr", [](const SRedeemRecordData* r) { return C::GetVerifyLeftTimeStr(r); },
                    {"recordData"})
      .StaticMethod("GetLimitBonusLeftCollectTime",
                    [](const SRedeemLimitBonusItemData* d, int64_t t) { return C::GetLimitBonusLeftCollectTime(d, t); },
                    {"itemData", "totalLimitTime"})
      .StaticMethod(
          "GetLimitBonusLeftCollectTimeStr",
          [](const SRedeemLimitBonusItemData* d, int64_t t) { return C::GetLimitBonusLeftCollectTimeStr(d, t); },
          {"itemData", "totalTime"})
      .StaticMethod("FormatSeconds", &C::FormatSeconds, {"seconds"})
      .StaticMethod("CalcFinalId", &C::CalcFinalId, {"redeemId", "recordId", "limitBonusId"})
      .StaticMethod("ParseAppSortAbContent",
                    [] {
                      std::map<int, currency::PayAppArray> out;
                      for (const auto& [page, list] : C::ParseAppSortAbContent()) out[page] = *list;
                      return out;
                    })
      .StaticMethod("LogDebug", [](const std::string& text) { C::LogDebug(text); }, {"value"});

  using E = SRedeemEventTrack;
  api.Class<E>("SRedeem.SRedeemEventTrack")
      .StaticMethod("Track", &E::Track, {"redeemId", "eventKey", "limitBonusId"})
      .StaticMethod("TrackWith", &E::TrackWith, {"redeemId", "eventKey", "arg", "limitBonusId"})
      .StaticMethod("Redeem_C", &E::Redeem_C,
                    {"redeemId", "limitBonusId", "limitBonusState", "state", "code", "taskCode", "returnState"})
      .StaticMethod("OpenRedeemDialog", &E::OpenRedeemDialog)
      .StaticMethod("TrackCancelInput", &E::TrackCancelInput, {"cancelTag"})
      .StaticProperty("limitBonusEditTag", &E::limitBonusEditTag)
      .StaticMethod("RedeemIdToTrackId", &E::RedeemIdToTrackId, {"redeemId", "limitBonusId"})
      .StaticMethod("GetStateTrackId", &E::GetStateTrackId,
                    {"redeemId", "limitBonusState", "state", "code", "taskCode", "returnState"});

  api.Class<SRedeemPayApps>("SRedeem.SRedeemPayApps")
      .StaticProperty("countryPayApps",
                      [] {
                        std::map<std::string, currency::PayAppArray> out;
                        for (const auto& [k, list] : SRedeemPayApps::countryPayApps()) out[k] = *list;
                        return out;
                      })
      .StaticMethod("CountryPayApps", [](const std::string& code) { return *SRedeemPayApps::CountryPayApps(code); },
                    {"countryCode"});

  using IC = SRedeemInputConfig;
  api.Class<IC>("SRedeem.SRedeemInputConfig")
      .StaticProperty("telPrefixNumbers", [] { return ToMap(IC::instance().telPrefixNumbers); })
      .StaticMethod("GetPrefixNumber", &IC::GetPrefixNumber, {"code"})
      .StaticProperty("currentPrefixNumber", &IC::currentPrefixNumber)
      .StaticMethod("VerifyTextFormat",
                    [](const std::optional<std::string>& str, const currency::PayApp* app) {
                      return IC::VerifyTextFormat(str.value_or(""), app);
                    },
                    {"str", "payApp"})
      .StaticMethod("GetDigitString", &IC::GetDigitString, {"str"})
      .StaticMethod("GetDigitCount", &IC::GetDigitCount, {"text"})
      .StaticMethod("IsFullDigitStr", &IC::IsFullDigitStr, {"str"})
      .StaticMethod("IsValidTelChar",
                    [](const std::string& c, const currency::PayApp* app) {
                      return c.size() == 1 && IC::IsValidTelChar(c[0], app);
                    },
                    {"c", "payApp"})
      .StaticMethod("IsValidCPF", &IC::IsValidCPF, {"text"});
}

#undef F

}  // namespace

void RegisterRedeemModelLua(engine::lua::Api& api) {
  RegisterEnums(api);
  RegisterConstants(api);
  RegisterConfig(api);
  RegisterRecords(api);
  RegisterViews(api);
  RegisterRules(api);
}

}  // namespace SRedeem
