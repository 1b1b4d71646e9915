#pragma once
// SRedeemCheckStateDialog: the details of one cash-out that waits for a task, a verification or
// its place in the queue, refreshed every second; a verification that ends while it is open
// turns it into the queue view.
#include <optional>

#include "cashout/SRedeemView.h"
#include "engine/ui/GTextField.h"
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemCheckStateDialog : public Master::SDialogX<SRedeemCheckStateDialog> {
 public:
  const SRedeemShowEntry* showEntry() const { return _showEntry ? &*_showEntry : nullptr; }
  // The page of the content's "state" controller for the entry.
  static std::string StatePage(const SRedeemShowEntry& entry);
  // One run of the per-second check.
  void OnSecond();

 protected:
  void InitData(const Args& args) override;
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override {}
  void InitTouchListener() override;

 private:
  void ShowState();
  void RefreshTaskText();
  void RefreshTimeTexts();
  void Track();

  std::optional<SRedeemShowEntry> _showEntry;
  engine::ui::GTextField* _taskText = nullptr;
  engine::ui::GTextField* _loginDayText = nullptr;
  std::string _taskTextSrc;
};

}  // namespace SRedeem
