/*
 * Rotates a button's icon through a list of pay apps that Init takes once from the presenter. Init
 * shows the first app straight away, then puts an endlessly looping delay and callback on the
 * button, and each turn calls ShowNextApp. StartPlay relies on shared_from_this, so the widget has
 * to be owned by a shared pointer, as Create arranges.
 */
#include "cashout/ui/SRedeemFloatingCashOut.h"

#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/ui/UIPackage.h"
#include "ui/Tw.h"

namespace SRedeem {

std::shared_ptr<SFloatingCashOut> SFloatingCashOut::Create(engine::ui::GComponent* button, bool showTime) {
  auto widget = std::make_shared<SFloatingCashOut>();
  // Starting at -1 lets the increment in ShowNextApp land on index 0 for the first icon.
  widget->showIndex = -1;
  widget->Init(button, showTime);
  return widget;
}

void SFloatingCashOut::Init(engine::ui::GComponent* button, bool showTime) {
  _button = engine::Ref<engine::ui::GComponent>(button);
  engine::ui::GObject* icon = button ? button->GetChildByPath("apps.icon") : nullptr;
  _appIcon = engine::Ref<engine::ui::GLoader>(icon ? dynamic_cast<engine::ui::GLoader*>(icon) : nullptr);
  SRedeemPresenter* p = SRedeemPresenter::Current();
  apps = p ? p->GetPayAppShowList(1) : nullptr;
  ShowNextApp();
  StartPlay();
  if (showTime && button != nullptr) SRedeemUIManager::ShowLimitBonusCollectTimeInfo(button);
}

void SFloatingCashOut::StopPlay() {
  // Only this widget's own cycle: the scripts may run tweens of their own on the button.
  if (_tween.IsActive()) _tween.Kill();
  _tween = {};
}

void SFloatingCashOut::StartPlay() {
  StopPlay();
  engine::ui::GComponent* button = _button.get();
  if (button == nullptr) return;
  // The cycle keeps the widget alive for as long as the button runs it.
  auto self = shared_from_this();
  _tween = ui::tw::RunTween(
      button,
      ui::tw::Sequence({ui::tw::Delay(showInterval), ui::tw::Callback([self] { self->ShowNextApp(); })})->SetLoop(-1));
}

void SFloatingCashOut::ShowNextApp() {
  ++showIndex;
  if (!apps || apps->empty()) return;
  // With 3 apps the index runs 0, 1, 2, and the next step to 3 wraps to 0. An app whose icon is
  // not in a loaded package still uses up its turn, and the previous icon stays visible.
  if (showIndex >= static_cast<int>(apps->size()) || showIndex < 0) showIndex = 0;
  const auto& app = (*apps)[static_cast<size_t>(showIndex)];
  if (!app) return;
  const std::string url = app->iconUrl();
  engine::ui::GLoader* loader = _appIcon.get();
  if (loader != nullptr && engine::ui::UIPackage::GetItemByURL(url) != nullptr) loader->SetURL(url);
}

}  // namespace SRedeem
