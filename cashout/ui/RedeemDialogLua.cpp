/*
 * Makes the full-screen cash-out dialog, its account input dialog and its confirmation dialog
 * available to scripts. One call registers the dialog classes and the return animation, then
 * describes each class to the script API with Master::SDialog as its base. The bindings add no
 * logic of their own: they point straight at a C++ member, or use a small lambda where an argument
 * needs a default or a value needs converting. No state is kept here.
 */
#include "cashout/ui/RedeemDialogLua.h"

#include "cashout/ui/SRedeemDialog.h"
#include "cashout/ui/SRedeemInputDialog.h"
#include "cashout/ui/SRedeemReturnCashAni.h"
#include "cashout/ui/SRedeemSubmitDialog.h"
#include "engine/lua/Lua.h"

void RegisterRedeemDialogLua(engine::lua::Api& api) {
  using namespace SRedeem;
  // Not only scripts depend on this: the cards open the input and submit dialogs by class name
  // through SRedeemCardHooks, which merely writes a debug log when no factory is registered for
  // the name.
  RegisterRedeemDialogClasses();
  InstallReturnCashAni();
  using D = SRedeemDialog;
  // A script may leave out enterWay; nil becomes 0 and is passed on as the single dialog argument.
  // Page ids and page indexes are separate values, so an id from selectPageId must not be handed
  // to SelectPageIndex.
  api.Class<D>("SRedeem.SRedeemDialog", "The full-screen cash-out dialog: pages, tabs, account, red dots.")
      .Base<Master::SDialog>()
      .StaticMethod("OpenDialog", [](std::optional<int> enterWay) { return D::OpenDialog({enterWay.value_or(0)}); },
                    "Opens the cash-out dialog on the page of that entry way (the first page when none matches).",
                    {"enterWay"})
      .Property(
          "pageIdList", [](D& d) { return d.pageIdList(); }, "The page ids, in button order.")
      .Property("selectPageId", &D::selectPageId, "The page id of the selected page.")
      .Property(
          "selectedPageIndex", [](D& d) { return d.selectedPageIndex(); }, "Index of the selected page.")
      .Property("isRecordTab", &D::isRecordTab, "The results tab is shown.")
      .Property("enterAccountArea", &D::enterAccountArea, "The account area's tap target.")
      .Property(
          "newDialogCount", [](D& d) { return d.newDialogCount(); }, "Dialogs open on top of this one.")
      .Property("firstShowItem", &D::firstShowItem, "The first card of the first page.")
      .Property("redeemPageContainer", &D::redeemPageContainer, "The first page's container.")
      .Property("closeGuideFinger", &D::closeGuideFinger, "The close-guide finger while shown, else nil.")
      .Method("SelectPageIndex", &D::SelectPageIndex, "Selects a page by index.", {"index"})
      .Method("SelectTabBtn", &D::SelectTabBtn, "Selects tab 0 (cash-out list) or 1 (results).", {"index"})
      .Method("SetTouchScrollEnabled", &D::SetTouchScrollEnabled, "Touch scrolling of every page's list.", {"on"})
      .Method("UpdateAccountInfo", &D::UpdateAccountInfo, "Shows the selected page's pay account.")
      .Method("RefreshRedState", &D::RefreshRedState, "Refreshes the red dots.");
  using I = SRedeemInputDialog;
  // Scripts deal in pay app names, not PayApp objects: SelectPayApp converts the name with
  // NameToPayApp, and selectPayAppName gives an empty string while no app is chosen.
  api.Class<I>("SRedeem.SRedeemInputDialog", "The pay account input dialog.")
      .Base<Master::SDialog>()
      .StaticMethod(
          "OpenDialog", [] { return I::OpenDialog(); }, "Opens the input dialog for the current page.")
      .Field("isGuideWayOpen", &I::isGuideWayOpen, "Closing it also closes the cash-out dialog.")
      .Property(
          "selectPayAppName", [](I& d) { return d.selectPayApp() ? d.selectPayApp()->Name : std::string(); },
          "The chosen pay app's name.")
      .Property("isInputCorrectAccount", &I::isInputCorrectAccount, "The account passes the format check.")
      .Property("isInputCorrectName", &I::isInputCorrectName, "The holder name is not empty.")
      .Property("inputAccount", &I::inputAccount, "The account field.")
      .Property("inputName", &I::inputName, "The holder name field.")
      .Property("submitBtn", &I::submitBtn, "The submit button.")
      .Method("SelectPayApp",
              [](I& d, const std::string& name) { d.UpdatePayAppSelect(currency::PayApp::NameToPayApp(name)); },
              "Chooses a pay app by name.", {"name"})
      .Method("SubmitAccount", &I::SubmitAccount, "Stores the account (and cashes out for a card).")
      .Method("Cancel", &I::Cancel, "Cancels and closes.");
  using S = SRedeemSubmitDialog;
  // No OpenDialog is bound for this class; the cards open it by name with the entry to cash out.
  api.Class<S>("SRedeem.SRedeemSubmitDialog", "The cash-out confirmation with the account on file.")
      .Base<Master::SDialog>()
      .Property("payAppName", &S::payAppName, "The pay app shown.")
      .Property("payAccount", &S::payAccount, "The account shown.")
      .Method("Refresh", &S::Refresh, "Shows the stored pay app and account again.")
      .Method("Confirm", &S::Confirm, "Requests the cash-out.")
      .Method("Edit", &S::Edit, "Opens the input dialog; refreshes when it closes.");
}
