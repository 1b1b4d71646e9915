#pragma once
// What a cash-out page needs of the dialog that holds it: the content the page containers go
// into, the selected page and tab, the key of the dialog's subscriptions and its timer.
#include <string>

#include "engine/ui/GComponent.h"
#include "framework/master/SLockList.h"
#include "framework/master/STimer.h"

namespace SRedeem {

class SRedeemPageHost {
 public:
  virtual ~SRedeemPageHost() = default;
  virtual engine::ui::GComponent* contentPane() = 0;
  virtual int selectedPageIndex() const = 0;
  // The page id of the selected page.
  virtual int selectedPageId() const = 0;
  // The results tab is shown (else the cash-out tab).
  virtual bool isResultTab() const = 0;
  // The key of every presenter and player subscription of the dialog and its pages; the dialog
  // removes it when it closes.
  virtual Master::ObjKey listenerKey() const = 0;
  virtual Master::STimer& timer() = 0;
  // Dialogs open on top of this one.
  virtual int newDialogCount() const = 0;
};

}  // namespace SRedeem
