/*
 * Confirms a cash-out to the account on file, and registers the dialog classes. Refresh reads the
 * pay app of the presenter's current page and its account, stores both and displays them; Confirm
 * sends those stored values, so the request matches what the user saw. Edit opens the input dialog
 * and calls Refresh when that closes.
 */
#include "cashout/ui/SRedeemSubmitDialog.h"

#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemDialog.h"
#include "cashout/ui/SRedeemInputDialog.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/ui/GTextField.h"
#include "sdk/track/SdkTrack.h"

namespace SRedeem {

void RegisterRedeemDialogClasses() {
  Master::SDialogManager::RegisterDialogClass<SRedeemDialog>();
  Master::SDialogManager::RegisterDialogClass<SRedeemInputDialog>();
  Master::SDialogManager::RegisterDialogClass<SRedeemSubmitDialog>();
}

void SRedeemSubmitDialog::InitData(const Args& args) {
  // Cleared first, so opening without an entry does not keep the one from an earlier opening. Only
  // an entry passed by value is accepted.
  _showEntry.reset();
  if (!args.empty())
    if (const auto* e = std::any_cast<SRedeemShowEntry>(&args[0])) _showEntry = *e;
}

void SRedeemSubmitDialog::OnInit() { SetContentWith(SRedeemUIManager::kPackage, kContent, FixMode::Center); }

void SRedeemSubmitDialog::OnEnter() {
  SRedeemUIManager::CheckShowTestId(contentPane(), _showEntry ? &*_showEntry : nullptr);
  SRedeemInputDialog::TrackInfo("redeem_info_s", _showEntry);
  Refresh();
}

void SRedeemSubmitDialog::Refresh() {
  // The input dialog's close handler can call this after the confirmation itself has closed.
  if (!isOpen() || !_showEntry || contentPane() == nullptr) return;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr) return;
  _payAppName = p->GetPageAppName(p->curPageId);
  // Without an account on file the field is shown empty.
  _payAccount = p->GetPayAccount(_payAppName).value_or("");
  engine::ui::GComponent* content = contentPane();
  if (auto* cash = content->GetChild("cashValue")) cash->SetText(_showEntry->cashValueText);
  if (auto* tips = content->GetChild("tips"); tips != nullptr && tips->asTextField() != nullptr) {
    tips->asTextField()->SetVar("value", _payAppName);
    tips->asTextField()->ApplyVars();
  }
  if (auto* account = content->GetChild("account")) account->SetText(_payAccount);
}

void SRedeemSubmitDialog::Edit() {
  auto input = SRedeemInputDialog::OpenDialog();
  if (!input) return;
  engine::Ref<SRedeemSubmitDialog> self(this);
  // Runs on every close, whether or not the account was changed, and simply reads it again.
  input->onClose().Add([self](engine::ui::EventContext&) {
    if (SRedeemSubmitDialog* d = self.get()) d->Refresh();
  });
}

void SRedeemSubmitDialog::Confirm() {
  if (!isOpen()) return;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr) return;
  // Checked before tracking, so an offline tap is not reported as redeem_info_c; a tap without an
  // entry is reported and then shows the error.
  if (!p->CheckNetwork()) {
    SRedeemUIManager::ShowBigTips(ResultCode::NetworkError);
    return;
  }
  SRedeemInputDialog::TrackInfo("redeem_info_c", _showEntry);
  if (!_showEntry) {
    SRedeemUIManager::ShowBigTips(ResultCode::Error);
    return;
  }
  // The local pointer keeps the pay app alive while DoRedeem uses the raw one.
  const currency::PayAppPtr app = currency::PayApp::NameToPayApp(_payAppName);
  ResultCode r =
      p->DoRedeem(_showEntry->redeemId, _showEntry->limitBonusId, _showEntry->recordId, _payAccount, app.get());
  // A refused request leaves the dialog open with its values, so the user can edit or retry; only
  // Ok closes it.
  if (r != ResultCode::Ok) {
    SRedeemUIManager::ShowBigTips(r);
    return;
  }
  Close();
}

void SRedeemSubmitDialog::InitTouchListener() {
  AddButtonClick(
      "closeBtn", [this] { Close(); }, 0.3f);
  AddButtonClick(
      "editBtn", [this] { Edit(); }, 0.3f);
  // One request per tap: a second tap inside 0.3 s is ignored.
  AddButtonClick(
      "confirmBtn", [this] { Confirm(); }, 0.3f);
}

}  // namespace SRedeem
