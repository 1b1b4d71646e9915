#pragma once
// The full cash-out card: one offer or one past cash-out (a show entry) drawn on the card's
// "state" page with its texts, bars and task part, and the card's taps turned into the next
// step through the presenter: start a cash-out, explain why not yet, retry a failed payout,
// return limited-time cash, or go back to the game. It never changes cash-out data itself.
#include <optional>
#include <string>

#include "cashout/SRedeemView.h"
#include "cashout/ui/SGObjectMap.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "engine/ui/GLoader.h"
#include "engine/ui/GTextField.h"

namespace SRedeem {

class SRedeemPresenter;

class SRedeemCardShowItem : public engine::ui::GButton {
 public:
  // Minimum time between two accepted taps (presenter's lastClickTime, scaled game time).
  static constexpr double kClickInterval = 0.5;

  void OnConstructed() override;

  // Stores the entry and redraws the card.
  void UpdateState(const SRedeemShowEntry& entry);
  // The main tap.
  void ClickToRedeem();
  void ApplyControllerPage(const std::string& crtName, const std::string& pageName);
  // "returnBtn": the cash of a limited-time round in return mode.
  void LimitModeReturnCash(const SRedeemShowEntry& entry);
  // The selected page of one of the card's controllers (tests and scripts).
  std::string GetControllerPage(const std::string& crtName) const { return _ctr.SelectedPage(crtName); }
  std::string GetTaskControllerPage(const std::string& crtName) const { return _taskCtr.SelectedPage(crtName); }
  const SRedeemShowEntry* showEntry() const { return _showEntry ? &*_showEntry : nullptr; }

  engine::ui::GObject* zeroTips = nullptr;
  int viewIndex = 0;
  bool showDetail = false;
  int clickStateEvent = 0;

  // Last accepted tap on any card's ad button (unscaled seconds).
  static inline double _clickAdTimeInterval = -1;

 private:
  void RefreshShowState();
  void RefreshNormalState();
  void RefreshLimitBonusState();
  void RefreshCostItem(bool amazonStyle);
  void RefreshTaskState();
  void RefreshAdBtn();
  void SetDetailArrow();
  // The 0.5 s guard shared by every card through the presenter.
  bool PassClickGuard(SRedeemPresenter& p);
  void DoRedeem();
  void AutoCashFailureRetryClick();
  void OnTipsClick(engine::ui::EventContext& ctx);
  void OnPlayNowClick();
  void OnAdClick(engine::ui::EventContext& ctx);
  void ShowPrefixTips();
  void OnRetryClick();
  void OnPlayNowTap();
  void Bind(engine::ui::GObject* node, void (SRedeemCardShowItem::*f)());

  SGObjectMap _map;
  SItemController _ctr, _taskCtr;
  std::optional<SRedeemShowEntry> _showEntry;

  engine::ui::GTextField *_testId = nullptr, *_rewardCashText = nullptr, *_rewardCashText2 = nullptr;
  engine::ui::GTextField *_timeText = nullptr, *_rTimeText = nullptr;
  engine::ui::GTextField *_verifyTimeText = nullptr, *_verifyTimeText2 = nullptr, *_verifyTimeTextN = nullptr;
  engine::ui::GTextField *_queueText = nullptr, *_queueText2 = nullptr, *_queueTextN = nullptr,
                         *_queueNumberN = nullptr;
  engine::ui::GLoader* _payAppIcon = nullptr;
  engine::ui::GTextField *_leftTimeTips = nullptr, *_instantTips = nullptr, *_taskText = nullptr;
  engine::ui::GLoader* _costItemIcon = nullptr;
  engine::ui::GTextField* _costItemText = nullptr;
  engine::ui::GProgressBar* _costItemBar = nullptr;
  engine::ui::GObject* _btnDetailArrow = nullptr;
  engine::ui::GTextField *_amazonCashTips = nullptr, *_amazonCashText = nullptr;
  engine::ui::GComponent* _taskStateCom = nullptr;
  engine::ui::GTextField *_taskStateTitle = nullptr, *_taskStateText = nullptr, *_taskStateText2 = nullptr;
  engine::ui::GProgressBar* _taskStateBar = nullptr;
  engine::ui::GButton *_taskStateAdBtn = nullptr, *_taskStatePlayBtn = nullptr;
  engine::ui::GObject* _bg = nullptr;
  engine::ui::GComponent* _viewBtn = nullptr;
  engine::ui::GButton *_playNowBtn = nullptr, *_retryBtn = nullptr, *_returnBtn = nullptr;
  engine::ui::GTextField *_targetDesc = nullptr, *_returnStartDesc = nullptr, *_returnDesc = nullptr;
  // Authored texts of the coloured fields (the colour source of their language texts).
  std::string _queueText2Src, _taskTextSrc, _taskStateTextSrc, _taskStateText2Src;
};

}  // namespace SRedeem
