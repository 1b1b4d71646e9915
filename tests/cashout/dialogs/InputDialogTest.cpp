// The account input and submit dialogs: pay-app buttons, the account's colour and alpha per
// keystroke, the holder name, the submit button, submitting for a card, the guide's way in,
// editing from the submit dialog, and one request per double tap.
// Regenerate the pictures after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/cashout_dialog_tests
#include "DialogsFixture.h"
#include "currency/Currency.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"

namespace {

using engine::render::Color;
using nlohmann::json;
using test::Item;

// Each test calls StartIn before it opens anything, since the pay apps on offer depend on the
// currency chosen there.
class InputDialogTest : public test::DialogsTest {
 protected:
  // Indonesia: telephone pay apps with the +62 prefix.
  void StartIn(const std::string& country) {
    // Saved preferences and the currency are cleared before GenCurrency picks the country, so
    // nothing an earlier test left behind takes part in that choice.
    engine::PlayerPrefs::DeleteAll();
    currency::Currency::ResetForTests();
    currency::Currency::GenCurrency(country);
    Start(json{{"itemList", {Item(1, 1, 0.5, 0.5, 1)}}, {"pageIdList", {1}}});
    // Opening the main dialog sets curPageId, but many tests here open the input dialog on its
    // own, so the page is set by hand.
    presenter->curPageId = 1;
  }
  // With empty args the dialog opens for no particular card; passing {Entry()} opens it for one.
  // The half second lets the dialog appear before a test taps it.
  std::shared_ptr<Input> OpenInput(const Master::SDialog::Args& args = {}) {
    auto d = Input::OpenDialog(args);
    Run(0.5);
    return d;
  }
  // The result is dereferenced unchecked, so StartIn must have run first: it supplies the one item
  // this entry comes from.
  SRedeem::SRedeemShowEntry Entry() { return *presenter->GetShowEntry(1, 0, 0); }
  static std::string Hex(Color c) {
    // Eight bytes hold '#', six hex digits and the terminating zero. Alpha is left out, which is
    // why Look reads it separately from the field.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
  }
  // (colour, alpha) of a field.
  static std::pair<std::string, float> Look(engine::ui::GTextInput* f) { return {Hex(f->color()), f->alpha()}; }
  // End puts the caret behind the last character so that Backspace can reach the whole text. The
  // limit of 80 ends the loop if the field stops shrinking; a longer text would not be fully
  // erased.
  void FocusAndClear(engine::ui::GTextInput* f) {
    TapNode(f);
    Key("End");
    for (int i = 0; i < 80 && !f->text().empty(); ++i) Key("Backspace");
  }
};

TEST_F(InputDialogTest, AccountColourAndAlphaFollowEveryKeystroke) {
  StartIn("ID");
  Lua("game:SetCash(5)");
  auto d = OpenInput();
  ASSERT_FALSE(d->payAppItems().empty());
  d->UpdatePayAppSelect(currency::PayApp::DANA);  // telephone
  Run(0.05);
  auto* account = d->inputAccount();
  auto* name = d->inputName();
  EXPECT_EQ(Look(account), std::make_pair(std::string("#333333"), 0.35f));
  EXPECT_FALSE(d->submitBtn()->enabled());
  TapNode(account);
  // One row is the keys to type, followed by the colour, alpha and validity expected right after
  // them. Text builds up from row to row.
  struct Step {
    const char* keys;
    const char* color;
    float alpha;
    bool valid;
  };
  // The field holds " ", then two spaces, then two spaces and "0". That last text is red, while
  // the same "0" typed into an empty field below is green.
  const Step blanks[] = {
      {" ", "#333333", 0.35f, false},  // blank: grey, faint
      {" ", "#333333", 0.35f, false},
      {"0", "#FF0000", 1, false},  // the spaces are part of the text the format check reads
  };
  // The field grows through "0", "08", "08-" and "08-x": a hyphen is accepted, and only the letter
  // makes the number invalid.
  const Step digits[] = {
      {"0", "#229E63", 1, true},
      {"8", "#229E63", 1, true},
      {"-", "#229E63", 1, true},
      {"x", "#FF0000", 1, false},  // a letter: red
  };
  auto typeSteps = [&](const auto& steps) {
    for (const Step& s : steps) {
      Type(s.keys);
      EXPECT_EQ(Look(account), std::make_pair(std::string(s.color), s.alpha)) << "after '" << account->text() << "'";
      EXPECT_EQ(d->isInputCorrectAccount(), s.valid) << account->text();
    }
  };
  typeSteps(blanks);
  FocusAndClear(account);
  EXPECT_EQ(Look(account), std::make_pair(std::string("#333333"), 0.35f));
  typeSteps(digits);
  // Removing the "x" leaves "08-", which is valid again, so validity is worked out anew on
  // deletion as well as on typing.
  Key("Backspace");
  EXPECT_TRUE(d->isInputCorrectAccount());
  EXPECT_FALSE(d->submitBtn()->enabled());  // no name yet
  TapNode(name);
  Type("Pat");
  EXPECT_TRUE(d->submitBtn()->enabled());
  EXPECT_EQ(Look(name), std::make_pair(std::string("#333333"), 1.0f));
  ExpectScreen("input_dialog_tel_valid");
  // Three key presses erase "Pat" letter by letter. The account is still valid, so the empty name
  // alone must disable the button.
  for (int i = 0; i < 3; ++i) Key("Backspace");
  EXPECT_FALSE(d->submitBtn()->enabled());  // erasing the name greys it at once
  EXPECT_TRUE(d->submitBtn()->grayed());
  EXPECT_EQ(Look(name), std::make_pair(std::string("#333333"), 0.35f));

  // An account app: blue; an address check.
  d->UpdatePayAppSelect(currency::PayApp::PayPal);
  TapNode(account);
  Type("p");
  // Only the colour is compared, after a single letter: blue marks the kind of app and does not
  // say that the address is complete.
  EXPECT_EQ(Hex(account->color()), "#2F87D1");
}

// Switches the app on one open dialog, so prefix, prompt and tips must all be refreshed by
// UpdatePayAppSelect and not only on opening.
TEST_F(InputDialogTest, PrefixAndPromptPerApp) {
  StartIn("ID");
  auto d = OpenInput();
  // The controller belongs to the nested "input" component, not to the content pane itself.
  auto* prefixState = d->contentPane()->GetChild("input")->asCom()->GetController("prefix_state");
  struct Case {
    currency::PayAppPtr app;
    const char* prefix;
    const char* prompt;
  };
  for (const Case& c : {Case{currency::PayApp::DANA, "show", "Your phone number"},
                        Case{currency::PayApp::PayPal, "hide", "Your PayPal Account"}}) {
    d->UpdatePayAppSelect(c.app);
    EXPECT_EQ(prefixState->selectedPage(), c.prefix) << c.app->Name;
    EXPECT_EQ(d->inputAccount()->promptText(), c.prompt) << c.app->Name;
    EXPECT_EQ(d->contentPane()->GetChild("tips")->asTextField()->shownText().find(c.app->Name) != std::string::npos,
              true);
  }
  // The loop ends on PayPal, which hides the prefix, so DANA is selected again before the prefix
  // text is read and the picture taken.
  d->UpdatePayAppSelect(currency::PayApp::DANA);
  EXPECT_EQ(d->contentPane()->GetChildByPath("input.prefixText")->text(), "+62");
  Run(0.05);
  ExpectScreen("input_dialog_prefix");
}

TEST_F(InputDialogTest, PayAppButtonsSelectTheirApp) {
  StartIn("ID");
  auto d = OpenInput();
  const auto& items = d->payAppItems();
  // At least two apps are needed, because the test taps the second and expects the first to lose
  // its selection.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(Page(items[0].obj, "select"), "yes");
  EXPECT_EQ(items[1].obj->icon(), items[1].app->logoUrl());
  EXPECT_EQ(items[1].obj->name(), "payApp_" + items[1].app->Name);
  TapNode(items[1].obj);
  // Compares pointers: the dialog must select the very app object its button was built from, not
  // another one of the same name.
  EXPECT_EQ(d->selectPayApp(), items[1].app.get());
  EXPECT_EQ(Page(items[0].obj, "select"), "no");
  EXPECT_EQ(Page(items[1].obj, "select"), "yes");
  ExpectScreen("input_dialog_apps");
}

TEST_F(InputDialogTest, SubmitForACardStoresTheAccountAndCashesOutOncePerDoubleTap) {
  StartIn("US");
  Lua("game:SetCash(5)");
  auto main = Dialog::OpenDialog({1});
  Run(0.5);
  // Tracking starts after the main dialog has opened, so the events of that opening are not
  // collected.
  StartTracking();
  auto d = OpenInput({Entry()});
  d->UpdatePayAppSelect(currency::PayApp::PayPal);
  TapNode(d->inputAccount());
  Type("pat@example.com");
  TapNode(d->inputName());
  Type("Pat Doe");
  ASSERT_TRUE(d->submitBtn()->enabled());
  // The modal layer sits one step below its dialog, 299 under 300, so it covers the main dialog
  // but not the input dialog.
  EXPECT_EQ(d->sortingOrder(), 300);
  EXPECT_EQ(d->modalLayer()->sortingOrder(), 299);
  ExpectScreen("input_dialog_over_main");
  auto* submit = d->submitBtn();
  TapNode(submit);
  Run(0.3);  // a second tap 0.3 s later changes nothing
  // The button is tapped again only while the dialog is still open. In both cases exactly one
  // record may exist afterwards.
  if (d->isOpen()) TapNode(submit);
  Run(0.3);
  EXPECT_FALSE(d->isOpen());
  EXPECT_EQ(presenter->data().recordList.size(), 1u);
  // value_or turns a missing account into an empty string, so a failed store shows up as a plain
  // mismatch.
  EXPECT_EQ(presenter->GetPayAccount("PayPal").value_or(""), "pat@example.com");
  EXPECT_EQ(presenter->GetPayUserName("PayPal").value_or(""), "Pat Doe");
  EXPECT_TRUE(main->isOpen());
  std::vector<test::Tracked> info;
  // rfind with position 0 matches only at the start of the name, so this keeps the events that
  // begin with "redeem_info_". Comparing the whole list then checks their order and that neither
  // was sent twice.
  for (const auto& e : TrackedEvents())
    if (e.name.rfind("redeem_info_", 0) == 0) info.push_back(e);
  EXPECT_EQ(info, (std::vector<test::Tracked>{{"redeem_info_s", "L1", "0"}, {"redeem_info_c", "L1", "0"}}));
}

TEST_F(InputDialogTest, WithoutNetworkTheToastShowsAboveTheDialog) {
  StartIn("US");
  auto d = OpenInput();
  d->UpdatePayAppSelect(currency::PayApp::PayPal);
  TapNode(d->inputAccount());
  Type("pat@example.com");
  TapNode(d->inputName());
  Type("Pat");
  // The flag is cleared after both fields are filled, so the submit tap is the first action made
  // without network.
  Lua("player.date.requestTimeOk = false");
  TapNode(d->submitBtn());
  EXPECT_TRUE(d->isOpen());
  // Reads the last tip recorded, whose text comes from S_NetworkError. The dialog stays open, so
  // the user can try again without typing everything once more.
  EXPECT_EQ(LuaText("sui.BigTips.shown[#sui.BigTips.shown]"), "No network");
}

TEST_F(InputDialogTest, CancelFromTheGuideClosesTheMainDialogToo) {
  StartIn("US");
  auto main = Dialog::OpenDialog({1});
  Run(0.5);
  auto d = OpenInput();
  // The flag is set by hand on the open dialog, in place of a real start from the guide. With it
  // set, the close button also takes down the main dialog underneath.
  d->isGuideWayOpen = true;
  TapNode(d->contentPane()->GetChild("closeBtn"));
  Run(0.3);
  EXPECT_FALSE(d->isOpen());
  EXPECT_FALSE(main->isOpen());
}

TEST_F(InputDialogTest, EditFromTheSubmitDialogShowsTheNewAccount) {
  StartIn("US");
  Lua("game:SetCash(5)");
  // An account is stored through the presenter first, so that the submit dialog has an address to
  // show and to edit.
  ASSERT_EQ(presenter->SubmitLimitBonusAccount(currency::PayApp::PayPal.get(), "old@example.com", "Pat", 1),
            SRedeem::ResultCode::Ok);
  auto submit = Submit::OpenDialog({Entry()});
  Run(0.5);
  EXPECT_EQ(submit->contentPane()->GetChild("account")->text(), "old@example.com");
  TapNode(submit->contentPane()->GetChild("editBtn"));
  Run(0.5);
  // The edit button opened this dialog, so the test has no pointer to it and looks it up by type
  // in the manager.
  auto input = Master::SDialogManager::instance()->GetDialog<Input>();
  ASSERT_TRUE(input && input->isOpen());
  EXPECT_EQ(input->inputAccount()->text(), "old@example.com");
  // The field opens filled with the old address; without clearing it the new one would be added to
  // the old text.
  FocusAndClear(input->inputAccount());
  Type("new@example.com");
  ExpectScreen("submit_edit_input_on_top");
  TapNode(input->submitBtn());
  Run(0.3);
  // The submit dialog stays open below the input dialog and must show the new address without
  // being opened again.
  EXPECT_TRUE(submit->isOpen());
  EXPECT_EQ(submit->contentPane()->GetChild("account")->text(), "new@example.com");
  ExpectScreen("submit_dialog_new_account");
  TapNode(submit->contentPane()->GetChild("confirmBtn"));
  Run(0.3);
  EXPECT_FALSE(submit->isOpen());
  ASSERT_EQ(presenter->data().recordList.size(), 1u);
  // The record carries the account as it stands at confirmation, not the one the submit dialog was
  // opened with.
  EXPECT_EQ(presenter->data().recordList[0].account, "new@example.com");
}

TEST_F(InputDialogTest, ScriptsTypeAndSubmit) {
  StartIn("US");
  // Scripts set the texts directly, without focus or keystrokes. The name app has no local in
  // front, so it is a global that LuaText can read after the chunk ends.
  Lua(R"(
    local d = host.SRedeem.SRedeemInputDialog.OpenDialog()
    d:SelectPayApp("PayPal")
    d.inputAccount.text = "pat@example.com"
    d.inputName.text = "Pat"
    d:SubmitAccount()
    app = d.selectPayAppName
  )");
  EXPECT_EQ(LuaText("app"), "PayPal");
}

}  // namespace
