/*
 * Runs the full-size cash-out card, from showing an entry to handling the player's taps.
 * OnConstructed collects the nodes and binds the taps, UpdateState stores a copy of the entry, and
 * RefreshShowState redraws the card from that copy. Taps read the same copy, pass a click interval
 * kept on the presenter, and end in a tip, a dialog, a return to the game or a return of the cash.
 * Layouts differ in which nodes they have, so missing parts are skipped.
 */
#include "cashout/ui/SRedeemCardShowItem.h"

#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "cashout/ui/SRedeemCardHooks.h"
#include "currency/PayApp.h"
#include "engine/core/Time.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/Util.h"
#include "framework/util/SUtil.h"
#include "sdk/track/SdkTrack.h"

namespace SRedeem {

namespace {

using engine::ui::GButton;
using engine::ui::GComponent;
using engine::ui::GLoader;
using engine::ui::GObject;
using engine::ui::GProgressBar;
using engine::ui::GTextField;

// Gives null both for a missing child and for one of another type, so one null check at the point
// of use covers both.
template <class T>
T* Find(const SGObjectMap& map, const std::string& name) {
  T* r = nullptr;
  map.GetObj(name, r);
  return r;
}

void SetTextOf(GTextField* t, const std::string& text) {
  if (t != nullptr) t->SetText(text);
}

// Sets all variables before applying them, so the field is rebuilt once, with a complete set of
// values.
void SetVars(GTextField* t, std::initializer_list<std::pair<const char*, std::string>> vars) {
  if (t == nullptr) return;
  for (const auto& [k, v] : vars) t->SetVar(k, v);
  t->ApplyVars();
}

void SetBar(GProgressBar* bar, double value, double max) {
  if (bar == nullptr) return;
  bar->SetMax(max);
  bar->SetValue(value);
}

void TrackRedeemC(const SRedeemShowEntry& e, int value) {
  sdk::SdkTrack::Track512Commit("redeem_c", SRedeemEventTrack::RedeemIdToTrackId(e.redeemId, e.limitBonusId), value);
}

}  // namespace

// The handler holds a plain pointer to the card, so only nodes inside the card may be bound. A
// null node is ignored, which lets OnConstructed bind optional buttons without checks.
void SRedeemCardShowItem::Bind(GObject* node, void (SRedeemCardShowItem::*f)()) {
  if (node == nullptr) return;
  node->onClick.Add([this, f](engine::ui::EventContext&) { (this->*f)(); });
}

void SRedeemCardShowItem::OnConstructed() {
  _map.Init(this);
  zeroTips = _map.Get("zeroTips");
  _testId = Find<GTextField>(_map, "testId");
  _rewardCashText = Find<GTextField>(_map, "cashText");
  _rewardCashText2 = Find<GTextField>(_map, "cashText2");
  _timeText = Find<GTextField>(_map, "time");
  _rTimeText = Find<GTextField>(_map, "rTime");
  _verifyTimeText = Find<GTextField>(_map, "verifyTime");
  _verifyTimeText2 = Find<GTextField>(_map, "verifyTime2");
  _verifyTimeTextN = Find<GTextField>(_map, "verifyTimeN");
  _queueText = Find<GTextField>(_map, "queueText");
  _queueText2 = Find<GTextField>(_map, "queueText2");
  _queueTextN = Find<GTextField>(_map, "queueTextN");
  _queueNumberN = Find<GTextField>(_map, "queueNumberN");
  _payAppIcon = Find<GLoader>(_map, "payAppIcon");
  _leftTimeTips = Find<GTextField>(_map, "leftTimeTips");
  _instantTips = Find<GTextField>(_map, "instantTips");
  _taskText = Find<GTextField>(_map, "taskText");
  _costItemIcon = Find<GLoader>(_map, "costItemIcon");
  _costItemText = Find<GTextField>(_map, "costItemText");
  _costItemBar = Find<GProgressBar>(_map, "costItemBar");
  // Only the arrow inside the detail button is kept; SetDetailArrow flips it, and its presence
  // also decides whether the detail pages may be used.
  if (auto* detail = Find<GComponent>(_map, "btnDetail")) _btnDetailArrow = detail->GetChild("n0");
  _amazonCashTips = Find<GTextField>(_map, "amazonCashTips");
  _amazonCashText = Find<GTextField>(_map, "amazonCashText");
  _taskStateCom = Find<GComponent>(_map, "taskState");
  if (_taskStateCom != nullptr) {
    // A temporary map is enough, since the pointers found in it are stored in members. It is
    // separate from the card's own map because the two components can use the same child names.
    SGObjectMap task;
    task.Init(_taskStateCom);
    _taskStateTitle = Find<GTextField>(task, "title");
    _taskStateBar = Find<GProgressBar>(task, "bar");
    _taskStateText = Find<GTextField>(task, "text");
    _taskStateText2 = Find<GTextField>(task, "text2");
    _taskStateAdBtn = Find<GButton>(task, "adBtn");
    _taskStatePlayBtn = Find<GButton>(task, "playBtn");
  }
  _bg = _map.Get("bg");
  _viewBtn = Find<GComponent>(_map, "viewBtn");
  _playNowBtn = Find<GButton>(_map, "playNow");
  _retryBtn = Find<GButton>(_map, "retryBtn");
  _returnBtn = Find<GButton>(_map, "returnBtn");
  _targetDesc = Find<GTextField>(_map, "targetDesc");
  _returnStartDesc = Find<GTextField>(_map, "returnStartDesc");
  _returnDesc = Find<GTextField>(_map, "returnDesc");
  // The authored texts are saved now because refreshes overwrite these fields. ColorText needs the
  // original each time to read its colour.
  if (_queueText2 != nullptr) _queueText2Src = _queueText2->text();
  if (_taskText != nullptr) _taskTextSrc = _taskText->text();
  if (_taskStateText != nullptr) _taskStateTextSrc = _taskStateText->text();
  if (_taskStateText2 != nullptr) _taskStateText2Src = _taskStateText2->text();

  Bind(_map.Get("cashOutBtn2"), &SRedeemCardShowItem::ClickToRedeem);
  Bind(_viewBtn, &SRedeemCardShowItem::ClickToRedeem);
  Bind(_map.Get("cashOutBtn"), &SRedeemCardShowItem::ClickToRedeem);
  // The retry node comes in two forms. A real button gets its own handler; any other component
  // goes through ClickToRedeem, whose Failure case then performs the retry because _retryBtn is
  // null.
  if (GObject* retry = _map.Get("retryBtn")) {
    if (_retryBtn != nullptr) Bind(_retryBtn, &SRedeemCardShowItem::OnRetryClick);
    else if (retry->asCom() != nullptr) Bind(retry, &SRedeemCardShowItem::ClickToRedeem);
  }
  if (GObject* tips = _map.Get("cashOutBtnTips"))
    tips->onClick.Add([this](engine::ui::EventContext& ctx) { OnTipsClick(ctx); });
  Bind(_playNowBtn, &SRedeemCardShowItem::OnPlayNowTap);
  if (_returnBtn != nullptr)
    _returnBtn->onClick.Add([this](engine::ui::EventContext&) {
      // The entry is read at the time of the tap, so the handler follows later UpdateState calls;
      // before the first one the tap does nothing.
      if (_showEntry) LimitModeReturnCash(*_showEntry);
    });
  if (_taskStateAdBtn != nullptr)
    _taskStateAdBtn->onClick.Add([this](engine::ui::EventContext& ctx) { OnAdClick(ctx); });
  Bind(_taskStatePlayBtn, &SRedeemCardShowItem::OnPlayNowTap);
  _ctr.Init(this);
  // The task component may be null; the controller set is then empty and every later page switch
  // on it is ignored.
  _taskCtr.Init(_taskStateCom);
  if (_testId != nullptr) _testId->SetVisible(false);
  Language::LanguageMgr::AddObserver(this);
}

// The copy lets RefreshShowState run again later without the caller's entry, and lets taps work
// after the caller's object is gone.
void SRedeemCardShowItem::UpdateState(const SRedeemShowEntry& entry) {
  _showEntry = entry;
  RefreshShowState();
}

void SRedeemCardShowItem::ApplyControllerPage(const std::string& crtName, const std::string& pageName) {
  _ctr.ApplyControllerPage(crtName, pageName);
}

// Resets what only some branches set, then fills in the mode's part, the task part and finally the
// network, icon and test fields. The order matters, since later steps rely on or override earlier
// ones.
void SRedeemCardShowItem::RefreshShowState() {
  if (!_showEntry) return;
  SRedeemShowEntry& e = *_showEntry;
  _ctr.ApplyControllerPage("red_state", e.showRedState ? "show" : "hide");
  // Reset on every refresh because not every branch calls RefreshCostItem; otherwise a reused card
  // could keep the "yes" of its former entry.
  _ctr.ApplyControllerPage("cost_item_state", "no");
  _ctr.ApplyControllerPage("cost_item_type", std::to_string(e.costType));
  SetTextOf(_rewardCashText, e.cashValueText);
  SetTextOf(_rewardCashText2, e.cashValueText);
  // Shown again before RefreshTaskState, which may hide it for an ad task.
  if (_viewBtn != nullptr) _viewBtn->SetVisible(true);
  if (e.mode == SRedeemMode::LimitTime) {
    // Below 1 the time left goes in as plain text; from 1 on it fills the {time} variable of
    // another field, and the collected amount is shown as well.
    if (e.limitReturnState < 1) {
      SetTextOf(_timeText, e.limitBonusLeftTimeStr);
    } else {
      SetVars(_rTimeText, {{"time", e.limitBonusLeftTimeStr}});
      RefreshCostItem(false);
    }
    RefreshLimitBonusState();
  } else {
    RefreshNormalState();
  }
  RefreshTaskState();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  // Without a presenter the card shows the offline page.
  _ctr.ApplyControllerPage("net", p != nullptr && p->isNetworkOk() ? "yes" : "no");
  // Has to follow RefreshNormalState, which may replace the entry's pay app name.
  if (_payAppIcon != nullptr) _payAppIcon->SetURL(currency::PayApp::GetLogoUrl(e.payAppName));
  if (_testId != nullptr) {
    _testId->SetVisible(false);
    if (SUtil::IsTestMode && p != nullptr && p->showTestRedeemId) {
      _testId->SetVisible(true);
      _testId->SetText("id=" + std::to_string(e.redeemId) + ", rid=" + std::to_string(e.recordId) +
                       ",bonusId=" + std::to_string(e.limitBonusId));
    }
  }
}

void SRedeemCardShowItem::RefreshNormalState() {
  SRedeemShowEntry& e = *_showEntry;
  // Cost type 3 gets the Amazon look in Normal mode only; the same cost type in another mode is
  // drawn like the rest.
  const bool amazon = e.costType == 3 && e.mode == SRedeemMode::Normal;
  if (amazon) {
    // Changes the card's own copy, so both the logo and any dialog opened with this entry see
    // Amazon as the pay app.
    e.payAppName = currency::PayApp::Amazon->Name;
    SetVars(_amazonCashTips, {{"value", e.targetCollectText}});
    SetTextOf(_amazonCashText, e.cashValueText);
  }
  switch (e.state) {
    case SRedeemState::Invalid: {
      _ctr.ApplyControllerPage("state", "n_idle");
      RefreshCostItem(amazon);
      SRedeemPresenter* p = SRedeemPresenter::Current();
      if (_costItemIcon != nullptr && p != nullptr && p->rewardAdapter() != nullptr)
        _costItemIcon->SetURL(p->rewardAdapter()->GetItemIcon(e.costType));
      SetVars(_targetDesc, {{"val", e.targetCollectText}});
      break;
    }
    case SRedeemState::Activating: _ctr.ApplyControllerPage("state", "n_task"); break;
    case SRedeemState::Verifying:
      _ctr.ApplyControllerPage("state", "n_verify");
      SetTextOf(_verifyTimeTextN, e.verifyTimeStr);
      break;
    case SRedeemState::Processing: _ctr.ApplyControllerPage("state", "n_queue"); break;
    case SRedeemState::ProcessFinish: _ctr.ApplyControllerPage("state", "n_finish"); break;
    case SRedeemState::Submitting: _ctr.ApplyControllerPage("state", "n_submitting"); break;
    case SRedeemState::Failure: _ctr.ApplyControllerPage("state", "n_retry"); break;
    // These states have no page of their own, so the card keeps the page it showed before.
    case SRedeemState::ActivateFinish:
    case SRedeemState::VerifyFinish:
    case SRedeemState::Expire: break;
  }
  // Filled in for every state, not just Processing, so the number is already in place when the
  // queue page appears.
  const std::string queue = SRedeemCalc::GetQueueNumberStr(e.queueNumber);
  SetVars(_queueTextN, {{"value", queue}});
  SetTextOf(_queueNumberN, queue);
}

void SRedeemCardShowItem::SetDetailArrow() {
  if (_btnDetailArrow != nullptr) _btnDetailArrow->SetScaleY(showDetail ? -1.f : 1.f);
}

// Picks the page in a fixed order of precedence: return states 3 and 4, then bonus state 2 and up,
// then the instant and start pages, then return states 1 and 2. For example, bonus state 2 with
// return state 3 shows r_return, while bonus state 2 with return state 1 still follows the
// cash-out state.
void SRedeemCardShowItem::RefreshLimitBonusState() {
  const SRedeemShowEntry& e = *_showEntry;
  const bool returnPage = e.limitReturnState == 3 || e.limitReturnState == 4;
  // Return pages come first: a round that reached return mode shows them whatever its bonus
  // state (below 2 there would be no page for return states 3 and 4 otherwise).
  if (returnPage) {
    _ctr.ApplyControllerPage("state", e.limitReturnState == 4 ? "r_returnOk" : "r_return");
    if (_returnBtn != nullptr) SetVars(_returnBtn->titleField(), {{"val", e.returnCollectText}});
    SetVars(_returnDesc, {{"max", e.targetCollectText}, {"retP", e.returnPText}});
    return;
  }
  if (e.limitBonusState >= 2) {
    // The detail pages need a layout with an arrow; without one showDetail has no effect, and the
    // plain c_queue or c_verify page is used.
    const bool detail = _btnDetailArrow != nullptr && showDetail;
    switch (e.state) {
      case SRedeemState::Processing: {
        _ctr.ApplyControllerPage("state", detail ? "c_queue_d" : "c_queue");
        SetDetailArrow();
        const std::string number = Master::Util::ToThousandsString(e.queueNumber);
        SetVars(_queueText,
                {{"tips", SRedeemCardHooks::LanguageText("Your current queue position is:")}, {"value", number}});
        // The text is replaced first and the variable filled afterwards, because the new text
        // brings its own {value} placeholder.
        if (_queueText2 != nullptr) {
          _queueText2->SetText(SRedeemCardHooks::ColorText("QueueTipsText", _queueText2Src));
          SetVars(_queueText2, {{"value", number}});
        }
        break;
      }
      case SRedeemState::Verifying:
        _ctr.ApplyControllerPage("state", detail ? "c_verify_d" : "c_verify");
        SetDetailArrow();
        SetVars(_verifyTimeText, {{"time", e.verifyTimeStr},
                                  {"tips", SRedeemCardHooks::LanguageText("Your rewards will be credited within:")}});
        SetVars(_verifyTimeText2, {{"value", e.cashValueText}, {"time", e.limitTimeStr}});
        break;
      case SRedeemState::Activating: _ctr.ApplyControllerPage("state", "c_task"); break;
      // Collects all remaining states, so Invalid and Failure show the finish page here just as
      // ProcessFinish does.
      default: _ctr.ApplyControllerPage("state", "c_finish"); break;
    }
    return;
  }
  if (e.limitReturnState <= 0) {
    if (e.limitBonusInstantState == 1) {
      _ctr.ApplyControllerPage("state", "i_start");
      SetVars(_instantTips, {{"value", e.limitBonusInstantCashStr}});
      // The goal shown is the instant cash amount, not the usual collect target, which is why
      // RefreshCostItem is not used here.
      SetVars(_costItemText, {{"value", e.curCollectText}, {"max", e.limitBonusInstantCashStr}});
      SetBar(_costItemBar, e.collectPercent * 100, 100);
    } else if (e.limitBonusInstantState == 2) {
      _ctr.ApplyControllerPage("state", "i_idle");
    } else {
      _ctr.ApplyControllerPage("state", "c_start");
    }
    // Both instant pages show the time left in this field; c_start relies on the time text already
    // set by RefreshShowState.
    if (e.limitBonusInstantState == 1 || e.limitBonusInstantState == 2)
      SetVars(_leftTimeTips, {{"time", e.limitBonusLeftTimeStr}});
    return;
  }
  if (e.limitReturnState == 2) {
    _ctr.ApplyControllerPage("state", "r_idle");
  } else if (e.limitReturnState == 1) {
    _ctr.ApplyControllerPage("state", "r_start");
    SRedeemPresenter* p = SRedeemPresenter::Current();
    if (_costItemIcon != nullptr && p != nullptr && p->rewardAdapter() != nullptr)
      _costItemIcon->SetURL(p->rewardAdapter()->GetItemIcon(e.costType));
    SetVars(_returnStartDesc, {{"val", e.targetCollectText}});
  }
}

// Turns the collected share into a bar from 0 to 100 and a full or not full page. A collectPercent
// of 0.25 gives 25 and "no"; 1 gives 100 and "yes", or "a_yes" in the Amazon style.
void SRedeemCardShowItem::RefreshCostItem(bool amazonStyle) {
  const SRedeemShowEntry& e = *_showEntry;
  SetVars(_costItemText, {{"value", e.curCollectText}, {"max", e.targetCollectText}});
  const bool full = e.collectPercent >= 1;
  _ctr.ApplyControllerPage("cost_item_state", amazonStyle ? (full ? "a_yes" : "a_no") : (full ? "yes" : "no"));
  SetBar(_costItemBar, e.collectPercent * 100, 100);
}

// Applies only while the entry is Activating and has a task in progress; otherwise the task fields
// keep their earlier content. RefreshShowState has by then selected the page around them.
void SRedeemCardShowItem::RefreshTaskState() {
  const SRedeemShowEntry& e = *_showEntry;
  if (e.state != SRedeemState::Activating || e.taskList.empty()) return;
  const SRedeemTaskShowEntry* task = e.GetCurDoingTask();
  if (task == nullptr) return;
  const std::string codeName = ToString(task->taskCode);
  // Clearing the mark first means that IsChange afterwards tells whether this refresh moved to a
  // different task type.
  _taskCtr.ClearChangeState("task_code");
  _taskCtr.ApplyControllerPage("task_code", codeName);
  const std::string key = task->TaskCodeTextKey();
  const std::string value = std::to_string(task->curValue), max = std::to_string(task->needValue);
  // Both steps are needed on each refresh: the translated text is put back with its placeholders,
  // then filled with the counts. A task at 2 of 5 gets value 2 and max 5.
  auto fill = [&](GTextField* t, const std::string& src) {
    if (t == nullptr) return;
    t->SetText(SRedeemCardHooks::ColorText(key, src));
    SetVars(t, {{"value", value}, {"max", max}});
  };
  fill(_taskStateText, _taskStateTextSrc);
  fill(_taskStateText2, _taskStateText2Src);
  SetVars(_taskStateTitle, {{"value", value}, {"max", max}});
  // The bar runs on the raw counts here, not on a percentage.
  SetBar(_taskStateBar, task->curValue, task->needValue);
  if (_taskStateAdBtn != nullptr) {
    if (task->taskCode == SRedeemTaskCode::Ad) RefreshAdBtn();
    // An ad task is carried out with its own button, so the general view button is hidden for it.
    // This happens only in layouts that have the ad button, and RefreshShowState undoes it next
    // time.
    if (_viewBtn != nullptr) _viewBtn->SetVisible(task->taskCode != SRedeemTaskCode::Ad);
    // The button choice applies to page "b" of "way" alone: a Login task has no button there,
    // other tasks get the game button.
    if (_taskCtr.IsControllerPage("way", "b"))
      _taskCtr.ApplyControllerPage("btn", _taskCtr.IsControllerPage("task_code", "Login") ? "hide" : "gameBtn");
  }
  fill(_taskText, _taskTextSrc);
}

// Uses the ad button without a check, so the caller must have made sure it exists.
void SRedeemCardShowItem::RefreshAdBtn() {
  _taskStateAdBtn->SetTitle("AD +1");
  _taskStateAdBtn->SetEnabled(true);
}

// The time of the last accepted tap lives on the presenter, so a tap on one card also blocks quick
// taps on the others. A refused tap does not extend the wait. Call it once per tap: a second call
// within the same tap would be refused.
bool SRedeemCardShowItem::PassClickGuard(SRedeemPresenter& p) {
  const double now = engine::Time::time();
  if (now - p.lastClickTime < kClickInterval) return false;
  p.lastClickTime = static_cast<float>(now);
  return true;
}

// The general tap handler; the entry's state decides what a tap means. DoRedeem and the retry run
// behind the guard passed here and must not ask it again.
void SRedeemCardShowItem::ClickToRedeem() {
  // Cleared before the guard, so a refused tap resets it too. It becomes 1 only for a limited-time
  // entry that is verifying or in the queue.
  clickStateEvent = 0;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr || !PassClickGuard(*p) || !_showEntry) return;
  const SRedeemShowEntry& e = *_showEntry;
  switch (e.state) {
    case SRedeemState::Invalid:
      if (e.mode == SRedeemMode::LimitTime) {
        if (e.limitBonusState == 2) {
          // Bonus state 2 may be cashed out in either case; the instant state only selects the
          // tracked value, 7 for instant state 2 and 5 otherwise.
          TrackRedeemC(e, e.limitBonusInstantState == 2 ? 7 : 5);
          DoRedeem();
        } else if (e.limitBonusState == 1 && e.limitBonusInstantState == 2) {
          // Bonus state 1 is let through only together with instant state 2.
          TrackRedeemC(e, 7);
          DoRedeem();
        } else {
          e.TrackClick(ResultCode::Invalid);
          // Layouts with a play button leave out the countdown tip.
          if (_playNowBtn == nullptr)
            SRedeemCardHooks::ShowTips(SRedeemCardHooks::LanguageText("Countdown is in progress."));
        }
      } else {
        const ResultCode r = p->AllowRedeem(e.redeemId);
        if (r == ResultCode::Ok) {
          // Two checks lead to the same tip: the presenter may refuse with NotEnoughPrefix, or
          // allow the cash-out while the entry still marks its earlier reward as not cashed out.
          if (!e.isPrefixRedeemOk) {
            ShowPrefixTips();
          } else {
            TrackRedeemC(e, 5);
            DoRedeem();
          }
        } else if (r == ResultCode::NotEnoughPrefix) {
          ShowPrefixTips();
        } else {
          e.TrackClick(r);
          SRedeemCardHooks::ShowResultTips(r);
        }
      }
      break;
    case SRedeemState::Verifying:
    case SRedeemState::Processing:
      if (e.mode == SRedeemMode::LimitTime) clickStateEvent = 1;
      e.TrackClick(ResultCode::Invalid);
      break;
    case SRedeemState::Activating:
    case SRedeemState::ProcessFinish: e.TrackClick(ResultCode::Invalid); break;
    case SRedeemState::Failure:
      // With a real retry button the retry belongs to OnRetryClick, and a tap elsewhere on a
      // failed card does nothing.
      if (e.mode == SRedeemMode::AutoCash && _retryBtn == nullptr) AutoCashFailureRetryClick();
      break;
    default: break;
  }
}

// Expects a stored entry, which ClickToRedeem has checked. Without a presenter or network it ends
// with a tip and no dialog opens.
void SRedeemCardShowItem::DoRedeem() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  const SRedeemShowEntry& e = *_showEntry;
  if (p == nullptr || !p->CheckNetwork()) {
    SRedeemCardHooks::ShowResultTips(ResultCode::NetworkError);
    e.TrackClick(ResultCode::NetworkError);
    return;
  }
  e.TrackClick(ResultCode::Invalid);
  // Hides the dot on the card alone; the stored entry is unchanged, so a refresh brings it back as
  // long as showRedState is set.
  _ctr.ApplyControllerPage("red_state", "hide");
  // With an account filled in for the current page the player only confirms it; otherwise the
  // account has to be entered first.
  if (p->IsFillAccount(p->curPageId)) SRedeemCardHooks::OpenSubmitDialog(e);
  else SRedeemCardHooks::OpenInputDialog(e);
}

// Goes straight to the confirmation without asking whether an account is filled in, unlike
// DoRedeem. Both callers have already passed the click guard and checked the entry.
void SRedeemCardShowItem::AutoCashFailureRetryClick() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  const SRedeemShowEntry& e = *_showEntry;
  if (p != nullptr && p->CheckNetwork()) {
    TrackRedeemC(e, 6);
    SRedeemCardHooks::OpenSubmitDialog(e);
  } else {
    SRedeemCardHooks::ShowResultTips(ResultCode::NetworkError);
    e.TrackClick(ResultCode::NetworkError);
  }
}

void SRedeemCardShowItem::OnRetryClick() {
  clickStateEvent = 0;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr || !PassClickGuard(*p) || !_showEntry) return;
  AutoCashFailureRetryClick();
}

void SRedeemCardShowItem::OnTipsClick(engine::ui::EventContext& ctx) {
  // Keeps the tap from travelling on to the card and the components around it, so the player gets
  // only this tip.
  ctx.StopPropagation();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  SRedeemCardHooks::ShowResultTips(p != nullptr && p->isNetworkOk() ? ResultCode::NotEnoughCash
                                                                    : ResultCode::NetworkError);
}

void SRedeemCardShowItem::OnPlayNowTap() {
  clickStateEvent = 0;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr || !PassClickGuard(*p)) return;
  OnPlayNowClick();
}

// Works without an entry as well: tracking is skipped, but the dialogs still close.
void SRedeemCardShowItem::OnPlayNowClick() {
  if (_showEntry) _showEntry->TrackClick(ResultCode::Invalid);
  SRedeemCardHooks::CloseToGame();
}

void SRedeemCardShowItem::OnAdClick(engine::ui::EventContext& ctx) {
  ctx.StopPropagation();
  const double now = engine::Time::unscaledTime();
  if (_clickAdTimeInterval >= 0 && now - _clickAdTimeInterval < kClickInterval) return;
  _clickAdTimeInterval = now;
}

void SRedeemCardShowItem::ShowPrefixTips() {
  const SRedeemShowEntry& e = *_showEntry;
  e.TrackClick(ResultCode::NotEnoughPrefix);
  std::string text;
  if (Language::LanguageMgr::GetTextByKey("NotEnoughPrefix", text)) {
    // Puts the earlier reward's text in place of the first {0}. With the reward text "$5", "Cash
    // out {0} first" becomes "Cash out $5 first"; a text without the placeholder is shown as it
    // is.
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, e.prefixRewardText);
  } else {
    text = "Please cash out the " + e.prefixRewardText + " reward first";
  }
  SRedeemCardHooks::ShowTips(text);
}

void SRedeemCardShowItem::LimitModeReturnCash(const SRedeemShowEntry& entry) {
  // Only state 3, the one shown as r_return, can be returned; state 4 already shows r_returnOk.
  // Checking this before the guard means a tap in another state does not use up the click
  // interval.
  if (entry.limitReturnState != 3) return;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr || !PassClickGuard(*p)) return;
  entry.TrackClick(ResultCode::Invalid);
  const ResultCode r = p->DoLimitModeReturnCash(entry.redeemId, entry.limitBonusId);
  // A refusal is explained with its result tip and ends here, so the animation below plays only
  // for a return the presenter accepted.
  if (r != ResultCode::Ok) {
    SRedeemCardHooks::ShowResultTips(r);
    return;
  }
  if (p->rewardAdapter() != nullptr) p->rewardAdapter()->PlayReturnCashAni(entry.costType, this);
}

}  // namespace SRedeem
