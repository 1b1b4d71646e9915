/*
 * Runs a form in which the player picks a pay app, types an account and a holder name, and submits
 * them. OnEnter finds the controls and builds the app buttons. Selecting an app loads its stored
 * texts into the fields and reruns the checks. The two change handlers keep one validity flag
 * each, and RefreshSubmitBtn combines the flags into the button's enabled state. SubmitAccount
 * stores the account through the presenter first and then, if the dialog was opened with an entry,
 * requests the cash-out for it.
 */
#include "cashout/ui/SRedeemInputDialog.h"

#include <algorithm>

#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemInputConfig.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/ui/SRedeemDialog.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "framework/master/LanguageMgr.h"
#include "sdk/track/SdkTrack.h"

namespace SRedeem {

namespace {
// Gives null when the node is absent, is not a component or has no text input inside, and the
// dialog treats null as a field the content does not have.
engine::ui::GTextInput* InputIn(engine::ui::GObject* node) {
  if (node == nullptr || node->asCom() == nullptr) return nullptr;
  engine::ui::GObject* input = node->asCom()->GetChild("input");
  return input != nullptr ? input->asTextInput() : nullptr;
}
void SetPage(engine::ui::GObject* node, const std::string& controller, const std::string& page) {
  if (node == nullptr || node->asCom() == nullptr) return;
  if (engine::ui::Controller* c = node->asCom()->GetController(controller)) c->SetSelectedPage(page);
}
}  // namespace

engine::render::Color SRedeemInputDialog::ParseColor(const std::string& html, engine::render::Color fallback) {
  return engine::render::Color::FromHex(html).value_or(fallback);
}

// Both change handlers use the result just to tell a blank text from a filled one: " 1 2" becomes
// "12", and "  " becomes empty. The text that is checked and submitted keeps its spaces.
std::string SRedeemInputDialog::Compact(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

void SRedeemInputDialog::InitData(const Args& args) {
  // Dropping the old entry first means that opening without an argument cannot cash out the card
  // of an earlier opening.
  _showEntry.reset();
  if (!args.empty()) {
    if (const auto* e = std::any_cast<SRedeemShowEntry>(&args[0])) _showEntry = *e;
  }
}

void SRedeemInputDialog::OnInit() { SetContentWith(SRedeemUIManager::kPackage, kContent, FixMode::Center); }

void SRedeemInputDialog::TrackInfo(const std::string& event, const std::optional<SRedeemShowEntry>& entry) {
  if (!entry) {
    sdk::SdkTrack::Track512Commit(event, sdk::SdkTrack::Text(), sdk::SdkTrack::Text());
    return;
  }
  SRedeemPresenter* p = SRedeemPresenter::Current();
  // Limited-time mode takes precedence over the entry's own state. Outside that mode a failed
  // entry reports 1 and one in another state reports 0.
  const int value = p != nullptr && p->isLimitTimeMode()    ? SRedeemEventTrack::limitBonusEditTag()
                    : entry->state == SRedeemState::Failure ? 1
                                                            : 0;
  SRedeemEventTrack::TrackWith(entry->redeemId, event, value, entry->limitBonusId);
}

void SRedeemInputDialog::OnEnter() {
  engine::ui::GComponent* content = contentPane();
  SRedeemUIManager::CheckShowTestId(content, _showEntry ? &*_showEntry : nullptr);
  TrackInfo("redeem_info_s", _showEntry);
  // Above the other dialogs; the scripts' toast sorts above this.
  SetSortingOrder(kSortingOrder);
  // The modal layer goes to 299, directly below this dialog's 300, so it covers the dialogs
  // underneath without covering the form.
  if (modalLayer() != nullptr) modalLayer()->SetSortingOrder(kSortingOrder - 1);
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p != nullptr) p->SetLimitBonusGuide(1);
  if (auto guide = Master::SDialogManager::instance()->Find(SRedeemUIManager::kGuideDialog); guide && guide->isOpen())
    guide->Close();
  if (content == nullptr) return;

  engine::ui::GObject* input = content->GetChild("input");
  _inputContainer = input != nullptr ? input->asCom() : nullptr;
  _inputAccount = InputIn(input);
  _inputTextName = InputIn(content->GetChild("inputName"));
  if (_inputContainer != nullptr)
    if (engine::ui::GObject* prefix = _inputContainer->GetChild("prefixText")) _prefixText = prefix->asTextField();
  if (engine::ui::GObject* tips = content->GetChild("tips")) _tipsText = tips->asTextField();
  if (engine::ui::GObject* list = content->GetChild("list")) _payAppList = list->asList();
  if (engine::ui::GObject* submit = content->GetChild("submitBtn")) _submitBtn = submit->asButton();
  // The current highlight colour serves as the fallback for grey, so it is read here before the
  // next statement replaces it. That setter is static and not tied to this dialog's own fields.
  _grayTextColor = ParseColor(kGreyColor, engine::ui::GTextInput::highlightColor());
  engine::ui::GTextInput::SetHighlightColor(ParseColor(kHighlightColor, engine::ui::GTextInput::highlightColor()));
  _errorTextColor = ParseColor(kErrorColor, _inputAccount != nullptr ? _inputAccount->color() : _grayTextColor);
  _prefixNumber = SRedeemInputConfig::currentPrefixNumber();

  // The callback captures this, so OnExit has to remove it under the same key; otherwise a later
  // language change would call into a dialog that has left.
  Language::LanguageMgr::Instance()->listener.OnLanguageChange(Master::KeyOf(this), [this] { RefreshPromptText(); });

  // This needs the controls looked up above, because selecting the initial app already writes to
  // the fields. The stored texts read afterwards replace those values when they are not empty.
  BuildPayAppList();
  if (p != nullptr) {
    _lastPayApp = p->GetPageAppName(p->curPageId);
    _lastAccount = p->GetPayAccount(_lastPayApp).value_or("");
    _lastUserName = p->GetPayUserName(_lastPayApp).value_or("");
  }
  if (_inputAccount != nullptr && !_lastAccount.empty()) _inputAccount->SetText(_lastAccount);
  if (_inputTextName != nullptr && !_lastUserName.empty()) _inputTextName->SetText(_lastUserName);
  // The texts were set from code, so the checks are run directly here to bring colours, flags and
  // the submit button in line with them.
  OnAccountChange();
  OnNameChange();
  RefreshSubmitBtn();
  RefreshPromptText();
  RefreshTips();
}

void SRedeemInputDialog::OnExit() {
  Language::LanguageMgr::Instance()->listener.Remove(Master::KeyOf(this));
  // The items hold raw button pointers, which should not outlive the visit; BuildPayAppList fills
  // the list again on the next entry.
  _payAppItems.clear();
}

void SRedeemInputDialog::BuildPayAppList() {
  _payAppItems.clear();
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (_payAppList == nullptr || p == nullptr) return;
  _payAppList->RemoveChildren(0, -1, true);
  currency::PayAppList apps = p->GetPayAppShowList(p->curPageId);
  const std::string stored = p->GetPageAppName(p->curPageId);
  currency::PayAppPtr first;
  for (const currency::PayAppPtr& app : *apps) {
    if (!app) continue;
    engine::ui::GObject* obj = _payAppList->AddItemFromPool();
    engine::ui::GButton* btn = obj != nullptr ? obj->asButton() : nullptr;
    if (btn == nullptr) continue;
    btn->SetIcon(app->logoUrl());
    btn->SetName("payApp_" + app->Name);  // pooled buttons: the app tells them apart
    SetPage(btn, "select", "no");
    // A pooled button may still carry the click handler of an earlier use, which would select the
    // wrong app along with the right one.
    btn->onClick.Clear();
    AddButtonClick(btn, [this, app] { UpdatePayAppSelect(app); });
    _payAppItems.push_back({btn, app});
    // The first usable app is the default and gives way to the one stored for the page. For A, B,
    // C with B stored, A is taken first, B replaces it and C is passed over. With nothing stored,
    // A remains.
    if (!first || (app->Name == stored && first->Name != stored)) first = app;
  }
  if (first) UpdatePayAppSelect(first);
}

void SRedeemInputDialog::UpdatePayAppSelect(const currency::PayAppPtr& app) {
  if (!app) return;
  // Set before the refreshes below, since the prompt, the tips and the account check all read the
  // selected app.
  _selectPayApp = app;
  for (auto& item : _payAppItems) SetPage(item.obj, "select", item.app == app ? "yes" : "no");
  SRedeemPresenter* p = SRedeemPresenter::Current();
  // Switching apps discards what was typed: the field gets the account stored for the new app, or
  // becomes empty when there is none. The checks below must follow, because they judge the text
  // now in the field.
  if (_inputAccount != nullptr) _inputAccount->SetText(p != nullptr ? p->GetPayAccount(app->Name).value_or("") : "");
  if (_inputTextName != nullptr) _inputTextName->SetText(p != nullptr ? p->GetPayUserName(app->Name).value_or("") : "");
  RefreshPromptText();
  RefreshTips();
  OnNameChange();
  OnAccountChange();
  RefreshSubmitBtn();
}

void SRedeemInputDialog::RefreshTips() {
  if (_tipsText == nullptr) return;
  _tipsText->SetVar("value", _selectPayApp ? _selectPayApp->Name : "");
  _tipsText->ApplyVars();
}

void SRedeemInputDialog::RefreshPromptText() {
  if (_inputAccount == nullptr || !_selectPayApp) return;
  std::string prompt;
  if (!Language::LanguageMgr::GetTextByKey("EnterPayAppCount", prompt)) prompt = "Your {0} Account";
  // The first {0} is replaced by the app's name, so an app called "Foo" gives "Your Foo Account".
  // A translation without the placeholder is used unchanged.
  if (size_t at = prompt.find("{0}"); at != std::string::npos) prompt.replace(at, 3, _selectPayApp->Name);
  // Hidden by default, so that moving from a telephone app to another kind removes the prefix. The
  // telephone case shows it again if a prefix is configured.
  SetPage(_inputContainer, "prefix_state", "hide");
  switch (_selectPayApp->InputType) {
    case currency::PayApp::TEL:
      if (!_prefixNumber.empty()) {
        SetPage(_inputContainer, "prefix_state", "show");
        if (_prefixText != nullptr) _prefixText->SetText(_prefixNumber);
      }
      prompt = SRedeemUIManager::GetLanguageText("Your Telephone");
      break;
    case currency::PayApp::CARD_NUMBER: prompt = SRedeemUIManager::GetLanguageText("Card number"); break;
    case currency::PayApp::COINBASE_ACCOUNT: prompt = SRedeemUIManager::GetLanguageText("Coinbase Account"); break;
    default: break;
  }
  _inputAccount->SetPromptText(prompt);
}

void SRedeemInputDialog::OnAccountChange(bool final) {
  if (_inputAccount == nullptr) return;
  const bool tel = _selectPayApp && _selectPayApp->InputType == currency::PayApp::TEL;
  const engine::render::Color typeColor =
      ParseColor(tel ? kTelColor : kAccountColor, engine::render::Color::Rgba(0, 0, 0));
  const std::string text = _inputAccount->text();
  // A blank text counts as not yet entered: it is greyed and faded and makes the account invalid,
  // but is not marked as an error.
  if (Compact(text).empty()) {
    // Spaces alone are cleared on submit or loss of focus and not while typing, so the field is
    // not emptied under the user's hands.
    if (final && !text.empty()) _inputAccount->SetText("");
    _inputAccount->SetColor(_grayTextColor);
    _inputAccount->SetAlpha(kEmptyAlpha);
    _isInputCorrectAccount = false;
  } else {
    _inputAccount->SetColor(typeColor);
    _inputAccount->SetAlpha(1);
    // The format depends on the selected app, so the same text can pass for one app and fail for
    // another; this is why selecting an app reruns the check.
    _isInputCorrectAccount = SRedeemInputConfig::VerifyTextFormat(text, _selectPayApp.get());
    if (_isInputCorrectAccount) {
      _inputAccount->SetColor(typeColor);
      _inputAccount->SetAlpha(text.empty() ? kEmptyAlpha : 1);
    } else {
      _inputAccount->SetColor(_errorTextColor);
      _inputAccount->SetAlpha(1);
    }
  }
  RefreshSubmitBtn();
}

void SRedeemInputDialog::OnNameChange(bool final) {
  if (_inputTextName == nullptr) {
    // No name field in the content: nothing to ask for.
    _isInputCorrectName = true;
    RefreshSubmitBtn();
    return;
  }
  const std::string text = _inputTextName->text();
  if (Compact(text).empty()) {
    if (final && !text.empty()) _inputTextName->SetText("");
    _inputTextName->SetColor(_grayTextColor);
    _inputTextName->SetAlpha(kEmptyAlpha);
    _isInputCorrectName = false;
  } else {
    // A name has no format to meet; one character other than a blank is enough.
    _isInputCorrectName = true;
    _inputTextName->SetColor(_grayTextColor);
    _inputTextName->SetAlpha(1);
  }
  RefreshSubmitBtn();
}

void SRedeemInputDialog::RefreshSubmitBtn() {
  if (_submitBtn != nullptr) _submitBtn->SetEnabled(_isInputCorrectAccount && _isInputCorrectName);
}

void SRedeemInputDialog::CloseMainIfGuide() {
  // The guide sets this flag after the dialog has been opened, so it is read at closing time and
  // is not yet known in OnEnter.
  if (!isGuideWayOpen) return;
  if (auto main = Master::SDialogManager::instance()->Find(SRedeemUIManager::kMainDialog); main && main->isOpen())
    main->Close();
}

void SRedeemInputDialog::SubmitAccount() {
  if (!isOpen() || _inputAccount == nullptr || _inputAccount->text().empty()) return;
  SRedeemPresenter* p = SRedeemPresenter::Current();
  if (p == nullptr) return;
  if (!p->CheckNetwork()) {
    SRedeemUIManager::ShowBigTips(ResultCode::NetworkError);
    return;
  }
  TrackInfo("redeem_info_c", _showEntry);
  const std::string account = _inputAccount->text();
  const std::string name = _inputTextName != nullptr ? _inputTextName->text() : "";
  ResultCode r = p->SubmitLimitBonusAccount(_selectPayApp.get(), account, name, p->curPageId);
  // If storing fails, the dialog stays open with the texts intact and the user can correct them
  // and try again.
  if (r != ResultCode::Ok) {
    SRedeemUIManager::ShowBigTips(r);
    return;
  }
  if (_showEntry) {
    ResultCode a =
        p->DoRedeem(_showEntry->redeemId, _showEntry->limitBonusId, _showEntry->recordId, account, _selectPayApp.get());
    // By now the account is stored, so a refused cash-out is reported and the dialog still closes.
    if (a != ResultCode::Ok) SRedeemUIManager::ShowBigTips(a);
  }
  Close();
  CloseMainIfGuide();
}

void SRedeemInputDialog::Cancel() {
  if (!isOpen()) return;
  if (SRedeemPresenter* p = SRedeemPresenter::Current()) p->CancelLimitBonusAccount();
  CloseMainIfGuide();
  Close();
}

void SRedeemInputDialog::InitTouchListener() {
  // OnEnter assigns the field pointers, so listeners can be attached only after it has found the
  // fields. Typing runs the plain check, while submit and loss of focus run the final one, which
  // also clears blanks.
  if (_inputAccount != nullptr) {
    _inputAccount->onChanged.Add([this](engine::ui::EventContext&) { OnAccountChange(); });
    _inputAccount->onSubmit.Add([this](engine::ui::EventContext&) { OnAccountChange(true); });
    _inputAccount->onFocusOut.Add([this](engine::ui::EventContext&) { OnAccountChange(true); });
  }
  if (_inputTextName != nullptr) {
    _inputTextName->onChanged.Add([this](engine::ui::EventContext&) { OnNameChange(); });
    _inputTextName->onSubmit.Add([this](engine::ui::EventContext&) { OnNameChange(true); });
    _inputTextName->onFocusOut.Add([this](engine::ui::EventContext&) { OnNameChange(true); });
  }
  // One action per tap: a second tap inside 0.3 s is ignored.
  AddButtonClick(
      "submitBtn", [this] { SubmitAccount(); }, 0.3f);
  AddButtonClick(
      "closeBtn", [this] { Cancel(); }, 0.3f);
}

}  // namespace SRedeem
