#pragma once
// Limited-time full-return bonus: the game cash earned is collected in rounds of the item's
// `limitTime`; each round with cash becomes a card the player may cash out. In return mode
// (`returnFactor` > 0) a round also ends at the item's target, and a round that ends short of
// the payout is taken back and can later return `returnFactor` of its cash.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cashout/SRedeemConfig.h"
#include "cashout/SRedeemData.h"
#include "cashout/SRedeemDefine.h"
#include "cashout/SRedeemView.h"
#include "framework/master/Util.h"

namespace Master {
template <class T>
class SDataOption;
}
namespace currency {
class PayApp;
}

namespace SRedeem {

class SRedeemPresenter;

class SRedeemLimitBonus {
 public:
  // Cash-change way of the bonus's own taking of cash at cash-out (not collected).
  static constexpr int kOwnCostWay = 1;
  // Owner key of the reward adapter's cash-change listener.
  static constexpr const char* kCashListenerKey = "SRedeemLimitBonus";

  // The presenter owns the bonus and outlives it.
  explicit SRedeemLimitBonus(SRedeemPresenter& presenter);
  ~SRedeemLimitBonus();
  SRedeemLimitBonus(const SRedeemLimitBonus&) = delete;
  SRedeemLimitBonus& operator=(const SRedeemLimitBonus&) = delete;

  // --- properties ---
  bool isLimitTimeMode() const;
  int64_t totalLimitTime() const;
  // The limited-time item, or null.
  const SRedeemItemConfig* redeemItemConfig() const;
  // The record; a current round is created first when there is none.
  SRedeemLimitBonusData& data();
  bool isStartCollect();
  double instantCash();
  bool isReturnMode();
  int instantIndex();
  int64_t curCollectValueAtom();
  bool allowCurItemFinger();
  std::string curLeftCollectTimeStr();
  int guide();
  void SetGuide(int value);
  int allowStartGuide();
  void SetAllowStartGuide(int value);
  // Early amounts parsed from the item (dollars).
  const std::vector<double>& instantList() const { return _instantList; }
  bool needCheckStartCollect() const { return _needCheckStartCollect; }

  // --- operations ---
  void OnInit();
  // Picks the limited-time item of a freshly loaded item list (may set its mode and clear its
  // early amounts in place).
  void CheckLocalRedeemConfig(std::vector<SRedeemItemConfig>& redeemList);
  void OnEnterMainScene();
  void OnSecondTick();
  // ResultCode as int.
  int StartNewRoundItem(int timeWay, int64_t startCash);
  void AddRewardValue(int64_t deltaAtom);
  void CheckLimitTime();
  void FinishCollect(int timeWay);
  ResultCode DoRedeem(int limitBonusId, const std::string& account, const std::string& userName,
                      const currency::PayApp& cashApp);
  // The same with a pay-app name.
  ResultCode DoRedeem(int limitBonusId, const std::string& account, const std::string& userName,
                      const std::string& cashAppName);
  ResultCode DoReturnCash(int limitBonusId);
  int64_t GetWaitReturnCashAtom();
  void UpdateReturnCompleteItems();
  // A finished round, or null.
  SRedeemLimitBonusItemData* GetFinishItemData(int bonusId);
  bool AllowShowFinger(int pageId);
  void CancelAccount();
  // Test: the collecting round ends in leftSecond seconds.
  void SetCollectLeftTime(int64_t leftSecond);
  std::optional<SLimitReturnShowEntry> GetLimitReturnModeShowEntry();

  // Master::Util::ToLogMessage("RedeemPresenter", values...) to the debug log, only while
  // logging is on.
  template <class... V>
  void LogDebug(const V&... values) const {
    Master::Util::LogDebug("RedeemPresenter", values...);
  }

 private:
  void MarkChanged();
  void RebuildFinishItems();
  SRedeemLimitBonusItemData* CurItem();  // null when no round exists yet
  bool HasCollectingRound() const;
  SRedeemLimitBonusItemData& CreateCurItem();
  void OnCashChange(int way, int64_t deltaAtom);

  SRedeemPresenter& _presenter;
  Master::SDataOption<SRedeemLimitBonusData>* _option = nullptr;
  SRedeemLimitBonusData _fallback;  // used only before OnInit
  std::vector<double> _instantList;
  std::optional<SRedeemItemConfig> _itemConfig;
  bool _needCheckStartCollect = false;
  std::map<int, size_t> _finishItems;  // bonus id -> index in finishItemList
};

}  // namespace SRedeem
