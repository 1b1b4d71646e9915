/*
 * Registers the secondary cash-out dialogs for opening by class name and binds them, together with
 * the floating cash-out button, to the script API. The dialog classes are registered first, then
 * each gets its script class; the floating button is a plain widget and so takes no part in the
 * name registration. The lambdas exist to turn optional script arguments into the argument list or
 * default values the C++ side expects. Nothing is stored here, so behaviour and state stay with
 * the dialog and widget classes.
 */
#include "cashout/ui/RedeemInfoDialogsLua.h"

#include <optional>

#include "cashout/ui/SRedeemFloatingCashOut.h"
#include "cashout/ui/SRedeemLimitBonusGuideDialog.h"
#include "cashout/ui/SRedeemRecordDialog.h"
#include "cashout/ui/SRedeemRuleDialog.h"
#include "cashout/ui/SRedeemStatusDialog.h"
#include "cashout/ui/SRedeemSuccessfulTips.h"
#include "cashout/ui/SRedeemTestModeDialog.h"
#include "engine/lua/Api.h"

using engine::ui::GComponent;
using Master::SDialog;

// Kept apart from the script bindings so that the dialogs can be opened by name without a script
// API. A new dialog in this group has to be added here as well as below, or opening it by class
// name finds no factory.
void RegisterRedeemInfoDialogClasses() {
  using Master::SDialogManager;
  SDialogManager::RegisterDialogClass<SRedeem::SRedeemRecordDialog>();
  SDialogManager::RegisterDialogClass<SRedeem::SRedeemRuleDialog>();
  SDialogManager::RegisterDialogClass<SRedeem::SRedeemCheckStateDialog>();
  SDialogManager::RegisterDialogClass<SRedeem::SRedeemSuccessfulTips>();
  SDialogManager::RegisterDialogClass<SRedeem::SRedeemLimitBonusGuideDialog>();
  SDialogManager::RegisterDialogClass<SRedeem::SRedeemTestModeDialog>();
}

void RegisterRedeemInfoDialogsLua(engine::lua::Api& api) {
  // Done here too, so that a caller who sets up the scripts needs no second call.
  RegisterRedeemInfoDialogClasses();
  using namespace SRedeem;
  // recordCount is taken from the show entry list at the moment of reading, so it follows
  // RefreshResult.
  api.Class<SRedeemRecordDialog>("SRedeem.SRedeemRecordDialog", "The history of cash-outs as cards.")
      .Base<SDialog>()
      .StaticMethod("OpenDialog",
                    [](std::optional<std::shared_ptr<SDialog>> mainDialog) {
                      SDialog::Args args;
                      // Both a missing argument and a null dialog end up as an empty argument
                      // list; the record dialog then opens without an owner rather than with a
                      // null one.
                      if (mainDialog && *mainDialog) args.push_back(*mainDialog);
                      return SRedeemRecordDialog::OpenDialog(args);
                    },
                    "Opens the record dialog (mainDialog: the cash-out dialog it is opened from, or nil).",
                    {"mainDialog"})
      .Method("RefreshResult", &SRedeemRecordDialog::RefreshResult, "Re-reads the records and redraws the list.")
      .Property(
          "recordCount", [](SRedeemRecordDialog& d) { return static_cast<int>(d.recordShowEntryList().size()); },
          "The number of records shown.");
  // Opened without arguments, because the dialog's text does not depend on any entry.
  api.Class<SRedeemRuleDialog>("SRedeem.SRedeemRuleDialog", "The cash-out explanation with a contact button.")
      .Base<SDialog>()
      .StaticMethod(
          "OpenDialog", [] { return SRedeemRuleDialog::OpenDialog(); }, "Opens the rule dialog.")
      .Method("RefreshText", &SRedeemRuleDialog::RefreshText, "Re-applies n6's text in the current language.");
  // The show entry is required here, unlike the optional arguments elsewhere in these bindings.
  // StatePage is static, so a script can ask which page an entry would get without opening the
  // dialog.
  api.Class<SRedeemCheckStateDialog>("SRedeem.SRedeemCheckStateDialog",
                                     "The details of one cash-out waiting for a task, a verification or the queue.")
      .Base<SDialog>()
      .StaticMethod("OpenDialog",
                    [](const SRedeemShowEntry& entry) { return SRedeemCheckStateDialog::OpenDialog({entry}); },
                    "Opens the status dialog for a show entry.", {"showEntry"})
      .Property("showEntry", &SRedeemCheckStateDialog::showEntry, "The entry shown.")
      .StaticMethod("StatePage", &SRedeemCheckStateDialog::StatePage, "The content's state page for an entry.",
                    {"showEntry"});
  // Only opening is bound; the rest of what a script can do with it comes from the SDialog base.
  api.Class<SRedeemSuccessfulTips>("SRedeem.SRedeemSuccessfulTips", "The plain cash-out confirmation.")
      .Base<SDialog>()
      .StaticMethod(
          "OpenDialog", [] { return SRedeemSuccessfulTips::OpenDialog(); }, "Opens the success dialog.");
  // The arguments are positional: mode comes first and the entry second.
  api.Class<SRedeemLimitBonusGuideDialog>("SRedeem.SRedeemLimitBonusGuideDialog",
                                          "The limited-time bonus walk-through over the entry, a card and the account.")
      .Base<SDialog>()
      .StaticMethod("OpenDialog",
                    [](std::optional<int> mode, std::optional<std::shared_ptr<GComponent>> entry) {
                      // The mode is pushed even when the script omits it, as 0, so that an entry
                      // can never slip into the first position.
                      SDialog::Args args{mode.value_or(0)};
                      // The entry is appended only when it is present and not null, so the list
                      // has one or two elements: a call with mode 1 and an entry gives two, a call
                      // with nothing gives just 0.
                      if (entry && *entry) args.push_back(*entry);
                      return SRedeemLimitBonusGuideDialog::OpenDialog(args);
                    },
                    "Opens the guide: mode 1 with the scene's cash-out entry, else over the main cash-out dialog.",
                    {"mode", "entry"})
      .Property("guideId", &SRedeemLimitBonusGuideDialog::guideId, "The step shown: 1000, 1001 or 1002.")
      .Property("allowClick", &SRedeemLimitBonusGuideDialog::allowClick, "Whether a tap is accepted now.")
      .Method("OnClickGuide", &SRedeemLimitBonusGuideDialog::OnClickGuide, "A tap on the guide.")
      .StaticMethod("CopyValue", &SRedeemLimitBonusGuideDialog::CopyValue,
                    "Copies controller pages, texts and icons of source into copy's same-named nodes.",
                    {"copy", "source"});
  using T = SRedeemTestModeDialog;
  // AddLine takes either a fixed string or a function, and the overload is picked by the type of
  // the first argument. Only the function form takes a key, which is what ShowOtherInfo later uses
  // to find the line.
  api.Class<T>("SRedeem.SRedeemTestModeDialog", "The developer panel of the cash-out flow.")
      .Base<SDialog>()
      .StaticMethod(
          "OpenDialog", [] { return T::OpenDialog(); }, "Opens the test-mode dialog.")
      .Overloads(
          "AddLine", "Adds a fixed line, or a line whose title a function produces every frame (with a key).",
          {engine::lua::method_overload<T>([](T& d, const std::string& title) { return d.AddLine(title); }, {"title"}),
           engine::lua::method_overload<T>(
               [](T& d, std::function<std::string()> f, std::optional<std::string> key) {
                 // An omitted key becomes an empty string. Pass a key for a line that
                 // ShowOtherInfo has to address.
                 return d.AddLine(std::move(f), key.value_or(""));
               },
               {"func()", "key"})})
      .Method("AddTestBtn", &T::AddTestBtn, "Adds a button calling callback on tap.", {"title", "callback()"})
      .Method("AddSwitchBtn",
              [](T& d, const std::string& title, std::function<void(bool)> f, std::optional<bool> on) {
                // The callback is moved on rather than copied, and an omitted start value means
                // the switch begins in the off position.
                return d.AddSwitchBtn(title, std::move(f), on.value_or(false));
              },
              "Adds a switch (starting at on, off by default); a tap flips it and calls callback(on).",
              {"title", "callback(on)", "on"})
      .Method("ShowOtherInfo", &T::ShowOtherInfo, "Sets the second text of a keyed line.", {"key", "func()"})
      .Method("RefreshLines", &T::RefreshLines, "Recomputes every produced line.")
      .Property("listView", &T::listView, "The list of rows.");
  // Has no SDialog base: it is a helper wrapped around an existing button, so it is created with
  // Create instead of being opened.
  api.Class<SFloatingCashOut>("SRedeem.SFloatingCashOut", "A cash-out button whose pay-app icon cycles every 5 s.")
      .StaticMethod("Create",
                    [](GComponent* button, std::optional<bool> showTime) {
                      // The countdown is opt-in; without showTime only the icon cycle is set up.
                      return SFloatingCashOut::Create(button, showTime.value_or(false));
                    },
                    "A widget on the button (showTime: also the limited-time collect countdown).",
                    {"button", "showTime"})
      .Method("Init",
              [](SFloatingCashOut& w, GComponent* button, std::optional<bool> showTime) {
                // Uses the same default as Create. Calling Init again without showTime therefore
                // passes false, even if the widget was created with true, so repeat the flag to
                // keep the countdown.
                w.Init(button, showTime.value_or(false));
              },
              "Takes the button and the pay apps again and restarts the cycle.", {"button", "showTime"})
      .Method("StartPlay", &SFloatingCashOut::StartPlay, "Restarts the 5 s cycle.")
      .Method("StopPlay", &SFloatingCashOut::StopPlay, "Stops the cycle.")
      .Method("ShowNextApp", &SFloatingCashOut::ShowNextApp, "Shows the next pay app's icon.")
      .Property(
          "showIndex", [](SFloatingCashOut& w) { return w.showIndex; },
          "The index of the icon shown (-1 before the first).")
      .Property("isPlaying", &SFloatingCashOut::isPlaying, "Whether the cycle runs.")
      .Property("appIcon", &SFloatingCashOut::appIcon, "The loader of the icon.");
}
