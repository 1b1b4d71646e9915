/*
 * Translates cash-out codes into other forms: a cost type into the result for a short balance, and
 * enumerators into their names. Each function is a plain switch without state, and a value it does
 * not know gets a fallback instead of an error.
 */
#include "cashout/SRedeemDefine.h"

namespace SRedeem {

// Takes a plain int because configuration and records store the cost type that way, so values
// outside CostType can arrive and get the general NotEnough. A short Coin balance is reported as
// NotEnoughGold.
ResultCode NotEnoughCodeOf(int costType) {
  switch (costType) {
    case CostType::Cash: return ResultCode::NotEnoughCash;
    case CostType::Coin: return ResultCode::NotEnoughGold;
    case CostType::AmazonCard: return ResultCode::NotEnoughAmazonCard;
    case CostType::Chip: return ResultCode::NotEnoughChip;
    default: return ResultCode::NotEnough;
  }
}

// The returned names are string literals, so callers need not copy or free them. Leaving out a
// default case lets compilers warn when a new state has no name here.
const char* ToString(SRedeemState state) {
  switch (state) {
    case SRedeemState::Invalid: return "Invalid";
    case SRedeemState::Activating: return "Activating";
    case SRedeemState::ActivateFinish: return "ActivateFinish";
    case SRedeemState::Verifying: return "Verifying";
    case SRedeemState::VerifyFinish: return "VerifyFinish";
    case SRedeemState::Processing: return "Processing";
    case SRedeemState::ProcessFinish: return "ProcessFinish";
    case SRedeemState::Submitting: return "Submitting";
    case SRedeemState::Failure: return "Failure";
    case SRedeemState::Expire: return "Expire";
  }
  // Reached when an integer outside the enumeration was cast to a state, for example 12.
  return "";
}

// Modes start at 1, so a zero value has no name and gives an empty string.
const char* ToString(SRedeemMode mode) {
  switch (mode) {
    case SRedeemMode::Normal: return "Normal";
    case SRedeemMode::AutoCash: return "AutoCash";
    case SRedeemMode::LimitTime: return "LimitTime";
  }
  return "";
}

const char* ToString(SRedeemTaskCode code) {
  switch (code) {
    case SRedeemTaskCode::None: return "None";
    case SRedeemTaskCode::Ad: return "Ad";
    case SRedeemTaskCode::Login: return "Login";
    case SRedeemTaskCode::Game: return "Game";
    case SRedeemTaskCode::Count: return "Count";
  }
  return "";
}

// A new result code needs a case here as well, or its name comes out empty.
const char* ToString(ResultCode code) {
  switch (code) {
    case ResultCode::Ok: return "Ok";
    case ResultCode::Error: return "Error";
    case ResultCode::Invalid: return "Invalid";
    case ResultCode::NotEnoughGold: return "NotEnoughGold";
    case ResultCode::NotEnoughCash: return "NotEnoughCash";
    case ResultCode::NotEnoughAmazonCard: return "NotEnoughAmazonCard";
    case ResultCode::NetworkError: return "NetworkError";
    case ResultCode::NotEnough: return "NotEnough";
    case ResultCode::NotEnoughRedeemTask: return "NotEnoughRedeemTask";
    case ResultCode::NotEnoughPrefix: return "NotEnoughPrefix";
    case ResultCode::NotEnoughAd: return "NotEnoughAd";
    case ResultCode::NotEnoughDay: return "NotEnoughDay";
    case ResultCode::RedeemIsFailure: return "RedeemIsFailure";
    case ResultCode::RedeemRepeatLimit: return "RedeemRepeatLimit";
    case ResultCode::NotEnoughChip: return "NotEnoughChip";
  }
  return "";
}

}  // namespace SRedeem
