// Track ids, click state codes and the events sent through the SDK layer.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "cashout/SRedeemEventTrack.h"
#include "cashout/SRedeemView.h"

namespace {

using namespace SRedeem;
using test::TrackedEvent;

// Fills the catalogue with one item for each rule of the track ids: plain, automatic with and
// without an activity, and limited-time.
class EventTrackTest : public test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    source.AddItem(3, SRedeemMode::Normal);
    source.AddItem(7, SRedeemMode::Normal);
    source.AddItem(10105, SRedeemMode::AutoCash, 105);
    source.AddItem(10200, SRedeemMode::AutoCash, 0);
    // The activity 99 must not show up in any id: a limited-time item is tracked by its round, not
    // by its activity.
    source.AddItem(50, SRedeemMode::LimitTime, 99);
    // Tracking starts last because it empties the log, leaving just the events sent by the test
    // body.
    StartTracking();
  }
};

// The letter follows from the catalogue's mode. An automatic item with an activity gives T and the
// activity id, whatever the round; a limited-time item with a round gives F and the round id.
// Everything else, unknown ids included, falls back to L and the redeem id.
TEST_F(EventTrackTest, TrackIds) {
  const std::tuple<int, int, const char*> cases[] = {
      {3, 0, "L3"},        {3, 12, "L3"},        {10105, 0, "T105"},
      {10105, 12, "T105"}, {10200, 0, "L10200"},                    // automatic item without an activity
      {50, 12, "F12"},     {50, 0, "L50"},       {999, 4, "L999"},  // unknown id
  };
  for (auto [id, bonus, want] : cases) EXPECT_EQ(SRedeemEventTrack::RedeemIdToTrackId(id, bonus), want) << id;
  // With no source the mode cannot be looked up, so the automatic item falls back to L as well.
  SRedeemSource::Set(nullptr);
  EXPECT_EQ(SRedeemEventTrack::RedeemIdToTrackId(10105, 0), "L10105");
  SRedeemSource::Set(&source);
}

// Each row feeds one combination to GetStateTrackId, which folds item kind, round state, record
// state, result code and current task into one number. -1 means that the combination has no code.
TEST_F(EventTrackTest, ClickStateCodes) {
  using R = ResultCode;
  using S = SRedeemState;
  struct Case {
    int id, bonusState;
    S state;
    R code;
    SRedeemTaskCode task;
    int returnState, want;
  };
  const auto none = SRedeemTaskCode::None;
  // In the Activating rows the task decides: Ad gives 3, Login 4, and Game or none 6, although the
  // result codes differ. A limited-time item is judged by its round first, and a returnState of 2
  // or 3 turns an Ok click into 19 or 18. Only when the round has nothing to report does the
  // record's state count, as in the row that ends in 8.
  const Case cases[] = {
      {7, 0, S::Invalid, R::Ok, none, 0, 0},
      {7, 0, S::Invalid, R::NotEnoughGold, none, 0, 1},
      {7, 0, S::Invalid, R::NotEnoughCash, none, 0, 1},
      {7, 0, S::Invalid, R::NotEnoughAmazonCard, none, 0, 1},
      {7, 0, S::Invalid, R::NotEnough, none, 0, 1},
      {7, 0, S::Invalid, R::NotEnoughChip, none, 0, 1},
      {7, 0, S::Invalid, R::NetworkError, none, 0, 5},
      {7, 0, S::Invalid, R::NotEnoughPrefix, none, 0, 2},
      {7, 0, S::Activating, R::NotEnoughRedeemTask, SRedeemTaskCode::Ad, 0, 3},
      {7, 0, S::Activating, R::NotEnoughAd, SRedeemTaskCode::Login, 0, 4},
      {7, 0, S::Activating, R::NotEnoughDay, SRedeemTaskCode::Game, 0, 6},
      {7, 0, S::Activating, R::Error, none, 0, 6},
      {7, 0, S::Verifying, R::Error, none, 0, 7},
      {7, 0, S::Processing, R::Invalid, none, 0, 8},
      {7, 0, S::ProcessFinish, R::RedeemRepeatLimit, none, 0, 10},
      {7, 0, S::Expire, R::Error, none, 0, 13},
      {7, 0, S::Failure, R::Error, none, 0, -1},  // only automatic items report refusals
      {10105, 0, S::Failure, R::Error, none, 0, 9},
      {10105, 0, S::Failure, R::RedeemIsFailure, none, 0, 9},
      {7, 0, S::Submitting, R::Error, none, 0, -1},
      {50, 1, S::Invalid, R::NotEnoughCash, none, 0, 14},
      {50, 2, S::Invalid, R::Ok, none, 0, 15},
      {50, 202, S::Invalid, R::NotEnoughCash, none, 0, 16},
      {50, 202, S::Invalid, R::Ok, none, 2, 19},
      {50, 1, S::Invalid, R::Ok, none, 3, 18},
      {50, 3, S::Processing, R::Error, none, 1, 8},  // a round that is paid falls through to its record
      {7, 1, S::Invalid, R::Error, none, 3, -1},     // round states only count on limited-time items
  };
  // GetStateTrackId takes plain ints, hence the casts; the failure text uses the enum names so
  // that a broken row can be found.
  for (const auto& c : cases)
    EXPECT_EQ(SRedeemEventTrack::GetStateTrackId(c.id, c.bonusState, static_cast<int>(c.state),
                                                 static_cast<int>(c.code), static_cast<int>(c.task), c.returnState),
              c.want)
        << "id " << c.id << " state " << ToString(c.state) << " code " << ToString(c.code) << " round " << c.bonusState
        << "/" << c.returnState;
}

// Sends clicks through the card entry, which has to pass its own fields on to the track id and the
// state code. The expected list also fixes the order of the events.
TEST_F(EventTrackTest, CardClicks) {
  SRedeemShowEntry normal;
  normal.redeemId = 7;
  normal.TrackClick(ResultCode::NotEnoughCash);

  SRedeemShowEntry autoCash;
  autoCash.redeemId = 10105;
  autoCash.mode = SRedeemMode::AutoCash;
  autoCash.state = SRedeemState::Failure;
  autoCash.TrackClick(ResultCode::Error);

  SRedeemShowEntry round;
  round.redeemId = 50;
  round.mode = SRedeemMode::LimitTime;
  round.limitBonusId = 12;
  round.limitBonusState = 1;
  // This field changes the code: a limited-time round in state 1 with too little cash gives 14 in
  // the table above, but 16 once the early amount is reached.
  round.limitBonusInstantState = 2;  // early amount reached
  round.TrackClick(ResultCode::NotEnoughCash);

  SRedeemShowEntry task;
  task.redeemId = 3;
  task.state = SRedeemState::Activating;
  task.currentTaskCode = SRedeemTaskCode::Login;
  task.TrackClick(ResultCode::NotEnoughRedeemTask);

  EXPECT_EQ(
      Tracked(),
      (std::vector<TrackedEvent>{
          {"redeem_c", "L7", "1"}, {"redeem_c", "T105", "9"}, {"redeem_c", "F12", "16"}, {"redeem_c", "L3", "4"}}));
}

// Checks the event name and keys of each helper. A key that was not sent must be absent, not
// empty, which is why nullopt is compared.
TEST_F(EventTrackTest, DomainEvents) {
  SRedeemEventTrack::TrackRedeemTask(3, 0);
  SRedeemEventTrack::TrackRedeemWaiting(10105, 0);
  SRedeemEventTrack::TrackRedeemProgressing(3, 0);
  // A refusal uses the same event and code 9 as a click on a refused automatic card.
  SRedeemEventTrack::TrackAutoCashRefused(10105);
  SRedeemEventTrack::TrackNoNetShow();
  SRedeemEventTrack::TrackRedeemReturn(50, 12);
  // The number goes out as it is, without a letter, because it is not a redeem id.
  SRedeemEventTrack::TrackRedeemFailed(2);
  SRedeemEventTrack::OpenRedeemDialog();
  SRedeemEventTrack::TrackWith(3, "redeem_info_s", 0, 0);
  SRedeemEventTrack::Track(3, "redeem_info_c", 0);
  EXPECT_EQ(Tracked(), (std::vector<TrackedEvent>{{"redeem_task", "L3", std::nullopt},
                                                  {"redeem_waiting", "T105", std::nullopt},
                                                  {"redeem_progressing", "L3", std::nullopt},
                                                  {"redeem_c", "T105", "9"},
                                                  {"no_net_show", std::nullopt, std::nullopt},
                                                  {"redeem_return", "F12", std::nullopt},
                                                  {"redeem_failed_s", "2", std::nullopt},
                                                  {"redeem_s", std::nullopt, std::nullopt},
                                                  {"redeem_info_s", "L3", "0"},
                                                  {"redeem_info_c", "L3", std::nullopt}}));
}

// The second key joins two facts: the argument counts for 2 and the edit tag for 1. So 1 with tag
// 0 gives 2, and 0 with tag 1 gives 1. The tag is read from the source at the time of the call, so
// raising editCount changes the next event but not those already sent.
TEST_F(EventTrackTest, CancelInputCarriesTheEditTag) {
  EXPECT_EQ(SRedeemEventTrack::limitBonusEditTag(), 0);
  SRedeemEventTrack::TrackCancelInput(0);
  SRedeemEventTrack::TrackCancelInput(1);
  source.editCount = 3;
  EXPECT_EQ(SRedeemEventTrack::limitBonusEditTag(), 1);
  SRedeemEventTrack::TrackCancelInput(0);
  EXPECT_EQ(Tracked(), (std::vector<TrackedEvent>{
                           {"c_enter_mail", "1", "0"}, {"c_enter_mail", "1", "2"}, {"c_enter_mail", "1", "1"}}));
}

}  // namespace
