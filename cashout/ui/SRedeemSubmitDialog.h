#pragma once
// The cash-out confirmation when an account is on file: the amount, the pay app and the account,
// edit (through the input dialog, shown here again once it closes) and confirm.
#include <optional>
#include <string>

#include "cashout/SRedeemView.h"
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemSubmitDialog : public Master::SDialogX<SRedeemSubmitDialog> {
 public:
  static constexpr const char* kContent = "兑换_弹窗_确认_竖屏";

  const std::string& payAppName() const { return _payAppName; }
  const std::string& payAccount() const { return _payAccount; }
  const std::optional<SRedeemShowEntry>& showEntry() const { return _showEntry; }

  void Refresh();
  void Confirm();
  void Edit();

 protected:
  void InitData(const Args& args) override;
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override {}
  void InitTouchListener() override;

 private:
  std::optional<SRedeemShowEntry> _showEntry;
  std::string _payAppName;
  std::string _payAccount;
};

// Makes the cash-out dialogs of this library openable by class name.
void RegisterRedeemDialogClasses();

}  // namespace SRedeem
