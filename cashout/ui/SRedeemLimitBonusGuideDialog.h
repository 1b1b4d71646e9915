#pragma once
// The limited-time bonus walk-through: a dark overlay with a see-through window over one area
// and a box around it. Step 1000 (main scene) highlights a live copy of the cash-out entry,
// 1001 the first card of the main dialog, 1002 its account area; a tap, accepted 0.3 s after a
// step starts, moves on.
#include <memory>

#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemLimitBonusGuideDialog : public Master::SDialogX<SRedeemLimitBonusGuideDialog> {
 public:
  static constexpr float kAllowClickDelay = 0.3f;
  static constexpr const char* kInputDialog = "SRedeemInputDialog";

  bool useContentAnimation() const override { return true; }
  float modalLayerAlpha() const override { return 0; }

  int guideId() const { return _guideId; }
  int mode() const { return _mode; }
  bool allowClick() const { return _allowClick; }
  // The live copy of the entry (step 1000), or null.
  engine::ui::GObject* entryCopy() const { return _copy.get(); }
  engine::ui::GObject* maskAreaObj() const { return _maskAreaObj.get(); }
  engine::ui::GObject* boxObj() const { return _boxObj.get(); }
  engine::ui::GObject* maskObj() const { return _maskObj.get(); }

  void ShowStep1000();
  void ShowStep1001();
  void ShowStep1002();
  void OnClickGuide();
  // Copies controller pages, texts and icons of source's tree into copy's same-named nodes.
  static void CopyValue(engine::ui::GComponent* copy, engine::ui::GComponent* source);

 protected:
  void InitData(const Args& args) override;
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override {}
  void OnClose() override;
  void InitTouchListener() override;
  void ShowModelLayer() override {}

 private:
  void AllowClickLater();
  void After(float seconds, void (SRedeemLimitBonusGuideDialog::*step)());
  // Shows the overlay with the window (and the box) over node.
  void ShowWindowOver(engine::ui::GObject* node);
  Master::SDialog* mainDialog() const;
  engine::ui::GObject* MainFirstShowItem() const;
  engine::ui::GObject* MainAccountArea() const;
  void SetMainTouchScroll(bool on) const;

  engine::Ref<engine::ui::GObject> _maskAreaObj;
  engine::Ref<Master::SDialog> _mainDialog;
  bool _allowClick = false;
  int _guideId = 0;
  engine::Ref<engine::ui::GObject> _boxObj;
  engine::Ref<engine::ui::GObject> _maskObj;
  int _mode = 0;
  engine::Ref<engine::ui::GComponent> _cashLabel;
  engine::Ref<engine::ui::GObject> _copy;
  int _stepSerial = 0;
};

}  // namespace SRedeem
