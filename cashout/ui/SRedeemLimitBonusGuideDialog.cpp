/*
 * Leads the player through up to three steps by darkening the screen and cutting a window over one
 * element at a time. Mode 1 frames a copy of the given label (step 1000), and a tap opens the main
 * dialog. Other modes frame the main dialog's first card (1001), then its account area (1002), and
 * a tap there opens the input dialog. Each step records its id, restarts the delay before taps
 * count and calls ShowWindowOver; OnClickGuide uses the id to choose what follows. List scrolling
 * in the main dialog is off from step 1001 until OnClose.
 */
#include "cashout/ui/SRedeemLimitBonusGuideDialog.h"

#include <functional>

#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "cashout/ui/SRedeemLimitBonusGuideTarget.h"
#include "cashout/ui/SRedeemUIManager.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"
#include "framework/dialog/SUIExtend.h"
#include "ui/Tw.h"

namespace SRedeem {

using engine::ui::GComponent;
using engine::ui::GObject;
using ui::tw;

namespace {
std::string Cash(double value) {
  SRedeemPresenter* p = SRedeemPresenter::Current();
  SRewardAdapter* adapter = p ? p->rewardAdapter() : nullptr;
  // Without an adapter the plain conversion is used, which prints six decimals: 1000 becomes
  // "1000.000000".
  return adapter ? adapter->GetItemString(1, value) : std::to_string(value);
}

void SetVars(GObject* node, std::initializer_list<std::pair<const char*, std::string>> vars) {
  auto* field = node ? node->asTextField() : nullptr;
  if (field == nullptr) return;
  for (const auto& [k, v] : vars) field->SetVar(k, v);
  field->ApplyVars();
}

// The first node named name under c (depth first, shown nodes only when visibleOnly).
GObject* FindNamed(GComponent* c, const std::string& name, bool visibleOnly) {
  if (c == nullptr) return nullptr;
  // Direct children are compared before any of them is searched, so at each level a near match
  // wins over a deeper one. With visibleOnly, a hidden child rules out its whole subtree.
  for (int i = 0; i < c->numChildren(); ++i) {
    GObject* child = c->GetChildAt(i);
    if (visibleOnly && !child->visible()) continue;
    if (child->name() == name) return child;
  }
  for (int i = 0; i < c->numChildren(); ++i) {
    GObject* child = c->GetChildAt(i);
    if (visibleOnly && !child->visible()) continue;
    if (GObject* found = FindNamed(child->asCom(), name, visibleOnly)) return found;
  }
  return nullptr;
}

void ForEachList(GComponent* c, const std::function<void(engine::ui::GList*)>& f) {
  if (c == nullptr) return;
  for (int i = 0; i < c->numChildren(); ++i) {
    GObject* child = c->GetChildAt(i);
    if (auto* list = dynamic_cast<engine::ui::GList*>(child)) f(list);
    // The descent goes through lists too, so a list nested in another list's item is also passed
    // to f.
    ForEachList(child->asCom(), f);
  }
}
}  // namespace

void SRedeemLimitBonusGuideDialog::InitData(const Args& args) {
  _mode = TryGetArgs<int>(args, 0, 0);
  // The label may arrive as a shared pointer or as a raw one. If it is neither, _cashLabel is left
  // as it was.
  if (auto c = TryGetArgs<std::shared_ptr<GComponent>>(args, 1, nullptr)) _cashLabel = engine::Ref<GComponent>(c.get());
  else if (auto* raw = TryGetArgs<GComponent*>(args, 1, nullptr)) _cashLabel = engine::Ref<GComponent>(raw);
}

void SRedeemLimitBonusGuideDialog::OnInit() {
  SetContentWith(SRedeemUIManager::kPackage, "限时_弹窗_指引_竖屏", FixMode::Full);
  GComponent* content = contentPane();
  if (content == nullptr) return;
  GObject* mask = content->GetChild("mask");
  _maskObj = engine::Ref<GObject>(mask);
  _boxObj = engine::Ref<GObject>(content->GetChild("box"));
  if (GComponent* maskCom = mask ? mask->asCom() : nullptr) {
    GObject* window = maskCom->GetChild("mask");
    _maskAreaObj = engine::Ref<GObject>(window);
    // The dark layer is cut out where the window is.
    if (window != nullptr) maskCom->SetMask(window, true);
  }
}

void SRedeemLimitBonusGuideDialog::OnEnter() {
  // The dialog itself receives the taps. The content is made untouchable below, so its children do
  // not take a tap meant for the onClick handler.
  SetTouchable(true);
  SetFocusable(true);
  SetOpaque(true);
  GComponent* content = contentPane();
  if (content == nullptr) return;
  content->SetTouchable(false);
  content->SetOpaque(true);
  if (GObject* mask = _maskObj.get()) mask->SetVisible(false);
  // Nothing is drawn until ShowWindowOver has a position, so the dark layer does not appear during
  // the initial delay or without its window.
  content->SetVisible(false);

  SRedeemPresenter* p = SRedeemPresenter::Current();
  const double instant = p ? p->limitTimeInstantCash() : 0;
  SetVars(content->GetChild("n2"), {{"value", Cash(1000)}});
  SetVars(content->GetChild("n6"), {{"value", Cash(1000)}, {"value2", Cash(instant)}});
  Master::SUIExtend::ApplyControllerPage(content, "limit_instant_state", instant > 0 ? "show" : "hide");

  // Mode 1 starts from the label before the main dialog is involved. Other modes look that dialog
  // up now, because the steps from 1001 on reach it through _mainDialog.
  if (_mode == 1) {
    SetSortingOrder(100);
    After(0.3f, &SRedeemLimitBonusGuideDialog::ShowStep1000);
  } else {
    auto main = Master::SDialogManager::instance()->Find(SRedeemUIManager::kMainDialog);
    _mainDialog = engine::Ref<Master::SDialog>(main.get());
    After(0.8f, &SRedeemLimitBonusGuideDialog::ShowStep1001);
  }
}

void SRedeemLimitBonusGuideDialog::InitTouchListener() {
  onClick.Add([this](engine::ui::EventContext&) { OnClickGuide(); });
}

void SRedeemLimitBonusGuideDialog::After(float seconds, void (SRedeemLimitBonusGuideDialog::*step)()) {
  engine::Ref<SRedeemLimitBonusGuideDialog> self(this);
  tw::RunTween(this, tw::Sequence({tw::Delay(seconds), tw::Callback([self, step] {
                                     // The dialog may be closed or gone when the delay ends, so
                                     // both are checked before the step runs.
                                     if (auto* d = self.get(); d && d->isOpen()) (d->*step)();
                                   })}));
}

void SRedeemLimitBonusGuideDialog::AllowClickLater() {
  _allowClick = false;
  // The serial ties a timer to the step that started it. If a timer with serial 1 fires after the
  // next step has made it 2, it changes nothing, and the new step keeps its full delay.
  const int serial = ++_stepSerial;
  engine::Ref<SRedeemLimitBonusGuideDialog> self(this);
  tw::RunTween(this, tw::Sequence({tw::Delay(kAllowClickDelay), tw::Callback([self, serial] {
                                     auto* d = self.get();
                                     if (d != nullptr && d->_stepSerial == serial) d->_allowClick = true;
                                   })}));
}

void SRedeemLimitBonusGuideDialog::ShowWindowOver(GObject* node) {
  GComponent* content = contentPane();
  GObject* mask = _maskObj.get();
  // With no node to frame, the mask stays hidden and the screen is not darkened.
  if (content == nullptr || node == nullptr) return;
  content->SetVisible(true);
  if (mask != nullptr) mask->SetVisible(true);
  // The window is a child of the mask, so its corners are needed in the mask's coordinates; the
  // box belongs to the content and is converted separately below.
  GObject* frame = mask != nullptr && mask->asCom() != nullptr ? mask : content;
  // Both corners, so that scale and pivot of the node and its parents count.
  const engine::Vector2 a = Master::SUIExtend::ConvertToTargetXY(node, frame, 0, 0);
  const engine::Vector2 b = Master::SUIExtend::ConvertToTargetXY(node, frame, 1, 1);
  if (GObject* window = _maskAreaObj.get()) {
    window->SetPosition(a.x, a.y);
    // The size is the difference between the corners: (40, 200) and (340, 320) give a window of
    // 300 by 120.
    window->SetSize(b.x - a.x, b.y - a.y);
  }
  if (GObject* box = _boxObj.get()) {
    const engine::Vector2 ca = Master::SUIExtend::ConvertToTargetXY(node, content, 0, 0);
    const engine::Vector2 cb = Master::SUIExtend::ConvertToTargetXY(node, content, 1, 1);
    box->SetPosition(ca.x, ca.y);
    box->SetSize(cb.x - ca.x, cb.y - ca.y);
  }
}

void SRedeemLimitBonusGuideDialog::ShowStep1000() {
  _guideId = 1000;
  // Called ahead of the early returns, so a step that finds nothing to frame still accepts a tap
  // and the guide does not get stuck.
  AllowClickLater();
  GComponent* content = contentPane();
  GComponent* entry = _cashLabel.get();
  if (content == nullptr) return;
  Master::SUIExtend::ApplyControllerPage(content, "guide", "1000");
  if (entry == nullptr) return;
  auto made = engine::ui::UIPackage::CreateObjectFromURL(entry->resourceURL());
  if (!made) return;
  // Index 1 puts the copy directly above the content's first child; the minimum keeps the index
  // valid when the content has no children.
  content->AddChildAt(made, std::min(1, content->numChildren()));
  made->SetTouchable(false);
  made->SetSize(entry->width(), entry->height());
  // The pivot also acts as the anchor, so the position set below is that of the copy's centre.
  made->SetPivot(0.5f, 0.5f, true);
  // Centred on the entry wherever it sits, at its scale on screen.
  const engine::Vector2 centre = Master::SUIExtend::ConvertToTargetXY(entry, content, 0.5f, 0.5f);
  const engine::Vector2 a = Master::SUIExtend::ConvertToTargetXY(entry, content, 0, 0);
  const engine::Vector2 b = Master::SUIExtend::ConvertToTargetXY(entry, content, 1, 1);
  made->SetPosition(centre.x, centre.y);
  // An entry 200 wide that spans 100 in the content gives a scale of 0.5. The check avoids
  // dividing by zero for an entry without a size.
  if (entry->width() > 0 && entry->height() > 0)
    made->SetScale((b.x - a.x) / entry->width(), (b.y - a.y) / entry->height());
  _copy = engine::Ref<GObject>(made.get());
  if (GComponent* copy = made->asCom()) {
    // The first copy makes the values right at once. The tween then repeats it every 0.1 s for 60
    // rounds, about 6 s, so that changes in the real label show up in the copy.
    CopyValue(copy, entry);
    engine::Ref<GComponent> copyRef(copy), entryRef(entry);
    tw::RunTween(made.get(), tw::Sequence({tw::Delay(0.1f), tw::Callback([copyRef, entryRef] {
                                             GComponent* c = copyRef.get();
                                             GComponent* e = entryRef.get();
                                             if (c != nullptr && e != nullptr) CopyValue(c, e);
                                           })})
                                 ->SetLoop(60));
  }
  // Comes last because the corners are measured from the copy's final size, position and scale.
  ShowWindowOver(made.get());
}

Master::SDialog* SRedeemLimitBonusGuideDialog::mainDialog() const {
  Master::SDialog* d = _mainDialog.get();
  // A main dialog that has been closed counts as absent, so the callers need a single null check.
  return d != nullptr && d->isOpen() ? d : nullptr;
}

GObject* SRedeemLimitBonusGuideDialog::MainFirstShowItem() const {
  Master::SDialog* d = mainDialog();
  if (d == nullptr) return nullptr;
  // A dialog that implements the target interface answers for itself; any other is searched by
  // node name.
  if (auto* t = dynamic_cast<SRedeemLimitBonusGuideTarget*>(d)) return t->guideFirstShowItem();
  auto* list = dynamic_cast<engine::ui::GList*>(FindNamed(d, "redeemList", true));
  if (list == nullptr || list->numItems() <= 0) return nullptr;
  const int child = list->ItemIndexToChildIndex(0);
  // The first item may have no child at the moment, so the index is checked before it is used.
  return child < 0 || child >= list->numChildren() ? nullptr : list->GetChildAt(child);
}

GObject* SRedeemLimitBonusGuideDialog::MainAccountArea() const {
  Master::SDialog* d = mainDialog();
  if (d == nullptr) return nullptr;
  if (auto* t = dynamic_cast<SRedeemLimitBonusGuideTarget*>(d)) return t->guideAccountArea();
  return FindNamed(d, "enterAccountArea", true);
}

void SRedeemLimitBonusGuideDialog::SetMainTouchScroll(bool on) const {
  Master::SDialog* d = mainDialog();
  if (d == nullptr) return;
  if (auto* t = dynamic_cast<SRedeemLimitBonusGuideTarget*>(d)) {
    t->SetGuideTouchScrollEnabled(on);
    return;
  }
  ForEachList(d, [on](engine::ui::GList* list) { list->SetTouchScrollable(on); });
}

void SRedeemLimitBonusGuideDialog::ShowStep1001() {
  _guideId = 1001;
  AllowClickLater();
  if (mainDialog() == nullptr || contentPane() == nullptr) return;
  Master::SUIExtend::ApplyControllerPage(contentPane(), "guide", "1001");
  GObject* card = MainFirstShowItem();
  if (card == nullptr) return;
  // The window is measured once and does not follow the card, so scrolling has to stop while the
  // card is framed.
  SetMainTouchScroll(false);
  GComponent* cardCom = card->asCom();
  GObject* bg = cardCom ? cardCom->GetChild("bg") : nullptr;
  // The card's background is preferred as the frame, and a card without one is framed whole.
  ShowWindowOver(bg ? bg : card);
}

void SRedeemLimitBonusGuideDialog::ShowStep1002() {
  _guideId = 1002;
  AllowClickLater();
  if (mainDialog() == nullptr || contentPane() == nullptr) return;
  Master::SUIExtend::ApplyControllerPage(contentPane(), "guide", "1002");
  // Scrolling is still off from step 1001, so the account area stays under its window.
  ShowWindowOver(MainAccountArea());
}

void SRedeemLimitBonusGuideDialog::OnClickGuide() {
  if (!_allowClick || !isOpen()) return;
  // Cleared at once, so a quick second tap cannot skip a step; the next step allows taps again
  // after its delay.
  _allowClick = false;
  if (GObject* mask = _maskObj.get()) mask->SetVisible(false);
  switch (_guideId) {
    case 1000: Master::SDialogManager::instance()->OpenDialog(SRedeemUIManager::kMainDialog, {1}); break;
    case 1001: ShowStep1002(); break;
    case 1002: {
      auto input = Master::SDialogManager::instance()->OpenDialog(kInputDialog);
      // Set once the dialog exists; when that form is later submitted or cancelled, it closes the
      // main dialog too.
      if (auto* t = dynamic_cast<SRedeemLimitBonusGuideTarget*>(input.get())) t->SetGuideWayOpen(true);
      break;
    }
    default: break;
  }
}

// Undoes the scroll lock of step 1001. If the main dialog is not open there is nothing to restore
// and the call does nothing.
void SRedeemLimitBonusGuideDialog::OnClose() { SetMainTouchScroll(true); }

void SRedeemLimitBonusGuideDialog::CopyValue(GComponent* copy, GComponent* source) {
  if (copy == nullptr || source == nullptr) return;
  // Controllers are copied first, so if a page change alters a child's text or icon, the loop
  // below still puts the source's current values in place.
  for (int i = 0; i < source->numControllers(); ++i) {
    engine::ui::Controller* from = source->GetControllerAt(i);
    engine::ui::Controller* to = from ? copy->GetController(from->name()) : nullptr;
    if (to != nullptr && to->selectedIndex() != from->selectedIndex()) to->SetSelectedIndex(from->selectedIndex());
  }
  for (int i = 0; i < source->numChildren(); ++i) {
    GObject* from = source->GetChildAt(i);
    // Children are paired by name, and those without a name or a counterpart are skipped. Values
    // are written just when they differ, which keeps the repeated calls from step 1000 cheap.
    GObject* to = from->name().empty() ? nullptr : copy->GetChild(from->name());
    if (to == nullptr) continue;
    if (to->text() != from->text()) to->SetText(from->text());
    if (to->icon() != from->icon()) to->SetIcon(from->icon());
    if (from->asCom() != nullptr && to->asCom() != nullptr) CopyValue(to->asCom(), from->asCom());
  }
}

}  // namespace SRedeem
