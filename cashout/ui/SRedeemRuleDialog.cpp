/*
 * Loads the explanation page and sets its text on entry and again on each language change. The
 * listener is added in OnEnter and removed in OnExit under the same key.
 */
#include "cashout/ui/SRedeemRuleDialog.h"

#include "cashout/ui/SRedeemUIManager.h"
#include "framework/master/LanguageMgr.h"
#include "sdk/Sdk.h"

namespace SRedeem {

void SRedeemRuleDialog::OnInit() {
  SetContentWith(SRedeemUIManager::kPackage, "兑换_弹窗_提现说明_竖屏", FixMode::Center);
}

void SRedeemRuleDialog::RefreshText() {
  engine::ui::GComponent* content = contentPane();
  if (content == nullptr) return;
  if (engine::ui::GObject* n6 = content->GetChild("n6")) n6->SetText(n6->text());
}

void SRedeemRuleDialog::OnEnter() {
  RefreshText();
  Language::LanguageMgr::Instance()->listener.OnLanguageChange(Master::KeyOf(this), [this] { RefreshText(); });
}

// The listener captures this, so it must not outlast the visit.
void SRedeemRuleDialog::OnExit() { Language::LanguageMgr::Instance()->listener.Remove(Master::KeyOf(this)); }

void SRedeemRuleDialog::InitTouchListener() {
  AddButtonClick(
      "m_btnContactUs",
      [this] {
        // A tap delivered after closing must not open the feedback page.
        if (!isOpen()) return;
        sdk::Sdk::Jump2Feedback("");
        Close();
      },
      0.5f);
  AddButtonClick("closeBtn", [this] { Close(); });
}

}  // namespace SRedeem
