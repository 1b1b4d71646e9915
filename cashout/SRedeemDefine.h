#pragma once
// Cash-out vocabulary: enumerations, cost types, fixed UI settings and constants.
#include <cstdint>
#include <string>
#include <utility>

namespace SRedeem {

// Result of a player action, shared with the game scripts.
enum class ResultCode : int {
  Ok = 0,
  Error = 1,
  Invalid = 2,
  NotEnoughGold = 3,
  NotEnoughCash = 4,
  NotEnoughAmazonCard = 5,
  NetworkError = 6,
  NotEnough = 7,
  NotEnoughRedeemTask = 8,
  NotEnoughPrefix = 9,
  NotEnoughAd = 10,
  NotEnoughDay = 11,
  RedeemIsFailure = 12,
  RedeemRepeatLimit = 13,
  NotEnoughChip = 14,
};

// State of one cash-out record.
enum class SRedeemState : int {
  Invalid = 0,
  Activating = 1,
  ActivateFinish = 2,
  Verifying = 3,
  VerifyFinish = 4,
  Processing = 5,
  ProcessFinish = 6,
  Submitting = 7,
  Failure = 8,
  Expire = 9,
};

enum class SRedeemMode : int { Normal = 1, AutoCash = 2, LimitTime = 3 };

enum class SRedeemTaskCode : int { None = 0, Ad = 1, Login = 2, Game = 3, Count = 4 };

enum class SRedeemPageMode : int { Normal = 0, Mini = 1 };

// Balance an item is paid with (plain ints in configuration and records).
namespace CostType {
inline constexpr int Cash = 1;
inline constexpr int Coin = 2;
inline constexpr int AmazonCard = 3;
inline constexpr int Chip = 4;
}  // namespace CostType

// The "not enough" result of a cost type.
ResultCode NotEnoughCodeOf(int costType);

// Red-dot state of a record.
namespace RedState {
inline constexpr int None = 0;
inline constexpr int Result = 1;
inline constexpr int Failure = 2;
}  // namespace RedState

// Money units.
inline constexpr int64_t kCashAtomsPerDollar = 10000;
inline constexpr int64_t kSecondsPerDay = 86400;

// Fixed UI settings.
struct SRedeemConfigure {
  static constexpr int SCREEN_ORIENTATION = 0;
  static constexpr double FINGER_SIZE = 160.0;
  static constexpr int COLLECT_TIME_SHOW_WAY = 0;
  static constexpr int Limit_TIME_FINGER_WAY = 1;
  static constexpr bool NeedToShowCheckStateDialog = false;

  static std::pair<double, double> GetFingerXY(double width, double height) { return {0.8 * width, 0.2 * height}; }
  // Positions for the collect-time and instant-tips objects, from the container's size.
  static std::pair<double, double> CollectTimeInfoShowXY(double containerHeight) {
    return {75.0, containerHeight - 30.0};
  }
  static std::pair<double, double> LimitTimeInstantTipsShowXY(double containerWidth) {
    return {0.8 * containerWidth, 0.05 * containerWidth};
  }
};

struct SRedeemConstant {
  static constexpr const char* VERSION = "v1.0.0";
  static constexpr const char* AB_SERVER_KEY = "real_out";
  static constexpr const char* CASH_CONTENT_AB_KEY = "real_withdrawl";
  static constexpr const char* CASH_LIMIT_AB_KEY = "real_withdrawal_limit";
  static constexpr const char* PAY_APP_SORT_AB_KEY = "withdrawal_method_sort";
};

const char* ToString(SRedeemState state);
const char* ToString(SRedeemMode mode);
const char* ToString(SRedeemTaskCode code);
const char* ToString(ResultCode code);

}  // namespace SRedeem
