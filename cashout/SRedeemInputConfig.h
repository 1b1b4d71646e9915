#pragma once
// Account input rules of the payout form: telephone dial prefixes and the format check.
#include <string>

#include "cashout/SRedeemData.h"
#include "currency/PayApp.h"

namespace SRedeem {

class SRedeemInputConfig {
 public:
  SRedeemInputConfig();

  // The holder of the prefix table.
  static SRedeemInputConfig& instance();

  // Country code -> dial prefix, in insertion order.
  StringMap telPrefixNumbers;

  // The prefix under exactly that key, "" when none.
  static std::string GetPrefixNumber(const std::string& code);
  // The prefix of the current currency's country (upper-cased).
  static std::string currentPrefixNumber();

  // Whether the account text may be submitted for the pay app (false for a null app).
  static bool VerifyTextFormat(const std::string& str, const currency::PayApp* payApp);
  static bool VerifyTextFormat(const std::string& str, const currency::PayAppPtr& payApp) {
    return VerifyTextFormat(str, payApp.get());
  }
  // Whether the whole text is an e-mail address (Unicode word characters).
  static bool IsMailFormat(const std::string& str);

  static std::string GetDigitString(const std::string& str);
  static int GetDigitCount(const std::string& text);
  static bool IsFullDigitStr(const std::string& str);
  static bool IsValidTelChar(char c, const currency::PayApp* payApp);
  static bool IsValidTelChar(char c, const currency::PayAppPtr& payApp) { return IsValidTelChar(c, payApp.get()); }
  static bool IsValidCPF(const std::string& text);
};

}  // namespace SRedeem
