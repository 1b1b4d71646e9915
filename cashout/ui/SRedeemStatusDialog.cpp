/*
 * Shows one cash-out entry, held as the dialog's own copy, on the page that fits its state. On
 * entry ShowState selects the page and fills the task and time texts, and Track reports the view.
 * Each second OnSecond updates the queue number or the remaining time from the presenter; once a
 * verification has run out and the presenter reports the record as queued, it replaces the copy
 * and repeats ShowState and Track.
 */
#include "cashout/ui/SRedeemStatusDialog.h"

#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemCardHooks.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "framework/dialog/SUIExtend.h"
#include "framework/master/SPlayer.h"
#include "ui/Tw.h"

namespace SRedeem {

namespace {
// Stores every variable before applying them together; a null field is accepted, so FieldOf's
// result can be passed on unchecked.
void SetVars(engine::ui::GTextField* t, std::initializer_list<std::pair<const char*, std::string>> vars) {
  if (t == nullptr) return;
  for (const auto& [k, v] : vars) t->SetVar(k, v);
  t->ApplyVars();
}
engine::ui::GTextField* FieldOf(engine::ui::GComponent* c, const char* name) {
  engine::ui::GObject* node = c ? c->GetChild(name) : nullptr;
  return node ? node->asTextField() : nullptr;
}
}  // namespace

// Takes the entry by value, by shared pointer or by const pointer, and copies it. any_cast needs
// the exact type, so a pointer to a non-const entry is not recognised and leaves _showEntry as it
// was.
void SRedeemCheckStateDialog::InitData(const Args& args) {
  if (args.empty()) return;
  const std::any& a = args[0];
  if (const auto* e = std::any_cast<SRedeemShowEntry>(&a)) _showEntry = *e;
  else if (const auto* p = std::any_cast<std::shared_ptr<SRedeemShowEntry>>(&a); p && *p) _showEntry = **p;
  else if (const auto* r = std::any_cast<const SRedeemShowEntry*>(&a); r && *r) _showEntry = **r;
}

void SRedeemCheckStateDialog::OnInit() {
  SetContentWith(SRedeemUIManager::kPackage, "兑换_状态查看_弹窗_竖屏", FixMode::Center);
  _taskText = FieldOf(contentPane(), "taskText");
  _loginDayText = FieldOf(contentPane(), "loginDayText");
  // The original wording is kept because RefreshTaskText overwrites the field.
  if (_taskText != nullptr) _taskTextSrc = _taskText->text();
}

// An activating entry gives "Login" when its current task is a login task, and "Task" for another
// task or none. Other states use their own name as the page, so ToString's results must match the
// controller's page names.
std::string SRedeemCheckStateDialog::StatePage(const SRedeemShowEntry& entry) {
  if (entry.state == SRedeemState::Activating) {
    const SRedeemTaskShowEntry* task = entry.GetCurDoingTask();
    return task != nullptr && task->taskCode == SRedeemTaskCode::Login ? "Login" : "Task";
  }
  return ToString(entry.state);
}

void SRedeemCheckStateDialog::ShowState() {
  if (!_showEntry || contentPane() == nullptr) return;
  Master::SUIExtend::ApplyControllerPage(contentPane(), "state", StatePage(*_showEntry));
  RefreshTaskText();
  RefreshTimeTexts();
}

void SRedeemCheckStateDialog::RefreshTaskText() {
  if (!_showEntry || _showEntry->state != SRedeemState::Activating) return;
  const SRedeemTaskShowEntry* task = _showEntry->GetCurDoingTask();
  if (task == nullptr) return;
  const std::string value = std::to_string(task->curValue), max = std::to_string(task->needValue);
  if (task->taskCode == SRedeemTaskCode::Login) {
    SetVars(_loginDayText, {{"value", value}, {"max", max}});
  } else if (_taskText != nullptr) {
    // Built from the saved wording, so repeated calls start from the same source. The variables
    // follow, because SetText replaces the text they fill.
    _taskText->SetText(SRedeemCardHooks::ColorText(task->TaskCodeTextKey(), _taskTextSrc));
    SetVars(_taskText, {{"value", value}, {"max", max}});
  }
}

void SRedeemCheckStateDialog::RefreshTimeTexts() {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (!_showEntry || p == nullptr) return;
  if (_showEntry->state == SRedeemState::Processing) {
    if (auto* t = FieldOf(contentPane(), "numberText")) t->SetText(p->GetQueueNumberStr(_showEntry->recordId));
  } else if (_showEntry->state == SRedeemState::Verifying) {
    if (auto* t = FieldOf(contentPane(), "timeText")) t->SetText(p->GetVerifyLeftTimeStr(_showEntry->recordId));
  }
}

// An activating entry whose task is Ad sends redeem_task_s and then redeem_notenoughad_s; a state
// not listed sends nothing.
void SRedeemCheckStateDialog::Track() {
  if (!_showEntry) return;
  const SRedeemShowEntry& e = *_showEntry;
  switch (e.state) {
    case SRedeemState::Activating:
      SRedeemEventTrack::Track(e.redeemId, "redeem_task_s", e.limitBonusId);
      if (e.currentTaskCode == SRedeemTaskCode::Login)
        SRedeemEventTrack::Track(e.redeemId, "redeem_login_s", e.limitBonusId);
      else if (e.currentTaskCode == SRedeemTaskCode::Ad)
        SRedeemEventTrack::Track(e.redeemId, "redeem_notenoughad_s", e.limitBonusId);
      break;
    case SRedeemState::Verifying: SRedeemEventTrack::Track(e.redeemId, "redeem_waiting_s", e.limitBonusId); break;
    case SRedeemState::Processing: SRedeemEventTrack::Track(e.redeemId, "redeem_progressing_s", e.limitBonusId); break;
    default: break;
  }
}

void SRedeemCheckStateDialog::OnSecond() {
  RefreshTimeTexts();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (!_showEntry || p == nullptr || _showEntry->state != SRedeemState::Verifying) return;
  if (p->GetVerifyLeftTime(_showEntry->recordId) != 0) return;
  // The stored copy does not advance by itself. If the presenter has not queued the record yet,
  // the copy stays in Verifying and the next second tries again.
  auto fresh = p->GetShowEntry(_showEntry->redeemId, _showEntry->recordId, _showEntry->limitBonusId);
  if (!fresh || fresh->state != SRedeemState::Processing) return;
  // From here the copy is in Processing, so the state test above stops later ticks and the queue
  // view is reported once.
  _showEntry = *fresh;
  ShowState();
  Track();
}

void SRedeemCheckStateDialog::OnEnter() {
  ShowState();
  Track();
  SRedeemUIManager::CheckShowTestId(contentPane(), showEntry());
  // The tween callback tests a Ref, as the dialog may be gone when it runs.
  engine::Ref<SRedeemCheckStateDialog> self(this);
  ui::tw::RunTween(this, ui::tw::Callback([self] {
                     if (auto* d = self.get()) d->RefreshTaskText();
                   }));
  Master::SPlayer::listener.OnSecondTick(Master::KeyOf(this), [this] { OnSecond(); });
}

void SRedeemCheckStateDialog::InitTouchListener() {
  AddButtonClick("okBtn", [this] { Close(); });
  AddButtonClick("closeBtn", [this] { Close(); });
}

}  // namespace SRedeem
