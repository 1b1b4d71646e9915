/*
 * Plays the returned-cash effect as two chained timers on the open dialog and runs the completion
 * callback at most once. The first timer scrolls the list and picks the target card; the second
 * calls the script. The callback sits behind a shared pointer held by the timers and by the
 * dialog's close handler, so whichever comes first uses it up.
 */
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
// With a card the script is called 0.1 + 0.1 = 0.2 after the start; without one the completion
// follows at 0.1 + 0.5 = 0.6.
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

// Runs the completion once: at the end of the effect, or when the dialog closes first.
using Pending = std::shared_ptr<std::function<void()>>;
void Done(const Pending& p) {
  if (!p || !*p) return;
  // Taken out and cleared before the call, so a callback that closes the dialog re-enters through
  // the close handler and finds nothing left to run.
  auto f = std::move(*p);
  *p = nullptr;
  f();
}
}  // namespace

bool PlayReturnCashAni(SRewardAdapter& adapter, int costType, std::function<void()> onComplete) {
  std::shared_ptr<SRedeemDialog> dialog = OpenDialog();
  Pending pending = std::make_shared<std::function<void()>>(std::move(onComplete));
  if (!dialog || SelectedNormalPage(*dialog) == nullptr) {
    Done(pending);
    return false;
  }
  dialog->onClose().Add([pending](engine::ui::EventContext&) { Done(pending); });
  const std::string icon = adapter.GetItemIcon(costType);
  engine::Ref<SRedeemDialog> ref(dialog);
  dialog->timer().SetTimer(
      kScrollDelay,
      [ref, icon, pending] {
        SRedeemDialog* d = ref.get();
        // Looked up again, because the user may have switched pages or closed the dialog during
        // the delay.
        SRedeemPageShowNormal* page = d != nullptr ? SelectedNormalPage(*d) : nullptr;
        if (page == nullptr) return Done(pending);
        page->redeemListView()->SetScrollPosition(0, 0, true);
        engine::Ref<engine::ui::GObject> target(page->firstShowItem());
        engine::ui::GRoot* root = engine::ui::GRoot::inst();
        // A root of 720 by 1280 gives a start at (360, 640).
        const engine::Vector2 start{root->width() / 2, root->height() / 2};
        d->timer().SetTimer(
            target ? kFlyDelay : kNoTargetDelay,
            [ref, target, start, icon, pending] {
              engine::ui::GObject* t = target.get();
              if (ref.get() != nullptr && t != nullptr) {
                engine::lua::LuaRef sui = Master::SPlayer::sui;
                // If sui is no table it is passed on as the tool, so the one table test below
                // covers both cases.
                engine::lua::LuaRef tool = sui.IsTable() ? sui.Get<engine::lua::LuaRef>("TweenTool") : sui;
                if (tool.IsTable()) Master::Util::Invoke(tool, "ShowFlyCash", icon, start, t);
                else Master::Util::LogDebug("PlayReturnCashAni", "no sui.TweenTool");
              }
              // Reached with or without a flight, as soon as the script call returns.
              Done(pending);
            },
            "", 1);
      },
      "", 1);
  return true;
}

void InstallReturnCashAni() {
  // The returned bool can be dropped, since a refused effect has already run onComplete.
  SRewardAdapter::returnCashAnimation = [](SRewardAdapter& adapter, int costType, std::function<void()> onComplete) {
    PlayReturnCashAni(adapter, costType, std::move(onComplete));
  };
}

}  // namespace SRedeem
