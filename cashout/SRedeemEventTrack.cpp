/*
 * Turns cash-out activity into analytics events whose first value is usually a track id and whose
 * second is often a small state number. The id and the state number both depend on the item's
 * mode, so each is worked out from a fresh lookup of the redeem id in SRedeemSource. Nothing is
 * stored between calls, and the named senders are thin wrappers that fix the event key.
 */
#include "cashout/SRedeemEventTrack.h"

#include "cashout/SRedeemSource.h"
#include "sdk/track/SdkTrack.h"

namespace SRedeem {

namespace {

// Returns null both when there is no source yet and when the source gives no item for the id, so
// callers handle one case.
const SRedeemItemConfig* FindItem(int redeemId) {
  auto* source = SRedeemSource::Get();
  return source ? source->GetRedeemItem(redeemId) : nullptr;
}

// A null item matches no mode, which is how an unknown redeem id falls through to the plain
// handling below.
bool IsMode(const SRedeemItemConfig* item, SRedeemMode mode) { return item && item->mode == mode; }

}  // namespace

// A limited-time item 7 with round 12 gives "F12", but with limitBonusId 0 it falls through to
// "L7". An automatic item with activity 5 gives "T5".
std::string SRedeemEventTrack::RedeemIdToTrackId(int redeemId, int limitBonusId) {
  const auto* item = FindItem(redeemId);
  if (IsMode(item, SRedeemMode::LimitTime) && limitBonusId > 0) return "F" + std::to_string(limitBonusId);
  if (IsMode(item, SRedeemMode::AutoCash) && item->activityId > 0) return "T" + std::to_string(item->activityId);
  return "L" + std::to_string(redeemId);
}

int SRedeemEventTrack::GetStateTrackId(int redeemId, int limitBonusState, int state, int code, int taskCode,
                                       int returnState) {
  const auto* item = FindItem(redeemId);
  // Limited-time items are judged by their round first, and the return outcome outranks the round
  // state: returnState 2 with limitBonusState 2 gives 19, not 15. A round matching none of these
  // goes on to the result code.
  if (IsMode(item, SRedeemMode::LimitTime)) {
    if (returnState == 2) return 19;
    if (returnState == 3) return 18;
    if (limitBonusState == 1) return 14;
    if (limitBonusState == 2) return 15;
    if (limitBonusState == kInstantReachedState) return 16;
  }
  // The result code outranks the item state. Ok returns 0 at once, so the state switch below is
  // reached only for codes without a case here.
  switch (static_cast<ResultCode>(code)) {
    case ResultCode::Ok: return 0;
    case ResultCode::NotEnoughGold:
    case ResultCode::NotEnoughCash:
    case ResultCode::NotEnoughAmazonCard:
    case ResultCode::NotEnough:
    case ResultCode::NotEnoughChip: return 1;
    case ResultCode::NetworkError: return 5;
    case ResultCode::NotEnoughPrefix: return 2;
    case ResultCode::NotEnoughRedeemTask:
    case ResultCode::NotEnoughAd:
    case ResultCode::NotEnoughDay:
      // The three unmet-task codes share one branch because taskCode, not the result code, decides
      // between ad, login and the general 6.
      if (taskCode == static_cast<int>(SRedeemTaskCode::Ad)) return 3;
      if (taskCode == static_cast<int>(SRedeemTaskCode::Login)) return 4;
      return 6;
    default: break;
  }
  switch (static_cast<SRedeemState>(state)) {
    // Only automatic items report a failure here, with the same 9 that TrackAutoCashRefused sends
    // directly.
    case SRedeemState::Failure: return IsMode(item, SRedeemMode::AutoCash) ? 9 : -1;
    case SRedeemState::Activating: return 6;
    case SRedeemState::Verifying: return 7;
    case SRedeemState::Processing: return 8;
    case SRedeemState::ProcessFinish: return 10;
    case SRedeemState::Expire: return 13;
    default: return -1;
  }
}

void SRedeemEventTrack::Track(int redeemId, const std::string& eventKey, int limitBonusId) {
  sdk::SdkTrack::Track512Commit(eventKey, sdk::SdkTrack::Text(RedeemIdToTrackId(redeemId, limitBonusId)),
                                sdk::SdkTrack::Text());
}

void SRedeemEventTrack::TrackWith(int redeemId, const std::string& eventKey, int arg, int limitBonusId) {
  sdk::SdkTrack::Track512Commit(eventKey, sdk::SdkTrack::Text(RedeemIdToTrackId(redeemId, limitBonusId)), arg);
}

void SRedeemEventTrack::Redeem_C(int redeemId, int limitBonusId, int limitBonusState, int state, int code, int taskCode,
                                 int returnState) {
  int stateCode = GetStateTrackId(redeemId, limitBonusState, state, code, taskCode, returnState);
  sdk::SdkTrack::Track512Commit("redeem_c", sdk::SdkTrack::Text(RedeemIdToTrackId(redeemId, limitBonusId)), stateCode);
}

void SRedeemEventTrack::OpenRedeemDialog() {
  sdk::SdkTrack::Track512Commit("redeem_s", sdk::SdkTrack::Text(), sdk::SdkTrack::Text());
}

int SRedeemEventTrack::limitBonusEditTag() {
  auto* source = SRedeemSource::Get();
  return source && source->GetAccountEditCount() > 0 ? 1 : 0;
}

void SRedeemEventTrack::TrackCancelInput(int cancelTag) {
  // A nonzero cancelTag wins without reading the account count; otherwise the value is "0" or "1".
  std::string second = cancelTag != 0 ? "2" : std::to_string(limitBonusEditTag());
  sdk::SdkTrack::Track512Commit("c_enter_mail", sdk::SdkTrack::Text("1"), sdk::SdkTrack::Text(second));
}

void SRedeemEventTrack::TrackRedeemTask(int redeemId, int limitBonusId) {
  Track(redeemId, "redeem_task", limitBonusId);
}
void SRedeemEventTrack::TrackRedeemWaiting(int redeemId, int limitBonusId) {
  Track(redeemId, "redeem_waiting", limitBonusId);
}
void SRedeemEventTrack::TrackRedeemProgressing(int redeemId, int limitBonusId) {
  Track(redeemId, "redeem_progressing", limitBonusId);
}
// Round id 0 rules out the "F" form of the track id.
void SRedeemEventTrack::TrackAutoCashRefused(int redeemId) { TrackWith(redeemId, "redeem_c", 9, 0); }
void SRedeemEventTrack::TrackNoNetShow() {
  sdk::SdkTrack::Track512Commit("no_net_show", sdk::SdkTrack::Text(), sdk::SdkTrack::Text());
}
void SRedeemEventTrack::TrackRedeemReturn(int redeemId, int limitBonusId) {
  Track(redeemId, "redeem_return", limitBonusId);
}
void SRedeemEventTrack::TrackRedeemFailed(int count) {
  sdk::SdkTrack::Track512Commit("redeem_failed_s", count, sdk::SdkTrack::Text());
}

}  // namespace SRedeem
