#pragma once
// What the limited-time guide asks of the dialogs it walks through: the main cash-out dialog
// names its first card and its account area and can freeze its lists; the account input dialog
// takes the guide's flag. A dialog without it is read by child names ("redeemList",
// "enterAccountArea").
#include "engine/ui/GObject.h"

namespace SRedeem {

class SRedeemLimitBonusGuideTarget {
 public:
  virtual ~SRedeemLimitBonusGuideTarget() = default;
  // The first card shown on the selected page, or null.
  virtual engine::ui::GObject* guideFirstShowItem() { return nullptr; }
  virtual engine::ui::GObject* guideAccountArea() { return nullptr; }
  virtual void SetGuideTouchScrollEnabled(bool) {}
  // The input dialog was opened by the guide (closing it then also closes the main dialog).
  virtual void SetGuideWayOpen(bool) {}
};

}  // namespace SRedeem
