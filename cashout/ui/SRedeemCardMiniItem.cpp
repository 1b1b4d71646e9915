/*
 * Drives the small card: it looks up its parts once on construction, then each UpdateState call
 * writes the value text, the red dot and the state badge from an entry. Nodes and controllers a
 * layout lacks are skipped silently.
 */
#include "cashout/ui/SRedeemCardMiniItem.h"

#include "framework/master/LanguageMgr.h"

namespace SRedeem {

void SRedeemCardMiniItem::OnConstructed() {
  SGObjectMap map;
  map.Init(this);
  map.GetObj("cashText", _cashText);
  _ctr.Init(this);
  Language::LanguageMgr::AddObserver(this);
}

void SRedeemCardMiniItem::ApplyControllerPage(const std::string& crtName, const std::string& pageName) {
  _ctr.ApplyControllerPage(crtName, pageName);
}

// Keeps its own copy of the entry, which showEntry returns, so later changes to the caller's entry
// show only after another call.
void SRedeemCardMiniItem::UpdateState(const SRedeemShowEntry& entry) {
  _showEntry = entry;
  if (_cashText != nullptr) _cashText->SetText(entry.cashValueText);
  _ctr.ApplyControllerPage("red_state", entry.showRedState ? "show" : "hide");
  // Each state maps to one page of the "state" controller, for example Verifying to n_verify.
  switch (entry.state) {
    case SRedeemState::Invalid: _ctr.ApplyControllerPage("state", "n_idle"); break;
    case SRedeemState::Activating: _ctr.ApplyControllerPage("state", "n_task"); break;
    case SRedeemState::Verifying: _ctr.ApplyControllerPage("state", "n_verify"); break;
    case SRedeemState::Processing: _ctr.ApplyControllerPage("state", "n_queue"); break;
    case SRedeemState::ProcessFinish: _ctr.ApplyControllerPage("state", "n_finish"); break;
    case SRedeemState::Submitting: _ctr.ApplyControllerPage("state", "n_submitting"); break;
    case SRedeemState::Failure: _ctr.ApplyControllerPage("state", "n_retry"); break;
    default: break;  // ActivateFinish, VerifyFinish, Expire keep the page
  }
}

}  // namespace SRedeem
