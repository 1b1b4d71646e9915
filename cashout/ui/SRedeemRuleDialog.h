#pragma once
// The cash-out explanation: its text follows the language, and a contact button opens the
// native feedback page.
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemRuleDialog : public Master::SDialogX<SRedeemRuleDialog> {
 public:
  // Sets "n6"'s text to itself again, re-applying its variables and language.
  void RefreshText();

 protected:
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override;
  void InitTouchListener() override;
};

}  // namespace SRedeem
