#pragma once
// The plain confirmation shown by the scripts after a cash-out was sent.
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemSuccessfulTips : public Master::SDialogX<SRedeemSuccessfulTips> {
 protected:
  void OnInit() override;
  void OnEnter() override {}
  void OnExit() override {}
  void InitTouchListener() override;
};

}  // namespace SRedeem
