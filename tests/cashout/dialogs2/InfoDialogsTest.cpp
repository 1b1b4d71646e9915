// The record, status, rule and success dialogs on the stepped clock, with injected taps.
// Regenerate the pictures after an intended change: REEL_UPDATE_GOLDENS=1 build/tests/cashout_dialogs2_tests
#include "Dialogs2Fixture.h"
#include "cashout/ui/SRedeemCardShowItem.h"
#include "cashout/ui/SRedeemRecordDialog.h"
#include "cashout/ui/SRedeemRuleDialog.h"
#include "cashout/ui/SRedeemStatusDialog.h"
#include "cashout/ui/SRedeemSuccessfulTips.h"
#include "engine/ui/Controller.h"
#include "engine/ui/GList.h"

namespace {
using engine::ui::GComponent;
using engine::ui::GList;
using engine::ui::GObject;
using nlohmann::json;
using namespace SRedeem;

class InfoDialogsTest : public test::Dialogs2Test {
 protected:
  // A missing component or controller gives an empty page name, so the comparison in the test
  // fails with a message instead of crashing on a null pointer.
  std::string Page(GComponent* c, const char* controller) {
    auto* ctrl = c ? c->GetController(controller) : nullptr;
    return ctrl ? ctrl->selectedPage() : "";
  }
};

TEST_F(InfoDialogsTest, RecordDialogShowsEmptyPageWithoutRecordsAndCardsWithThem) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0), test::Item(3, 1, 2.0, 5.0)}}});
  auto d = SRedeemRecordDialog::OpenDialog();
  Run(0.5);
  EXPECT_EQ(Page(d->contentPane(), "empty"), "yes");
  ExpectShot("record_empty");
  // The first dialog is closed and given 0.3 s before the next one opens, so the second check
  // looks at a dialog built with the records present.
  d->Close();
  Run(0.3);

  AddRecord(2, State::Processing);
  AddRecord(3, State::Verifying);
  d = SRedeemRecordDialog::OpenDialog();
  Run(0.5);
  EXPECT_EQ(Page(d->contentPane(), "empty"), "no");
  // Without this the two size checks below would also pass when every list is empty, 0 against 0.
  ASSERT_FALSE(d->recordShowEntryList().empty());
  EXPECT_EQ(d->recordShowEntryList().size(), presenter->GetRecordShowList().size());
  EXPECT_EQ(d->resultListView()->numItems(), int(d->recordShowEntryList().size()));
  ExpectShot("record_list");
}

TEST_F(InfoDialogsTest, RecordDialogFollowsQueueEventsAndClosesFromItsButton) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0), test::Item(3, 1, 2.0, 5.0)}}});
  auto d = SRedeemRecordDialog::OpenDialog();
  Run(0.5);
  EXPECT_TRUE(d->recordShowEntryList().empty());
  // The record is added while the dialog is already open, so it can appear only through the
  // refresh and not through the opening.
  AddRecord(2, State::Processing);
  Tick();  // the per-second refresh
  EXPECT_EQ(d->recordShowEntryList().size(), 1u);
  EXPECT_EQ(Page(d->contentPane(), "empty"), "no");
  TapNode(d->contentPane()->GetChild("closeBtn"));
  EXPECT_FALSE(d->isOpen());
}

TEST_F(InfoDialogsTest, ACardAskingForDetailsFoldsOpen) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  AddRecord(2, State::Processing);
  auto d = SRedeemRecordDialog::OpenDialog();
  Run(1);
  GList* list = d->resultListView();
  ASSERT_GT(list->numChildren(), 0);
  // The cast gives null if the list built its row from some other class, which the next line turns
  // into a clear failure.
  auto* card = dynamic_cast<SRedeemCardShowItem*>(list->GetChildAt(0));
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->showDetail);
  // The card asked for its details in this touch (as a limited-time card in verification does).
  card->clickStateEvent = 1;
  // The click is built by hand with the list as sender and the card as data, because only the
  // list's own handler is under test, not the tap on the card.
  engine::ui::EventContext ctx;
  ctx.sender = list;
  ctx.data = card;
  list->onClickItem.Call(ctx);
  Run(0.6);
  // Looked up again instead of reusing the old pointer, so the check holds for whichever object
  // stands in the first row after the refresh.
  card = dynamic_cast<SRedeemCardShowItem*>(list->GetChildAt(0));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->showDetail);
  ExpectShot("record_expanded");
}

TEST_F(InfoDialogsTest, StatusDialogTurnsFromVerifyingToProcessingWhenVerificationEnds) {
  // The balance has to be there before Redeem(1), whose Ok answer the rest of the test builds on.
  Lua("game:SetCash(10)");
  auto item = test::Item(1, 1, 1.0, 1.0);
  // Three verification days and no tasks put the new record straight into Verifying, and the queue
  // id gives it a number to show afterwards.
  item["verifyDay"] = 3;
  item["queueId"] = 1;
  Start(json{{"itemList", {item}}, {"a", 100}, {"r", 0}, {"s", 1}, {"f", 0}});
  ASSERT_EQ(Redeem(1), Code::Ok);
  const int rid = presenter->data().recordList.at(0).id;
  auto entry = presenter->GetShowEntry(1, rid, 0);
  ASSERT_TRUE(entry);
  ASSERT_EQ(entry->state, State::Verifying);
  auto d = SRedeemCheckStateDialog::OpenDialog({*entry});
  Run(0.5);
  GComponent* c = d->contentPane();
  EXPECT_EQ(Page(c, "state"), "Verifying");
  EXPECT_FALSE(c->GetChild("timeText")->text().empty());
  ExpectShot("status_verifying");

  // One second of verification is left, so two ticks carry the record past its end and let the
  // open dialog follow.
  presenter->SetVerifyLeftTime(1);
  Tick();
  Tick();
  EXPECT_EQ(d->showEntry()->state, State::Processing);
  EXPECT_EQ(Page(c, "state"), "Processing");
  // The number is compared with the presenter's own text for the same record, so the test does not
  // depend on the queue's figures.
  EXPECT_EQ(c->GetChild("numberText")->text(), presenter->GetQueueNumberStr(rid));
  ExpectShot("status_processing");
  TapNode(c->GetChild("okBtn"));
  EXPECT_FALSE(d->isOpen());
}

TEST_F(InfoDialogsTest, StatusPageFollowsStateAndTask) {
  struct Case {
    State state;
    SRedeemTaskCode task;
    const char* page;
  };
  // Only Activating looks at the task: Login has a page of its own, while an ad task and an empty
  // task list both lead to "Task".
  for (const Case& c :
       {Case{State::Activating, SRedeemTaskCode::Login, "Login"}, Case{State::Activating, SRedeemTaskCode::Ad, "Task"},
        Case{State::Activating, SRedeemTaskCode::None, "Task"},
        Case{State::Processing, SRedeemTaskCode::None, "Processing"},
        Case{State::Failure, SRedeemTaskCode::None, "Failure"}}) {
    SRedeemShowEntry e;
    e.state = c.state;
    // None stands for no task at all, so the list stays empty and does not get an entry with the
    // code None.
    if (c.task != SRedeemTaskCode::None) {
      SRedeemTaskShowEntry t;
      t.taskCode = c.task;
      t.state = SRedeemTaskShowEntry::TaskState::Start;
      e.taskList.push_back(t);
    }
    EXPECT_EQ(SRedeemCheckStateDialog::StatePage(e), c.page) << ToString(c.state);
  }
}

TEST_F(InfoDialogsTest, RuleDialogFollowsTheLanguageUntilItCloses) {
  Start(json{{"itemList", {test::Item(2, 1, 1.0, 5.0)}}});
  auto* lang = Language::LanguageMgr::Instance();
  const auto count = [&] { return lang->listener.items.Count(Language::LanguageMgr::EventType::OnLanguageChange); };
  // Counted before opening, because others may listen to the language too; only the difference of
  // one belongs to the dialog.
  const int before = count();
  auto d = SRedeemRuleDialog::OpenDialog();
  Run(0.5);
  EXPECT_EQ(count(), before + 1);
  ExpectShot("rule");
  GObject* n6 = d->contentPane()->GetChild("n6");
  const std::string text = n6->text();
  // The event comes without a change of language, so a refreshed text must equal the old one.
  lang->listener.items.Emit(Language::LanguageMgr::EventType::OnLanguageChange);
  EXPECT_EQ(n6->text(), text);
  TapNode(d->contentPane()->GetChild("m_btnContactUs"));
  EXPECT_FALSE(d->isOpen());
  // The listener count is compared only after the closing has had time to finish.
  Run(0.3);
  EXPECT_EQ(count(), before);
  lang->listener.items.Emit(Language::LanguageMgr::EventType::OnLanguageChange);  // nothing left to touch
}

TEST_F(InfoDialogsTest, SuccessDialogClosesFromBothButtons) {
  // Each button gets a freshly opened dialog, since the first tap already closes it.
  for (const char* button : {"closeBtn", "confirmBtn"}) {
    auto d = SRedeemSuccessfulTips::OpenDialog();
    Run(0.5);
    // Both passes show the same dialog, so one picture is enough.
    if (std::string(button) == "confirmBtn") ExpectShot("success");
    TapNode(d->contentPane()->GetChild(button));
    EXPECT_FALSE(d->isOpen()) << button;
    Run(0.3);
  }
}

}  // namespace
