#pragma once
// The flying cash of a returned limited-time amount: the selected Normal page's list scrolls to
// the top, then the scripts' sui.TweenTool:ShowFlyCash flies the item icon from the root's
// centre to that page's first card. Delays run on the open cash-out dialog's clock.
#include <functional>

namespace SRedeem {

class SRewardAdapter;

// False (onComplete run at once) when no cash-out dialog is open or its selected page has no list.
bool PlayReturnCashAni(SRewardAdapter& adapter, int costType, std::function<void()> onComplete = {});
// Makes the reward adapter's PlayReturnCashAni play it.
void InstallReturnCashAni();

}  // namespace SRedeem
