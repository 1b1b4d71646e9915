/*
 * Builds a test page of text lines and buttons that change balances, ad counts, waiting times,
 * task values and login days. OnEnter builds the rows in test mode and then runs RefreshLines on
 * every player update. Each line made from a function leaves an action in _actions that recomputes
 * its text, so a button only changes the value and the label follows. Buttons that act on the
 * presenter or the adapter look it up at each tap and do nothing when it is absent.
 */
#include "cashout/ui/SRedeemTestModeDialog.h"

#include <charconv>

#include "cashout/SAutoCashManager.h"
#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemLimitBonus.h"
#include "cashout/SRedeemPresenter.h"
#include "cashout/SRewardAdapter.h"
#include "currency/Currency.h"
#include "engine/ui/UIPackage.h"
#include "framework/dialog/SUIExtend.h"
#include "framework/master/SPlayer.h"
#include "framework/master/Util.h"
#include "framework/util/SUtil.h"
#include "sdk/track/SdkAb.h"

namespace SRedeem {

using engine::ui::GButton;
using engine::ui::GObject;

namespace {
// Fetched on each use instead of being stored, because the rows' callbacks run long after
// BuildRows and the current presenter may have changed.
SRedeemPresenter* P() { return SRedeemPresenter::Current(); }
SRewardAdapter* Reward() { return P() ? P()->rewardAdapter() : nullptr; }
// Without an adapter the result is empty and the line shows only its caption.
std::string Amount(int type) {
  SRewardAdapter* r = Reward();
  return r ? r->GetItemString(type, r->GetCount(type)) : "";
}
void AddAmount(int type, double n) {
  if (SRewardAdapter* r = Reward()) r->AddCount(type, n);
}
}  // namespace

std::string SRedeemTestModeDialog::ShortNumber(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// Only raises the presenter's flag; nothing is recalculated here.
void SRedeemTestModeDialog::MarkStateChange() {
  if (SRedeemPresenter* p = P()) p->eventState.stateChange = true;
}

void SRedeemTestModeDialog::OnInit() {
  // AddRow builds its item addresses from the same _pkgName, so the page and its row items must be
  // in one package.
  SetContentWith(_pkgName, "测试界面弹窗", FixMode::Full);
  if (contentPane() != nullptr) _listView = dynamic_cast<engine::ui::GList*>(contentPane()->GetChild("list"));
}

GObject* SRedeemTestModeDialog::AddRow(const char* item) {
  if (_listView == nullptr) return nullptr;
  return _listView->AddItemFromPool("ui://" + _pkgName + "/" + item);
}

GObject* SRedeemTestModeDialog::AddLine(const std::string& title) {
  GObject* line = AddRow("测试分类");
  if (line == nullptr) return nullptr;
  // Stretched to the list's width, unlike the buttons, which keep the size of their item.
  line->SetWidth(_listView->width());
  line->SetText(title);
  return line;
}

// Adds a line whose text is recomputed by RefreshLines. A key also stores the entry in _lines,
// where ShowOtherInfo can extend it later; a line without a key keeps a private copy that cannot
// be changed. Keys must be unique, since a second line under the same key would replace the entry
// that the first one reads.
GObject* SRedeemTestModeDialog::AddLine(TextFunc func, const std::string& key) {
  GObject* line = AddLine(func ? func() : "");
  if (line == nullptr) return nullptr;
  LineEntry entry{func, engine::Ref<GObject>(line), nullptr};
  if (!key.empty()) _lines[key] = entry;
  _actions.push_back([this, key, entry] {
    // Read from the map on each run, so an extra text set after the line was added is picked up.
    const LineEntry& e = key.empty() ? entry : _lines[key];
    GObject* label = e.lable.get();
    if (label == nullptr || !e.func) return;
    std::string text = e.func();
    if (e.other) {
      const std::string other = e.other();
      // "A" with the extra text "B" becomes two lines; an empty extra text adds no blank line.
      if (!other.empty()) text += "\n" + other;
    }
    // This runs on every update, so the label is touched only when its text differs.
    if (label->text() != text) label->SetText(text);
  });
  return line;
}

GButton* SRedeemTestModeDialog::AddTestBtn(const std::string& title, std::function<void()> callback) {
  GObject* node = AddRow("测试按钮");
  GButton* button = node ? node->asButton() : nullptr;
  if (button == nullptr) return nullptr;
  button->SetTitle(title);
  AddButtonClick(button, std::move(callback), kClickInterval);
  return button;
}

// The button's "switch" controller is the only record of the state. The starting page is set
// without running the callback, so the caller must pass the value already in force.
GButton* SRedeemTestModeDialog::AddSwitchBtn(const std::string& title, std::function<void(bool)> callback, bool on) {
  GObject* node = AddRow("测试按钮开关");
  GButton* button = node ? node->asButton() : nullptr;
  if (button == nullptr) return nullptr;
  button->SetTitle(title);
  Master::SUIExtend::ApplyControllerPage(button, "switch", on ? "on" : "off");
  engine::Ref<GButton> ref(button);
  AddButtonClick(
      button,
      [ref, callback = std::move(callback)] {
        GButton* b = ref.get();
        if (b == nullptr) return;
        // The new state is the opposite of the page shown: on "off" the test for "on" fails, now
        // is true, the page becomes "on" and the callback receives true.
        const bool now = !Master::SUIExtend::IsControllerPage(b, "switch", "on");
        Master::SUIExtend::ApplyControllerPage(b, "switch", now ? "on" : "off");
        if (callback) callback(now);
      },
      kClickInterval);
  return button;
}

// Sets the extra text of a keyed line, or removes it when other is null, and redraws at once. An
// unknown key is ignored.
void SRedeemTestModeDialog::ShowOtherInfo(const std::string& key, TextFunc other) {
  auto it = _lines.find(key);
  if (it == _lines.end()) return;
  it->second.other = std::move(other);
  RefreshLines();
}

void SRedeemTestModeDialog::RefreshLines() {
  for (const auto& action : _actions) action();
}

void SRedeemTestModeDialog::BuildRows() {
  // 1–3: gold
  AddLine([] { return "金币:" + Amount(2); });
  for (int64_t n : {100000LL, 1000000LL, 10000000LL, 100000000LL})
    AddTestBtn("+Gold: " + Master::Util::ToKMBTUnitString(n), [n] {
      AddAmount(2, double(n));
      MarkStateChange();
    });
  AddTestBtn("ClearGold", [] {
    if (SRewardAdapter* r = Reward()) r->Clear(2);
    MarkStateChange();
  });
  // 4–6: cash
  AddLine([] { return "美元:" + Amount(1); });
  for (double n : {0.001, 0.01, 0.1, 10.0, 100.0, 1000.0, 10000.0})
    AddTestBtn("+Cash: " + ShortNumber(n), [n] {
      AddAmount(1, n);
      MarkStateChange();
    });
  AddTestBtn("ClearCash", [] {
    if (SRewardAdapter* r = Reward()) r->Clear(1);
    MarkStateChange();
  });
  // 7–9: item no. 3
  AddLine([] { return "物品3号:" + Amount(3); });
  for (int64_t n : {100000LL, 1000000LL, 10000000LL, 100000000LL})
    AddTestBtn("+物品3号-: " + Master::Util::ToKMBTUnitString(n), [n] {
      AddAmount(3, double(n));
      MarkStateChange();
    });
  AddTestBtn("清除物品3号", [] {
    if (SRewardAdapter* r = Reward()) r->Clear(3);
  });
  // 10–11: ads
  AddLine([] { return "模拟广告播放:" + std::to_string(P() ? P()->allAdPlayCount() : 0); });
  for (int n : {1, 5, 10, 50, 100})
    AddTestBtn("VideoPlay+" + std::to_string(n), [n] {
      // Goes through the presenter's handler for finished ads, with n as the number of plays.
      if (SRedeemPresenter* p = P()) p->OnVideoPlayFinish(n);
    });
  // 12–13: verification
  AddLine("减少验证剩余时间");
  // Offsets in seconds added to the creation time: -60 makes a verification look one minute older,
  // so it has one minute less to wait.
  const std::pair<const char*, int64_t> verify[] = {{"减少1分钟", -60}, {"减少10分钟", -600}, {"减少1小时", -3600}};
  for (const auto& [title, delta] : verify)
    AddTestBtn(title, [delta = delta] {
      if (SRedeemPresenter* p = P()) p->AddVerifyCreateTime(delta);
    });
  AddTestBtn("强制剩余10秒", [] {
    if (SRedeemPresenter* p = P()) p->SetVerifyLeftTime(10);
  });
  // 14–15: queue
  AddLine("加快排队时间");
  // One day is 86400 seconds, so 5 days are 432000 and 30 days 2592000.
  const std::pair<const char*, int64_t> queue[] = {{"加快10分钟", -600}, {"加快1小时", -3600},  {"加快1天", -86400},
                                                   {"加快5天", -432000}, {"加快10天", -864000}, {"加快30天", -2592000}};
  for (const auto& [title, delta] : queue)
    AddTestBtn(title, [delta = delta] {
      if (SRedeemPresenter* p = P()) p->AddProcessingCreateTime(delta);
    });
  // 16–17: task value
  AddLine([] { return "加快任务, TaskValue:" + std::to_string(Reward() ? Reward()->GetTaskValue() : 0); });
  for (int n : {1, 10, 100, 1000})
    AddTestBtn("加快Task+" + std::to_string(n), [n] {
      if (SRewardAdapter* r = Reward()) r->AddTaskValue(n);
      MarkStateChange();
    });
  // 18–19: login days
  AddLine([] { return "加快连续登陆, LoginDay:" + std::to_string(P() ? P()->loginDay() : 0); });
  for (int n : {1, 5, 10})
    AddTestBtn("连续登陆+" + std::to_string(n), [n] {
      if (SRedeemPresenter* p = P()) p->AddLoginDay(n);
    });
  // 20–21: server time, currency
  AddLine([] {
    // Milliseconds to whole seconds: 1700000000123 becomes 1700000000.
    const int64_t seconds = sdk::SdkAb::GetCurrentNtpTime() / 1000;
    return "当前AB服务器时间:" + Master::Util::TimeStampFormat(seconds) + ", 时间戳:" + std::to_string(seconds);
  });
  AddLine([] {
    auto c = currency::Currency::GetCurrency();
    // Spelled as std::string because both returns of the lambda must have the same type.
    if (!c) return std::string("多货币:");
    return "多货币:" + c->CountryCode + ",符号:" + c->Symbol + ",名字:" + c->Name +
           ",比例:" + ShortNumber(c->ExchangeRate);
  });
  // 22–24: debug displays
  AddLine("其他");
  AddSwitchBtn(
      "显示ID",
      [](bool on) {
        if (SRedeemPresenter* p = P()) p->showTestRedeemId = on;
      },
      P() != nullptr && P()->showTestRedeemId);
  // Starts from the flag's current value, so reopening the page shows what is in force.
  AddSwitchBtn(
      "显示排队日志", [](bool on) { SRedeemCalc::showQueueNumberLog = on; }, SRedeemCalc::showQueueNumberLog);
  // 25–26: automatic payout
  AddLine(
      [] {
        SAutoCashManager* m = P() ? P()->autoCashManager() : nullptr;
        return "小额打款, 是否开启:" + BoolText(m != nullptr && m->isOpen()) +
               ",关闭原因:" + (m ? m->closeReason() : std::string());
      },
      "AutoCashDetail");
  // The key must equal the one given to the line above; a mismatch would make the switch do
  // nothing, without an error.
  AddSwitchBtn("显示详细信息", [this](bool on) {
    if (!on) {
      ShowOtherInfo("AutoCashDetail", nullptr);
      return;
    }
    ShowOtherInfo("AutoCashDetail", [] {
      SAutoCashManager* m = P() ? P()->autoCashManager() : nullptr;
      if (m == nullptr) return std::string();
      return "最终解析档位信息:" + m->finalItemListStr() + "\n\nab下发的档位信息:" + m->abItemListStr();
    });
  });
  // 27–28: limited-time bonus
  AddLine([] {
    SRedeemLimitBonus* b = P() ? P()->limitBonus() : nullptr;
    return "限时全返:" + BoolText(b != nullptr && b->isLimitTimeMode());
  });
  for (int64_t left : {10, 1})
    AddTestBtn(left == 10 ? "计时剩余10秒" : "计时剩余1秒", [left] {
      SRedeemLimitBonus* b = P() ? P()->limitBonus() : nullptr;
      if (b != nullptr) b->SetCollectLeftTime(left);
    });
  // 29: spacer
  AddLine("\n\n");
}

void SRedeemTestModeDialog::OnEnter() {
  // Outside test mode, or without the list, no row is built and no update listener is added.
  if (!SUtil::IsTestMode || _listView == nullptr) return;
  BuildRows();
  Master::SPlayer::listener.OnUpdate(Master::KeyOf(this), [this] { RefreshLines(); });
}

}  // namespace SRedeem
