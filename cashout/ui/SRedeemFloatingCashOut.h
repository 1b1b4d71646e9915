#pragma once
// SFloatingCashOut: a cash-out button of the scripts' own screens whose pay-app icon cycles
// through the pay apps of page 1 every 5 s, optionally with the limited-time collect countdown.
#include <memory>

#include "currency/PayAppSort.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GComponent.h"
#include "engine/ui/GLoader.h"

namespace SRedeem {

class SFloatingCashOut : public std::enable_shared_from_this<SFloatingCashOut> {
 public:
  static constexpr float showInterval = 5;

  static std::shared_ptr<SFloatingCashOut> Create(engine::ui::GComponent* button, bool showTime);
  void Init(engine::ui::GComponent* button, bool showTime);
  // Starts the 5 s cycle (a cycle started before is stopped first).
  void StartPlay();
  // Shows the next pay app's icon, when a loaded package has it.
  void ShowNextApp();
  void StopPlay();

  engine::ui::GLoader* appIcon() const { return _appIcon.get(); }
  engine::ui::GComponent* button() const { return _button.get(); }
  bool isPlaying() const { return _tween.IsActive(); }

  currency::PayAppList apps;
  int showIndex = -1;

 private:
  engine::Ref<engine::ui::GLoader> _appIcon;
  engine::Ref<engine::ui::GComponent> _button;
  engine::tween::Tween _tween;
};

}  // namespace SRedeem
