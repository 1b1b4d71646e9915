/*
 * Runs the cash-out bubble and guide on the main scene and gives other UI its countdown, toast and
 * text helpers. StartEnterMainScene hands over the entry; from there two named timers on the
 * presenter do the work, reading AttachedTips and GuideLabel afresh on each run, so a new entry
 * can take over without a second timer. The bubble check leads to UpdateTipsText, which picks a
 * page from the presenter's state and either fades the bubble in a loop or shows it for a limited
 * time. Colour-adjusted translations come from a cache that lasts until Reset.
 */
#include "cashout/ui/SRedeemUIManager.h"

#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "engine/base/Debug.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GTextField.h"
#include "engine/ui/UIPackage.h"
#include "framework/dialog/SDialogManager.h"
#include "framework/dialog/SUIExtend.h"
#include "framework/master/BigTips.h"
#include "framework/master/LanguageMgr.h"
#include "framework/master/SPlayer.h"
#include "framework/util/SUtil.h"
#include "ui/Tw.h"

namespace SRedeem {

using engine::ui::GComponent;
using engine::ui::GObject;
using ui::tw;
using Ease = engine::tween::Ease;

namespace {
engine::Ref<GComponent>& AttachedTips() {
  static auto* ref = new engine::Ref<GComponent>();
  return *ref;
}
// The entry the guide check reads: the latest one handed over.
engine::Ref<GComponent>& GuideLabel() {
  static auto* ref = new engine::Ref<GComponent>();
  return *ref;
}

SRedeemPresenter& Presenter() { return *SRedeemPresenter::Instance(); }

// Without an adapter the plain number is shown with six decimals: 0.5 becomes "0.500000".
std::string Cash(double value) {
  SRewardAdapter* adapter = Presenter().rewardAdapter();
  return adapter ? adapter->GetItemString(1, value) : std::to_string(value);
}

void SetVars(GObject* node, std::initializer_list<std::pair<const char*, std::string>> vars) {
  engine::ui::GTextField* field = nullptr;
  if (node == nullptr) return;
  if (auto* t = node->asTextField()) field = t;
  if (auto* b = node->asButton()) field = b->titleField();
  if (auto* l = node->asLabel()) field = l->titleField();
  if (field == nullptr) return;
  for (const auto& [k, v] : vars) field->SetVar(k, v);
  field->ApplyVars();
}

bool LoadPackage() {
  if (engine::ui::UIPackage::IsLoaded(SRedeemUIManager::kPackage)) return true;
  return engine::ui::UIPackage::AddPackage(SRedeemUIManager::kPackage) != nullptr;
}

// The end of a colour tag opening at `at` ("[color=" …), before its "]" (npos: none).
size_t OpeningEnd(const std::string& text, size_t at) { return text.find(']', at); }
}  // namespace

Master::STimer& SRedeemUIManager::timer() { return Presenter().timer; }

bool SRedeemUIManager::isValid() { return Presenter().isValid(); }

bool SRedeemUIManager::StartEnterMainScene(GComponent* cashLabel) {
  LoadPackage();
  CheckShowLimitBonusGuideDialog(cashLabel);
  GObject* tips = cashLabel ? cashLabel->GetChild("redeemLimitInstantTips") : nullptr;
  if (tips == nullptr || tips->asCom() == nullptr) {
    engine::Debug::LogError("SRedeemUIManager->StartEnterMainScene: the entry has no redeemLimitInstantTips");
    return false;
  }
  CheckShowLimitBonusInstantTips(cashLabel);
  return true;
}

bool SRedeemUIManager::OnClickEntranceBtn(int enterWay) {
  if (!isValid() || !SRedeemPresenter::openMoney()) return false;
  return Master::SDialogManager::instance()->OpenDialog(kMainDialog, {enterWay}) != nullptr;
}

void SRedeemUIManager::CheckShowLimitBonusGuideDialog(GComponent* cashLabel) {
  SRedeemPresenter& p = Presenter();
  if (!p.isLimitTimeMode()) return;
  // A later entry replaces the one a running check holds.
  GuideLabel() = engine::Ref<GComponent>(cashLabel);
  if (p.timer.HasTimer(kCheckGuideTimer)) return;
  auto check = [] {
    SRedeemPresenter& p = Presenter();
    GComponent* label = GuideLabel().get();
    if (label == nullptr) {
      p.timer.RemoveTimer(kCheckGuideTimer);
      return;
    }
    // Not yet the moment: the timer stays and the conditions are tested again on the next run.
    if (!SRedeemPresenter::openMoney() || Master::SDialogManager::instance()->hasAnyDialog() ||
        p.allowStartLimitBonusGuide() == 0)
      return;
    // From here the check is over, whether or not the guide opens.
    p.timer.RemoveTimer(kCheckGuideTimer);
    if (p.limitBonusGuide() != 0) return;
    auto keep = std::static_pointer_cast<GComponent>(label->shared_from_this());
    Master::SDialogManager::instance()->OpenDialog(kGuideDialog, {1, keep});
  };
  p.timer.SetTimer(0, check, kCheckGuideTimer, 0);
  // Has to follow SetTimer: run earlier, a check that finishes at once would remove nothing, and
  // the timer registered afterwards would go on.
  check();
}

GComponent* SRedeemUIManager::redeemLimitInstantTips() { return AttachedTips().get(); }

void SRedeemUIManager::CheckShowLimitBonusInstantTips(GComponent* component) {
  GObject* node = component ? component->GetChild("redeemLimitInstantTips") : nullptr;
  GComponent* tips = node ? node->asCom() : nullptr;
  // The same bubble again is a no-op, which keeps its dispose handler from being added twice.
  if (tips == nullptr || tips == AttachedTips().get()) return;
  tips->SetName("redeemLimitInstantTips");
  tips->SetTouchable(false);
  tips->SetFocusable(false);
  tips->SetSortingOrder(1);
  tips->SetVisible(false);
  tips->onDisposed.Add([tips](engine::ui::EventContext&) {
    // A newer bubble may have taken the place by now, and disposing the old one must not detach
    // it.
    if (AttachedTips().get() == tips) AttachedTips() = nullptr;
    if (SRedeemPresenter* p = SRedeemPresenter::Current()) p->listener.Remove(Master::KeyOf(tips));
  });
  Language::LanguageMgr::AddObserver(tips);
  AttachedTips() = engine::Ref<GComponent>(tips);

  SRedeemPresenter& p = Presenter();
  if (!p.timer.HasTimer(kInstantTipsTimer)) {
    p.timer.SetTimer(
        1,
        [] {
          GComponent* t = AttachedTips().get();
          if (!SRedeemPresenter::openMoney() || t == nullptr) return;
          // A dialog on top hides the bubble (and stops its fading) until it closes.
          if (Master::SDialogManager::instance()->hasAnyDialog()) {
            HideTips(t);
            return;
          }
          UpdateTipsText();
        },
        kInstantTipsTimer, 0);
  }
}

// Stops the tweens before hiding, else the endless fade would go on. Alpha stays where the fade
// left it, so whoever shows the bubble next has to set it.
void SRedeemUIManager::HideTips(GComponent* tips) {
  if (tips == nullptr) return;
  tw::StopAllTween(tips);
  tips->SetVisible(false);
}

void SRedeemUIManager::ShowTipsAtOnce(GComponent* tips) {
  // A prompt after a stopped fade must not stay at alpha 0.
  tw::StopAllTween(tips);
  tips->SetAlpha(1);
  tips->SetVisible(true);
}

// Instant cash comes first (page s1) and ignores allowShowTips. Otherwise, while allowShowTips
// holds, the normal mode shows the amount missing to the closest target (s2), and the limited-time
// return mode what is still needed, with a time text (s3).
void SRedeemUIManager::UpdateTipsText() {
  GComponent* tips = AttachedTips().get();
  if (tips == nullptr) return;
  SRedeemPresenter& p = Presenter();
  const double instant = p.limitTimeInstantCash();
  if (instant > 0) {
    Master::SUIExtend::ApplyControllerPage(tips, "state", "s1");
    const bool show = !(p.isLimitTimeInstantEnoughCash() || Master::SDialogManager::instance()->hasAnyDialog());
    // Acts on a change alone: restarting the tween on every 1-second run would put alpha back to 0
    // before the 6-second hold is over.
    if (show != tips->visible()) {
      if (!show) {
        HideTips(tips);
      } else {
        tips->SetAlpha(0);
        tw::StopAllTween(tips);
        tips->SetVisible(true);
        // One round lasts 26.5 seconds: 0.25 fading in, 6 shown, 0.25 fading out, 20 at alpha 0.
        // visible() stays true throughout, so the test above leaves the loop alone.
        tw::RunTween(tips, tw::Sequence({tw::AlphaTo(0.25f, 1, Ease::Linear), tw::Delay(6),
                                         tw::AlphaTo(0.25f, 0, Ease::Linear), tw::Delay(20)})
                               ->SetLoop(-1));
      }
    }
    SetVars(tips->GetChild("title"), {{"value", Cash(instant)}});
    return;
  }
  if (!p.allowShowTips) {
    HideTips(tips);
    return;
  }
  if (!p.isLimitTimeMode()) {
    auto entry = p.GetClosestToRedeemLockPointShowEntry(1);
    // With a target of 10 and 7.5 collected, diff is 2.5 and goes into "cur"; a missing entry or
    // nothing left to collect hides the bubble.
    const double diff = entry ? entry->targetCollect - entry->currentCollect : 0;
    if (!entry || diff <= 0) {
      HideTips(tips);
      return;
    }
    Master::SUIExtend::ApplyControllerPage(tips, "state", "s2");
    SetVars(tips->GetChild("title1"), {{"cur", Cash(diff)}, {"target", entry->targetCollectText}});
  } else {
    if (!p.limitTimeIsReturnMode()) {
      HideTips(tips);
      // Later runs then stop at the allowShowTips test above.
      p.allowShowTips = false;
      return;
    }
    auto entry = p.GetLimitReturnModeTips(1);
    if (!entry || entry->needValue <= 0) {
      HideTips(tips);
      return;
    }
    Master::SUIExtend::ApplyControllerPage(tips, "state", "s3");
    SetVars(tips->GetChild("title1"), {{"cur", Cash(entry->needValue)}, {"target", Cash(entry->targetValue)}});
    if (GObject* time = tips->GetChild("time")) time->SetText(entry->timeStr);
  }
  ShowTipsAtOnce(tips);
  // The first prompt opens a 5-second window. Later runs find the timer and leave it; setting it
  // anew every second would keep the window from ending.
  if (!p.timer.HasTimer(kAllowTipsTimer)) {
    p.timer.SetTimer(
        5,
        [] {
          Presenter().allowShowTips = false;
          if (GComponent* t = AttachedTips().get()) HideTips(t);
        },
        kAllowTipsTimer, 1);
  }
}

// The name redeemLimitCollectTime, given to an existing "time" child or to a newly made label,
// marks a container as done, so a second call does nothing.
void SRedeemUIManager::ShowLimitBonusCollectTimeInfo(GComponent* container) {
  if (container == nullptr || container->GetChild("redeemLimitCollectTime") != nullptr) return;
  LoadPackage();
  GObject* text = nullptr;
  if (GObject* time = container->GetChild("time")) {
    time->SetName("redeemLimitCollectTime");
    text = time;
  } else {
    auto made = engine::ui::UIPackage::CreateObject(kPackage, "限时_倒计时");
    if (!made) {
      engine::Debug::LogError("SRedeemUIManager->ShowLimitBonusCollectTimeInfo: no SRedeem/限时_倒计时");
      return;
    }
    made->SetName("redeemLimitCollectTime");
    made->SetPosition(75, container->height() - 30);
    container->AddChild(made);
    GComponent* com = made->asCom();
    text = com ? com->GetChild("title") : nullptr;
    if (text == nullptr) text = made.get();
  }
  engine::Ref<GComponent> box(container);
  engine::Ref<GObject> label(text);
  // Runs again after this call has returned, so both references are tested for null each time.
  auto update = [box, label] {
    GComponent* c = box.get();
    GObject* t = label.get();
    if (c == nullptr || t == nullptr) return;
    SRedeemPresenter& p = Presenter();
    if (p.isLimitTimeMode() && p.isLimitBonusStartCollect()) {
      Master::SUIExtend::ApplyControllerPage(c, "limitMode", "time");
      t->SetText(p.limitBonusCollectLeftTimeStr());
    } else {
      Master::SUIExtend::ApplyControllerPage(c, "limitMode", "normal");
    }
  };
  tw::RunTween(text, tw::Sequence({tw::Callback(0.2f, update)})->SetLoop(-1));
  // The first tween step comes after 0.2 seconds; this call sets the page and text at once.
  update();
}

void SRedeemUIManager::ShowBigTips(const std::string& key) { Master::BigTips::ShowTips(GetLanguageText(key)); }

void SRedeemUIManager::ShowBigTips(ResultCode code) { ShowBigTips(std::string(ToString(code))); }

std::string SRedeemUIManager::GetLanguageText(const std::string& key) {
  std::string text;
  return Language::LanguageMgr::GetTextByKey(key, text) ? text : key;
}

// Stops before the "]", so "a[color=red]b" gives "[color=red"; a tag that is not closed counts as
// none.
std::optional<std::string> SRedeemUIManager::ColorOpening(const std::string& text) {
  const size_t at = text.find("[color=");
  if (at == std::string::npos) return std::nullopt;
  const size_t end = OpeningEnd(text, at);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(at, end - at);
}

std::map<std::pair<std::string, std::string>, SRedeemUIManager::ColorTextItem>& SRedeemUIManager::ColorTextItems() {
  static auto* map = new std::map<std::pair<std::string, std::string>, ColorTextItem>();
  return *map;
}

std::string SRedeemUIManager::GetLanguageColorText(const std::string& key, const std::string& srcText) {
  std::optional<std::string> src = ColorOpening(srcText);
  // An uncoloured source is filed under "", which no real opening can equal, as one has at least
  // the 7 characters of "[color=".
  ColorTextItem& item = ColorTextItems()[{key, src.value_or("")}];
  item.srcColor = src;
  const std::string& lang = Language::LanguageMgr::curLanguageKey;
  if (auto it = item.codes.find(lang); it != item.codes.end()) return it->second;

  // With a red source, "Get [color=blue]5[/color]" becomes "Get [color=red]5[/color]"; with an
  // uncoloured one it becomes "Get 5". From an opening without "]" on, the rest is copied as it
  // stands.
  std::string text = GetLanguageText(key);
  std::string out;
  size_t pos = 0;
  while (true) {
    const size_t at = text.find("[color=", pos);
    const size_t end = at == std::string::npos ? std::string::npos : OpeningEnd(text, at);
    if (end == std::string::npos) {
      out += text.substr(pos);
      break;
    }
    out += text.substr(pos, at - pos);
    if (src) {
      out += *src;
      pos = end;  // keeps the "]"
    } else {
      pos = end + 1;  // no source colour: the whole tag goes
    }
  }
  if (!src) {
    // and so do its closings
    for (size_t at; (at = out.find("[/color]")) != std::string::npos;) out.erase(at, 8);
  }
  item.codes[lang] = out;
  return out;
}

// Turns the id line on while SUtil::IsLog is set; otherwise its visibility stays as it was.
void SRedeemUIManager::CheckShowTestId(GComponent* component, const SRedeemShowEntry* showEntry) {
  if (!SUtil::IsLog || component == nullptr || showEntry == nullptr) return;
  GObject* testId = component->GetChild("testId");
  if (testId == nullptr) return;
  testId->SetVisible(true);
  testId->SetText("id=" + std::to_string(showEntry->redeemId) + ",acid=" + std::to_string(showEntry->acid) + ", rid=" +
                  std::to_string(showEntry->recordId) + ",bonusId=" + std::to_string(showEntry->limitBonusId));
}

// Leaves the timers registered: the guide check removes itself on a null label, and the bubble
// check returns early until a bubble is attached.
void SRedeemUIManager::Reset() {
  AttachedTips() = nullptr;
  GuideLabel() = nullptr;
  ColorTextItems().clear();
}

}  // namespace SRedeem
