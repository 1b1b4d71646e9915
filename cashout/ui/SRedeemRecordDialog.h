#pragma once
// The history of cash-outs as full cards: refreshed every second and on queue and automatic
// payout events; a tap on a card runs its step and may open or fold its details.
#include <map>
#include <vector>

#include "cashout/SRedeemView.h"
#include "engine/ui/GList.h"
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemRecordDialog : public Master::SDialogX<SRedeemRecordDialog> {
 public:
  // Re-reads the records (not re-entrant) and redraws the list.
  void RefreshResult();
  const std::vector<SRedeemShowEntry>& recordShowEntryList() const { return _recordShowEntryList; }
  engine::ui::GList* resultListView() const { return _resultListView; }
  // The main cash-out dialog it was opened from (argument 0), or null.
  engine::ui::GComponent* mainDialog() const { return _dialog.get(); }

 protected:
  void InitData(const Args& args) override;
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override {}
  void InitTouchListener() override;

 private:
  void SetupList();

  engine::ui::GList* _resultListView = nullptr;
  bool _isRefreshingResult = false;
  engine::Ref<engine::ui::GComponent> _dialog;
  std::vector<SRedeemShowEntry> _recordShowEntryList;
  std::map<int, bool> _detail;
};

}  // namespace SRedeem
