#pragma once
// The small cash-out card of the Mini page: the cash value and the state badge of one entry.
#include <optional>
#include <string>

#include "cashout/SRedeemView.h"
#include "cashout/ui/SGObjectMap.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GTextField.h"

namespace SRedeem {

class SRedeemCardMiniItem : public engine::ui::GButton {
 public:
  void OnConstructed() override;
  void UpdateState(const SRedeemShowEntry& entry);
  void ApplyControllerPage(const std::string& crtName, const std::string& pageName);
  std::string GetControllerPage(const std::string& crtName) const { return _ctr.SelectedPage(crtName); }
  const SRedeemShowEntry* showEntry() const { return _showEntry ? &*_showEntry : nullptr; }

 private:
  SItemController _ctr;
  engine::ui::GTextField* _cashText = nullptr;
  std::optional<SRedeemShowEntry> _showEntry;
};

}  // namespace SRedeem
