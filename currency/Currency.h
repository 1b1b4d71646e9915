#pragma once
// The local currency the player sees: chosen once per installation from the player's country,
// converts dollar amounts at a fixed rate, cuts them to the kept decimals and formats them.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "currency/NumberFormat.h"
#include "currency/PayAppSort.h"

namespace currency {

class Currency {
 public:
  Currency(std::string name, std::string symbol, double exchangeRate, int16_t keepPointCount, PayAppList payApps,
           std::string abbr);
  virtual ~Currency() = default;

  int16_t KeepPointCount = 3;
  std::string Name;
  std::string CountryCode;
  std::string Symbol;
  std::string Abbr;
  double ExchangeRate = 1;
  PayAppList PayApps;  // never null

  // Whether this currency serves the country (ASCII, case ignored).
  virtual bool MathCountry(const std::string& code) const;

  std::string ToSymbolString(const std::string& money) const { return Symbol + money; }
  void SetCountryCode(const std::optional<std::string>& code);  // nullopt keeps the code
  std::string ToString() const;

  const std::string& trimPattern() const { return _trim; }
  int32_t trimInt() const { return _trimInt; }
  const NumberFormatInfo& numberFormatInfo() const { return _numberFormatInfo; }

  // The current currency, chosen on first use from the network country code.
  static std::shared_ptr<Currency> GetCurrency();
  // Chooses and installs the current currency; the first country stored sticks.
  static void GenCurrency(const std::optional<std::string>& code);

  static std::string GetSymbol();
  static std::string GetCountryCode();
  static PayAppList GetPayApps();

  static double ToRateMoney(double money);
  static float ToRateMoney(float money);
  static double ToRateMoney(int32_t money);
  static double UnRateMoney(double money);
  static std::string ToRateMoneyString(double money, bool trim);
  static std::string ToRateMoneySymbolString(double money, bool trim);

  // Test mode: cycles the stored country through _list.
  static void SwitchCurrency();
  static void InitTestModeBtn() {}

  static constexpr const char* kCountryCodePref = "_CurrencyCountryCode";

  static inline std::shared_ptr<Currency> _mCurrency;
  // Test-mode button and its label setter; nothing attaches them by default.
  static inline std::function<void()> _currencyTestBtn;
  static inline std::function<void(const std::string&)> _currencyTestBtnText;
  static inline int32_t _index = -1;
  static const std::vector<std::string> _list;

  // Drops the current currency and the switch cursor (tests).
  static void ResetForTests();

 protected:
  std::string _trim;
  int32_t _trimInt = 1000;
  NumberFormatInfo _numberFormatInfo;

  bool MatchesAny(const std::string& code, std::initializer_list<const char*> codes) const;
};

}  // namespace currency
