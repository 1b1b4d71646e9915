#pragma once
// The developer panel of the cash-out flow: live values (balances, ads, task value, login days,
// server time, currency, automatic payout) and buttons and switches that change them. The
// frame and its close button are always there; the rows only with the test switch on.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "framework/dialog/SDialogManager.h"

namespace SRedeem {

class SRedeemTestModeDialog : public Master::SDialogX<SRedeemTestModeDialog> {
 public:
  using TextFunc = std::function<std::string()>;
  struct LineEntry {
    TextFunc func;
    engine::Ref<engine::ui::GObject> lable;
    TextFunc other;
  };

  static constexpr float kClickInterval = 0.5f;

  // A fixed line.
  engine::ui::GObject* AddLine(const std::string& title);
  // A line whose title is func's text, refreshed every frame; with a key, ShowOtherInfo finds it.
  engine::ui::GObject* AddLine(TextFunc func, const std::string& key = "");
  engine::ui::GButton* AddTestBtn(const std::string& title, std::function<void()> callback);
  // A switch showing `on` at first; each tap flips it and calls callback(on).
  engine::ui::GButton* AddSwitchBtn(const std::string& title, std::function<void(bool)> callback, bool on = false);
  // The keyed line then shows its text, a line break and other's text (an empty one: only its text).
  void ShowOtherInfo(const std::string& key, TextFunc other);
  // Recomputes every produced line.
  void RefreshLines();

  engine::ui::GList* listView() const { return _listView; }
  static std::string BoolText(bool b) { return b ? "True" : "False"; }
  // The shortest decimal form of a number ("0.001", "10").
  static std::string ShortNumber(double v);

 protected:
  void OnInit() override;
  void OnEnter() override;
  void OnExit() override {}
  void InitTouchListener() override {}

 private:
  void BuildRows();
  engine::ui::GObject* AddRow(const char* item);
  static void MarkStateChange();

  std::string _pkgName = "SRedeem";
  engine::ui::GList* _listView = nullptr;
  std::map<std::string, LineEntry> _lines;
  std::vector<std::function<void()>> _actions;
};

}  // namespace SRedeem
