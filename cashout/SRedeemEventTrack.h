#pragma once
// Analytics events of the cash-out feature, sent through sdk::SdkTrack::Track512Commit.
#include <string>

#include "cashout/SRedeemDefine.h"

namespace SRedeem {

class SRedeemEventTrack {
 public:
  // eventKey with value 1 = the track id.
  static void Track(int redeemId, const std::string& eventKey, int limitBonusId);
  // eventKey with value 1 = the track id, value 2 = arg.
  static void TrackWith(int redeemId, const std::string& eventKey, int arg, int limitBonusId);
  // "redeem_c" with the track id and the click state code.
  static void Redeem_C(int redeemId, int limitBonusId, int limitBonusState, int state, int code, int taskCode,
                       int returnState);
  // "redeem_s": the cash-out dialog opened.
  static void OpenRedeemDialog();
  // "c_enter_mail" with "1" and "2" (cancelTag != 0) or limitBonusEditTag.
  static void TrackCancelInput(int cancelTag);
  // 1 once the player has submitted an account, else 0.
  static int limitBonusEditTag();

  // Events of the domain.
  static void TrackRedeemTask(int redeemId, int limitBonusId);         // "redeem_task"
  static void TrackRedeemWaiting(int redeemId, int limitBonusId);      // "redeem_waiting"
  static void TrackRedeemProgressing(int redeemId, int limitBonusId);  // "redeem_progressing"
  static void TrackAutoCashRefused(int redeemId);                      // "redeem_c", 9
  static void TrackNoNetShow();                                        // "no_net_show"
  static void TrackRedeemReturn(int redeemId, int limitBonusId);       // "redeem_return"
  static void TrackRedeemFailed(int count);                            // "redeem_failed_s"

  // "F" + round id (limited-time item with a round), "T" + activity id (automatic item with an
  // activity), else "L" + redeem id.
  static std::string RedeemIdToTrackId(int redeemId, int limitBonusId);
  // Click state code; -1 when nothing applies.
  static int GetStateTrackId(int redeemId, int limitBonusState, int state, int code, int taskCode, int returnState);

  // Limited-time state reported for a card whose early amount is reached.
  static constexpr int kInstantReachedState = 202;
};

}  // namespace SRedeem
