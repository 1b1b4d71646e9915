/*
 * Loads the centred success page and gives both of its buttons the same action, closing the
 * dialog.
 */
#include "cashout/ui/SRedeemSuccessfulTips.h"

#include "cashout/ui/SRedeemUIManager.h"

namespace SRedeem {

void SRedeemSuccessfulTips::OnInit() {
  SetContentWith(SRedeemUIManager::kPackage, "兑换_弹窗_成功_竖屏", FixMode::Center);
}

void SRedeemSuccessfulTips::InitTouchListener() {
  AddButtonClick("closeBtn", [this] { Close(); });
  AddButtonClick("confirmBtn", [this] { Close(); });
}

}  // namespace SRedeem
