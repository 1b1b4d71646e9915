// The test-mode dialog: its rows in order with live values, buttons and switches, and the
// frame that always closes.
#include "Dialogs2Fixture.h"
#include "cashout/SRedeemCalc.h"
#include "cashout/ui/SRedeemTestModeDialog.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"
#include "framework/util/SUtil.h"

namespace {
using engine::ui::GButton;
using engine::ui::GObject;
using nlohmann::json;
using SRedeem::SRedeemTestModeDialog;

class TestModeDialogTest : public test::Dialogs2Test {
 protected:
  // Both switches are global, and the rows tapped here change them, so they go back to off for the
  // next test.
  void TearDown() override {
    SUtil::IsTestMode = false;
    SRedeem::SRedeemCalc::showQueueNumberLog = false;
    Dialogs2Test::TearDown();
  }
  std::vector<std::string> Titles(engine::ui::GList* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->numChildren(); ++i) out.push_back(list->GetChildAt(i)->text());
    return out;
  }
  // Matches the start of the text, because many rows end in a live value. The first match wins, so
  // the title must be long enough: "+Gold: 100" would fit both the 100K and the 100M row.
  GObject* Row(engine::ui::GList* list, const std::string& title) {
    for (int i = 0; i < list->numChildren(); ++i)
      if (list->GetChildAt(i)->text().rfind(title, 0) == 0) return list->GetChildAt(i);
    return nullptr;
  }
  // The assertion leaves only this helper and not the calling test, so a missing row is reported
  // and the test goes on.
  void TapRow(engine::ui::GList* list, const std::string& title) {
    GObject* row = Row(list, title);
    ASSERT_NE(row, nullptr) << title;
    const auto at = row->LocalToGlobal({row->width() / 2, row->height() / 2});
    if (at.y < 1240) {
      TapNode(row);
    } else {  // below the screen: the click itself
      // The handler gets an event with the row as both sender and initiator, so the row's action
      // runs without any touch on the screen.
      engine::ui::EventContext ctx;
      ctx.sender = ctx.initiator = row;
      row->onClick.Call(ctx);
    }
    Run(0.6);  // past the click guard
  }
  // Gives an empty text for a missing row, a row that is no component and a row without a "switch"
  // controller, so none of them passes for "on" or "off".
  static std::string Switch(GObject* row) {
    auto* c = row && row->asCom() ? row->asCom()->GetController("switch") : nullptr;
    return c ? c->selectedPage() : "";
  }
};

TEST_F(TestModeDialogTest, WithoutTheTestSwitchTheFrameStillCloses) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  auto d = SRedeemTestModeDialog::OpenDialog();
  Run(0.5);
  // The list must exist even without the test switch; only its rows are missing.
  ASSERT_NE(d->listView(), nullptr);
  EXPECT_EQ(d->listView()->numChildren(), 0);
  TapNode(d->contentPane()->GetChild("closeButton"));
  EXPECT_FALSE(d->isOpen());
}

TEST_F(TestModeDialogTest, RowsInOrderWithLiveValuesButtonsAndSwitches) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  // Set before the dialog opens: the test above shows that a dialog opened without it has no rows.
  SUtil::IsTestMode = true;
  auto d = SRedeemTestModeDialog::OpenDialog();
  Run(0.5);
  engine::ui::GList* list = d->listView();
  const auto titles = Titles(list);
  // Stops the test on a wrong count, because the checks below index up to 58, the last of the 59
  // titles.
  ASSERT_EQ(titles.size(), 59u);  // 29 rows, several of them groups of buttons
  EXPECT_EQ(titles[1], "+Gold: 100K");
  EXPECT_EQ(titles[4], "+Gold: 100M");
  EXPECT_EQ(titles[5], "ClearGold");
  EXPECT_EQ(titles[7], "+Cash: 0.001");
  EXPECT_EQ(titles[13], "+Cash: 10000");
  EXPECT_EQ(titles[20], "清除物品3号");
  // Only the start is compared here, since the current play count follows the colon.
  EXPECT_EQ(titles[21].rfind("模拟广告播放:", 0), 0u);
  EXPECT_EQ(titles[27], "减少验证剩余时间");
  EXPECT_EQ(titles[50], "其他");
  EXPECT_EQ(titles[51], "显示ID");
  EXPECT_EQ(titles[53].rfind("小额打款, 是否开启:False", 0), 0u) << titles[53];
  EXPECT_EQ(titles[55], "限时全返:False");
  EXPECT_EQ(titles[58], "\n\n");
  ExpectShot("test_mode");

  // A button changes a balance; its line follows on the next frame.
  const double gold = presenter->rewardAdapter()->GetCount(2);
  // TapRow runs 0.6 s after the tap, so the balance line has had its frame to refresh before it is
  // read.
  TapRow(list, "+Gold: 100K");
  EXPECT_DOUBLE_EQ(presenter->rewardAdapter()->GetCount(2), gold + 100000);
  EXPECT_EQ(list->GetChildAt(0)->text(), "金币:" + presenter->rewardAdapter()->GetItemString(2, gold + 100000));
  TapRow(list, "VideoPlay+5");
  // The expected text is built from the presenter's total after the tap, so the row must show the
  // live value and not the one it had on opening.
  EXPECT_EQ(Row(list, "模拟广告播放:")->text(), "模拟广告播放:" + std::to_string(presenter->allAdPlayCount()));

  // "显示ID" starts from the presenter's value (on) and the first tap turns it off.
  ASSERT_TRUE(presenter->showTestRedeemId);
  EXPECT_EQ(Switch(Row(list, "显示ID")), "on");
  EXPECT_EQ(Switch(Row(list, "显示排队日志")), "off");
  TapRow(list, "显示ID");
  EXPECT_FALSE(presenter->showTestRedeemId);
  EXPECT_EQ(Switch(Row(list, "显示ID")), "off");
  TapRow(list, "显示排队日志");
  EXPECT_TRUE(SRedeem::SRedeemCalc::showQueueNumberLog);

  // The details switch adds the payout lists to the keyed line and takes them away again.
  TapRow(list, "显示详细信息");
  // The leading line break is part of the search, so the details must start on a line of their own
  // below the keyed text.
  EXPECT_NE(Row(list, "小额打款")->text().find("\n最终解析档位信息:"), std::string::npos);
  TapRow(list, "显示详细信息");
  // Searched without the line break this time, so the details may not remain in any form.
  EXPECT_EQ(Row(list, "小额打款")->text().find("最终解析档位信息:"), std::string::npos);
}

TEST_F(TestModeDialogTest, ADoubleTapStartsOneAction) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  SUtil::IsTestMode = true;
  auto d = SRedeemTestModeDialog::OpenDialog();
  Run(0.5);
  GObject* row = Row(d->listView(), "+Cash: 10000");
  ASSERT_NE(row, nullptr);
  // Scrolls the row to about 200 below the top of the list, where a tap can reach it; the maximum
  // keeps the position from going negative for a row near the top.
  d->listView()->SetScrollPosition(0, std::max(0.f, row->y() - 200));
  Run(0.1);
  const double cash = presenter->rewardAdapter()->GetCount(1);
  TapNode(row);
  // TapRow waits 0.6 s to get past the click guard; 0.3 s stays within it, so two taps add 10000
  // once and not 20000.
  Run(0.3);
  TapNode(row);
  EXPECT_DOUBLE_EQ(presenter->rewardAdapter()->GetCount(1), cash + 10000);
}

TEST_F(TestModeDialogTest, ScriptsAddTheirOwnRows) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  // The test switch is off, so the script's rows are the only ones and "k" has index 1. Since n
  // turns 2 after the row was added, "n=2" proves that RefreshLines calls the function again, and
  // the text from ShowOtherInfo follows on a new line.
  lua.DoString(R"(
    local d = host.SRedeem.SRedeemTestModeDialog.OpenDialog()
    n = 0
    d:AddLine("fixed")
    d:AddLine(function() return "n=" .. n end, "k")
    d:AddTestBtn("inc", function() n = n + 1 end)
    d:AddSwitchBtn("flag", function(on) flag = on end, true)
    d:ShowOtherInfo("k", function() return "more" end)
    n = 2
    d:RefreshLines()
    assert(d.listView:GetChildAt(1).text == "n=2\nmore", d.listView:GetChildAt(1).text)
    d:Close()
  )",
               "test mode");
}

}  // namespace
