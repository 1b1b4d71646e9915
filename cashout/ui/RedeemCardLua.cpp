/*
 * Describes the cash-out cards, pages and their helpers to the Lua binding layer, so scripts can
 * use them under the SRedeem prefix. Each class is one chained description that ties script names
 * to C++ members and adds help texts and argument names. Registration only hands over these
 * descriptions; the work happens in the bound members when a script uses them. A script can go
 * from the page manager to a page, from there to a card, and from the card to a copy of its entry.
 */
#include "cashout/ui/RedeemCardLua.h"

#include <optional>
#include <string>

#include "cashout/ui/SGObjectMap.h"
#include "cashout/ui/SRedeemCardMiniItem.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "cashout/ui/SRedeemPage.h"
#include "engine/lua/Lua.h"

namespace {

using namespace SRedeem;

// Works for both card classes, which only need a showEntry() that returns a pointer, possibly
// null. The entry is copied out, so a script that keeps it holds no pointer into a card that may
// later be redrawn or destroyed. In return, a copy taken earlier does not follow later changes of
// the card. Null becomes nullopt, the nil of the property's help text.
template <class T>
std::optional<SRedeemShowEntry> EntryOf(const T& card) {
  const SRedeemShowEntry* e = card.showEntry();
  return e != nullptr ? std::optional<SRedeemShowEntry>(*e) : std::nullopt;
}

void RegisterHelpers(engine::lua::Api& api) {
  // The quoted names are what scripts see. Changing one breaks the scripts that use it, while
  // renaming a C++ member only needs the pointer beside the name updated.
  api.Class<SGObjectMap>("SRedeem.SGObjectMap", "Name lookup of a component's direct children.")
      .Constructor("An empty map.")
      .Method("Init", &SGObjectMap::Init, "Fills the map from the named direct children of a component.", {"component"})
      .Method("Get", &SGObjectMap::Get, "The child of that name, or nil.", {"name"})
      .Property("size", &SGObjectMap::size, "Number of named children.");
  // The change mark is kept per controller and apart from the selected page, so a script can
  // switch pages, ask IsChange whether anything moved, and then reset the mark with
  // ClearChangeState.
  api.Class<SItemController>("SRedeem.SItemController",
                             "Controller pages of a component switched by page name, with change marks.")
      .Constructor("No controllers.")
      .Method("Init", &SItemController::Init, "Takes every controller of a component.", {"component"})
      .Method("ApplyControllerPage", &SItemController::ApplyControllerPage,
              "Selects a page by name and marks a change; unknown names do nothing.", {"crtName", "pageName"})
      .Method("IsControllerPage", &SItemController::IsControllerPage, "Whether that page is selected.",
              {"crtName", "pageName"})
      .Method("IsChange", &SItemController::IsChange, "The controller's change mark.", {"crtName"})
      .Method("ClearChangeState", &SItemController::ClearChangeState, "Clears the change mark.", {"crtName"})
      .Method("GetPageIdWithPageName", &SItemController::GetPageIdWithPageName, "The page's id (empty when unknown).",
              {"crtName", "pageName"})
      .Method("SelectedPage", &SItemController::SelectedPage, "The selected page's name.", {"crtName"});
}

void RegisterCards(engine::lua::Api& api) {
  using C = SRedeemCardShowItem;
  // Members are bound by address. Adding an overload to a bound method makes its address ambiguous
  // here, and a cast or a lambda is then needed to pick one.
  api.Class<C>("SRedeem.SRedeemCardShowItem",
               "The full cash-out card: draws a show entry and turns taps into the next cash-out step.")
      .Base<engine::ui::GButton>()
      .Method("UpdateState", &C::UpdateState, "Stores the entry and redraws the card.", {"entry"})
      .Method("ClickToRedeem", &C::ClickToRedeem, "The card's main tap.")
      .Method("ApplyControllerPage", &C::ApplyControllerPage, "Selects a page of one of the card's controllers.",
              {"crtName", "pageName"})
      .Method("LimitModeReturnCash", &C::LimitModeReturnCash, "Returns the cash of a limited-time round.", {"entry"})
      .Method("GetControllerPage", &C::GetControllerPage, "The selected page of a card controller.", {"crtName"})
      .Method("GetTaskControllerPage", &C::GetTaskControllerPage, "The selected page of a task-part controller.",
              {"crtName"})
      .Property("showEntry", &EntryOf<C>, "A copy of the entry shown, or nil.")
      .Field("viewIndex", &C::viewIndex, "The list index being displayed.")
      .Field("showDetail", &C::showDetail, "The card is expanded.")
      .Field("clickStateEvent", &C::clickStateEvent, "1 after a tap that expands or collapses the card.")
      .Field("zeroTips", &C::zeroTips, "The zero-tips node, or nil.");
  using M = SRedeemCardMiniItem;
  // Binds a smaller set than the full card: the tap and cash-return methods are absent. A script
  // reaches those through a full card, for example the cardShowItem of the Mini page.
  api.Class<M>("SRedeem.SRedeemCardMiniItem", "The small cash-out card of the Mini page.")
      .Base<engine::ui::GButton>()
      .Method("UpdateState", &M::UpdateState, "Stores the entry and redraws the card.", {"entry"})
      .Method("ApplyControllerPage", &M::ApplyControllerPage, "Selects a page of one of the card's controllers.",
              {"crtName", "pageName"})
      .Method("GetControllerPage", &M::GetControllerPage, "The selected page of a card controller.", {"crtName"})
      .Property("showEntry", &EntryOf<M>, "A copy of the entry shown, or nil.");
}

void RegisterPages(engine::lua::Api& api) {
  using B = SRedeemPageShowItem;
  // The members common to both page kinds are bound once here. The Normal and Mini pages below
  // name this class as their base instead of binding them again.
  api.Class<B>("SRedeem.SRedeemPageShowItem", "One page of the main cash-out dialog.")
      .Field("pageIndex", &B::pageIndex, "The page's index in the dialog.")
      .Field("refreshTag", &B::refreshTag, "Set when the page is made current or its tab changes.")
      .Property("isCurPageShow", &B::isCurPageShow, "Whether this is the selected page.")
      .Property("container", &B::container, "The page's component.")
      .Property("firstShowItem", &B::firstShowItem, "The first card shown, or nil.")
      .Method("OnRefreshPageState", &B::OnRefreshPageState, "Refreshes the page's lists.");
  using N = SRedeemPageShowNormal;
  // entryCount uses a lambda to hand scripts just the size as an int, so a list of four entries
  // reads as 4 and the entries themselves stay on the C++ side.
  api.Class<N>("SRedeem.SRedeemPageShowNormal", "The Normal page: a list of full cards and a results list.")
      .Base<B>()
      .Method("RefreshRedeemList", &N::RefreshRedeemList, "Rebuilds, sorts and redraws the cash-out list.")
      .Method("RefreshResultList", &N::RefreshResultList, "Rebuilds and redraws the results list.")
      .Property("redeemListView", &N::redeemListView, "The cash-out list.")
      .Property("resultListView", &N::resultListView, "The results list, or nil.")
      .Property(
          "entryCount", [](const N& n) { return static_cast<int>(n.showEntryList().size()); },
          "Entries of the cash-out list.");
  using I = SRedeemPageShowMini;
  // Selection is by card object, not by index: SelectItem takes a small card, the same kind of
  // object that selectItem gives back.
  api.Class<I>("SRedeem.SRedeemPageShowMini", "The Mini page: a grid of small cards and the selected one in full.")
      .Base<B>()
      .Method("Refresh", &I::Refresh, "Rebuilds the grid and the full card.")
      .Method("SelectItem", &I::SelectItem, "Selects a small card and shows it in the full card.", {"card"})
      .Property("miniListView", &I::miniListView, "The grid of small cards.")
      .Property("cardShowItem", &I::cardShowItem, "The full card.")
      .Property("selectItem", &I::selectItem, "The selected small card, or nil.");
  using P = SRedeemPageManager;
  // InstallCardClasses is bound as static, so it is called with the two URLs and needs no manager
  // object. GetPageMode goes through a lambda that casts the mode to int, so scripts compare it
  // with a plain number such as 1 for a Mini page; changing the enum's values therefore changes
  // what scripts see.
  api.Class<P>("SRedeem.SRedeemPageManager", "The pages of the main cash-out dialog.")
      .StaticMethod("InstallCardClasses", &P::InstallCardClasses,
                    "Makes the full and small card items build as card classes.", {"fullCardUrl", "miniCardUrl"})
      .Method("OnStart", &P::OnStart, "Shows the selected page and starts every page.")
      .Method("OnPageIndexChange", &P::OnPageIndexChange, "The selected page changed.")
      .Method("OnResultRedeemTabChange", &P::OnResultRedeemTabChange, "The tab of the selected page changed.")
      .Method("RefreshPageState", &P::RefreshPageState, "Refreshes the selected page.")
      .Method("SetTouchScrollEnabled", &P::SetTouchScrollEnabled, "Touch scrolling of every page's list.", {"on"})
      .Method("GetPageMode", [](const P& p, int index) { return static_cast<int>(p.GetPageMode(index)); },
              "The display mode of a page (0 Normal, 1 Mini).", {"index"})
      .Method("GetPage", &P::GetPage, "The page object at an index, or nil.", {"index"})
      .Property("pageCount", &P::pageCount, "Number of pages.")
      .Property("firstShowItem", &P::firstShowItem, "The first card of the first page, or nil.")
      .Property("redeemPageContainer", &P::redeemPageContainer, "The first page's component.")
      .Field("pageChildIndex", &P::pageChildIndex, "Index of the content's child \"page\".");
}

}  // namespace

// The one function here that other source files can call, since the helpers above sit in an
// unnamed namespace. A new class must be added to one of the three groups to reach the scripts
// through this call.
void RegisterRedeemCardLua(engine::lua::Api& api) {
  RegisterHelpers(api);
  RegisterCards(api);
  RegisterPages(api);
}
