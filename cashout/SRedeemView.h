#pragma once
// Read-only view records built for the cash-out UI (never saved).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cashout/SRedeemDefine.h"

namespace SRedeem {

struct SRedeemTaskShowEntry {
  enum class TaskState : int { Idle = 0, Start = 1, Finish = 2 };

  SRedeemTaskCode taskCode = SRedeemTaskCode::None;
  int curValue = 0;
  int needValue = 0;
  int valueType = 0;
  TaskState state = TaskState::Idle;

  // Language key of the task's text: "TaskCodeText" + the task code's name.
  std::string TaskCodeTextKey() const;
  // The UI's coloured text for that key (through TextHook); without a hook the language text,
  // else srcText.
  std::string GetTaskCodeText(const std::string& srcText) const;

  // Set by the cash-out UI: (language key, source text) -> colour-adjusted language text.
  static std::function<std::string(const std::string& key, const std::string& srcText)>& TextHook();
};

// One cash-out card.
struct SRedeemShowEntry {
  int redeemId = 0;
  int recordId = 0;
  std::string cashValueText;
  int costType = 0;
  int pageId = 0;
  SRedeemState state = SRedeemState::Invalid;
  SRedeemMode mode = SRedeemMode::Normal;
  std::string targetCollectText;
  std::string returnCollectText;
  std::string returnPText;
  std::string curCollectText;
  double targetCollect = 0;
  int64_t curCollect = 0;
  double collectPercent = 0;
  bool showRedState = false;
  std::string verifyTimeStr;
  int queueNumber = -1;
  std::vector<std::optional<SRedeemTaskShowEntry>> taskList;  // one slot per task
  std::string payAppName;
  std::string payAccount;
  int acid = 0;
  int showIndex = 0;
  SRedeemTaskCode currentTaskCode = SRedeemTaskCode::None;
  bool isPrefixRedeemOk = true;
  std::string prefixRewardText;
  int limitBonusId = 0;
  int limitBonusState = 0;
  std::string limitBonusLeftTimeStr;
  std::string limitTimeStr;
  bool allowShowZeroTips = false;
  std::string limitBonusInstantCashStr;
  int limitBonusInstantState = 0;  // 0 none, 1 not reached, 2 reached
  int limitReturnState = 0;

  // The card's unique key.
  int64_t finalId() const;
  // The first task in state Start, or null.
  const SRedeemTaskShowEntry* GetCurDoingTask() const;
  // Reports a click on the card with its result.
  void TrackClick(ResultCode code) const;
};

// Progress toward the nearest normal item.
struct SLockPointShowEntry {
  int redeemId = 0;
  int costType = 0;
  double cashValue = 0;
  double collectPercent = 0;
  std::string cashSymbol;
  double currentCollect = 0;
  double targetCollect = 0;
  // Texts made by the reward adapter.
  std::string cashValueText;
  std::string currentCollectText;
  std::string targetCollectText;
};

// Return-mode hint.
struct SLimitReturnShowEntry {
  double cashValue = 0;
  double targetValue = 0;
  std::string timeStr;
  double needValue = 0;
};

}  // namespace SRedeem
