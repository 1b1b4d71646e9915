#include "cashout/ui/SRedeemReturnCashAni.h"

#include <memory>

#include "cashout/SRewardAdapter.h"
#include "cashout/ui/SRedeemDialog.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/ui/GRoot.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"

namespace SRedeem {

namespace {
constexpr float kScrollDelay = 0.1f, kFlyDelay = 0.1f, kNoTargetDelay = 0.5f;

std::shared_ptr<SRedeemDialog> OpenDialog() {
  auto d =
      std::dynamic_pointer_cast<SRedeemDialog>(Master::SDialogManager::instance()->Find(SRedeemUIManager::kMainDialog));
  return d && d->isOpen() ? d : nullptr;
}

// The list and page of the selected Normal page (the other pages' containers are hidden).
SRedeemPageShowNormal* SelectedNormalPage(SRedeemDialog& d) {
  auto* page = dynamic_cast<SRedeemPageShowNormal*>(d.pageManager().GetPage(d.selectedPageIndex()));
  return page != nullptr && page->redeemListView() != nullptr ? page : nullptr;
}

void Done(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

bool PlayReturnCashAni(SRewardAdapter& adapter, int costType, std::function<void()> onComplete) {
  std::shared_ptr<SRedeemDialog> dialog = OpenDialog();
  if (!dialog || SelectedNormalPage(*dialog) == nullptr) {
    Done(onComplete);
    return false;
  }
  const std::string icon = adapter.GetItemIcon(costType);
  engine::Ref<SRedeemDialog> ref(dialog);
  dialog->timer().SetTimer(
      kScrollDelay,
      [ref, icon, onComplete] {
        SRedeemDialog* d = ref.get();
        SRedeemPageShowNormal* page = d != nullptr ? SelectedNormalPage(*d) : nullptr;
        if (page == nullptr) return Done(onComplete);
        page->redeemListView()->SetScrollPosition(0, 0, true);
        engine::Ref<engine::ui::GObject> target(page->firstShowItem());
        engine::ui::GRoot* root = engine::ui::GRoot::inst();
        const engine::Vector2 start{root->width() / 2, root->height() / 2};
        d->timer().SetTimer(
            target ? kFlyDelay : kNoTargetDelay,
            [ref, target, start, icon, onComplete] {
              engine::ui::GObject* t = target.get();
              if (ref.get() != nullptr && t != nullptr) {
                engine::lua::LuaRef sui = Master::SPlayer::sui;
                engine::lua::LuaRef tool = sui.IsTable() ? sui.Get<engine::lua::LuaRef>("TweenTool") : sui;
                if (tool.IsTable()) Master::Util::Invoke(tool, "ShowFlyCash", icon, start, t);
                else Master::Util::LogDebug("PlayReturnCashAni", "no sui.TweenTool");
              }
              Done(onComplete);
            },
            "", 1);
      },
      "", 1);
  return true;
}

void InstallReturnCashAni() {
  SRewardAdapter::returnCashAnimation = [](SRewardAdapter& adapter, int costType, std::function<void()> onComplete) {
    PlayReturnCashAni(adapter, costType, std::move(onComplete));
  };
}

}  // namespace SRedeem
