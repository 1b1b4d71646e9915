/*
 * Derives keys, texts and click reports from the card and task view records without changing them.
 */
#include "cashout/SRedeemView.h"

#include "cashout/SRedeemEventTrack.h"
#include "framework/master/LanguageMgr.h"

namespace SRedeem {

std::string SRedeemTaskShowEntry::TaskCodeTextKey() const { return std::string("TaskCodeText") + ToString(taskCode); }

std::function<std::string(const std::string&, const std::string&)>& SRedeemTaskShowEntry::TextHook() {
  static std::function<std::string(const std::string&, const std::string&)> hook;
  return hook;
}

std::string SRedeemTaskShowEntry::GetTaskCodeText(const std::string& srcText) const {
  auto& hook = TextHook();
  // A set hook has the last word, even with an empty result; the language lookup runs only without
  // one.
  if (hook) return hook(TaskCodeTextKey(), srcText);
  std::string text;
  if (Language::LanguageMgr::GetTextByKey(TaskCodeTextKey(), text)) return text;
  return srcText;
}

int64_t SRedeemShowEntry::finalId() const {
  // Redeem 12, record 3 and bonus 7 give 12003007. Keys stay distinct while recordId and
  // limitBonusId are within 0 to 999.
  return static_cast<int64_t>(redeemId) * 1000000 + static_cast<int64_t>(recordId) * 1000 + limitBonusId;
}

const SRedeemTaskShowEntry* SRedeemShowEntry::GetCurDoingTask() const {
  // Empty slots are skipped. The returned pointer aims into taskList, so it is valid only until
  // that list changes.
  for (const auto& slot : taskList)
    if (slot && slot->state == SRedeemTaskShowEntry::TaskState::Start) return &*slot;
  return nullptr;
}

void SRedeemShowEntry::TrackClick(ResultCode code) const {
  // A reached instant bonus is reported in place of limitBonusState.
  int bonusState = limitBonusInstantState == 2 ? SRedeemEventTrack::kInstantReachedState : limitBonusState;
  SRedeemEventTrack::Redeem_C(redeemId, limitBonusId, bonusState, static_cast<int>(state), static_cast<int>(code),
                              static_cast<int>(currentTaskCode), limitReturnState);
}

}  // namespace SRedeem
