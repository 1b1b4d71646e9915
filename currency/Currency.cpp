/*
 * Picks the player's currency, converts dollar amounts into it and formats them. GetCurrency
 * builds the current one on first use through GenCurrency, which settles the country from
 * PlayerPrefs or the given code and takes the first matching row. The static conversion and text
 * methods go through GetCurrency, so they share _mCurrency and need no set-up call. SwitchCurrency
 * moves to another country by rewriting the stored code and running GenCurrency again.
 */
#include "currency/Currency.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "currency/Currencies.h"
#include "engine/base/Ascii.h"
#include "engine/base/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/Sdk.h"
#include "sdk/bridge/SdkTest.h"

namespace currency {

namespace {
constexpr int16_t kMaxKeptDecimals = 9;  // 10^9 is the largest power of ten in 32 bits
}

const std::vector<std::string> Currency::_list{"AU", "BR", "CA", "DE", "GB", "ID", "IN", "JP",
                                               "MX", "MY", "PH", "RU", "TH", "US", "VN"};

Currency::Currency(std::string name, std::string symbol, double exchangeRate, int16_t keepPointCount,
                   PayAppList payApps, std::string abbr)
    : KeepPointCount(keepPointCount),
      Name(std::move(name)),
      Symbol(std::move(symbol)),
      Abbr(std::move(abbr)),
      ExchangeRate(exchangeRate),
      PayApps(payApps ? std::move(payApps) : std::make_shared<const PayAppArray>()) {
  // Only the local copy is clamped: KeepPointCount keeps the argument as given, while the pattern,
  // _trimInt and the number format use the clamped value.
  int16_t kept = keepPointCount;
  if (kept < 0 || kept > kMaxKeptDecimals) {
    engine::Debug::LogError("Currency " + Abbr + ": kept decimals " + std::to_string(kept) + " out of range");
    kept = kept < 0 ? int16_t{0} : kMaxKeptDecimals;
  }
  // Three kept decimals give "0.###" and 1000; zero gives "0" and 1, with no bare point in the
  // pattern.
  _trim = kept > 0 ? "0." + std::string(static_cast<size_t>(kept), '#') : "0";
  _trimInt = static_cast<int32_t>(std::pow(10.0, kept));
  _numberFormatInfo.NumberDecimalDigits = kept;
}

bool Currency::MathCountry(const std::string&) const { return false; }

bool Currency::MatchesAny(const std::string& code, std::initializer_list<const char*> codes) const {
  for (const char* c : codes)
    if (engine::AsciiEqualsIgnoreCase(code, c)) return true;
  return false;
}

void Currency::SetCountryCode(const std::optional<std::string>& code) {
  if (code) CountryCode = *code;
}

std::string Currency::ToString() const {
  return "Currency:> [" + Name + ",Symbol:" + Symbol + ",CountryCode:" + CountryCode +
         ",ExchangeRate:" + ShortestDecimal(ExchangeRate) + ",KeepPointCount:" + std::to_string(KeepPointCount) + "]";
}

std::shared_ptr<Currency> Currency::GetCurrency() {
  if (!_mCurrency) GenCurrency(sdk::Sdk::GetNetCountryCode());
  return _mCurrency;
}

void Currency::GenCurrency(const std::optional<std::string>& code) {
  std::string country = engine::PlayerPrefs::GetString(kCountryCodePref, "");
  // A stored country wins over the argument. When nothing is stored, the argument or else "US" is
  // saved at once, so a network code learned later doesn't change the choice.
  if (country.empty()) {
    country = (code && !code->empty()) ? *code : "US";
    engine::PlayerPrefs::SetString(kCountryCodePref, country);
    engine::PlayerPrefs::Save();
  }
  std::shared_ptr<Currency> candidates[] = {
      std::make_shared<CurrencyUSD>(), std::make_shared<CurrencyAUD>(), std::make_shared<CurrencyBRL>(),
      std::make_shared<CurrencyCAD>(), std::make_shared<CurrencyEUR>(), std::make_shared<CurrencyGBP>(),
      std::make_shared<CurrencyIDR>(), std::make_shared<CurrencyINR>(), std::make_shared<CurrencyJPY>(),
      std::make_shared<CurrencyMAX>(), std::make_shared<CurrencyMYR>(), std::make_shared<CurrencyPHP>(),
      std::make_shared<CurrencyRUB>(), std::make_shared<CurrencyTHB>(), std::make_shared<CurrencyVND>()};
  std::shared_ptr<Currency> chosen;
  for (auto& c : candidates) {
    if (c->MathCountry(country)) {
      chosen = c;
      break;
    }
  }
  if (!chosen) chosen = std::make_shared<CurrencyDef>();
  _mCurrency = chosen;
  // The rows are built with an empty CountryCode, so it is filled in here; with the fallback it is
  // still the player's own, such as "NZ" beside dollar values.
  _mCurrency->SetCountryCode(country);
  if (sdk::bridge::SdkTest::IsNeedLog()) engine::Debug::Log(_mCurrency->ToString());
}

std::string Currency::GetSymbol() { return GetCurrency()->Symbol; }
std::string Currency::GetCountryCode() { return GetCurrency()->CountryCode; }
PayAppList Currency::GetPayApps() { return GetCurrency()->PayApps; }

double Currency::ToRateMoney(double money) {
  auto c = GetCurrency();
  int32_t decimals = c->_numberFormatInfo.NumberDecimalDigits;
  return FloorProduct(c->ExchangeRate, money, decimals);
}

// Widened through its decimal reading, so 0.7f counts as 0.7.
float Currency::ToRateMoney(float money) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, money);
  // A plain cast of 0.7f gives about 0.699999988, and at rate 6 that is 4.19999993, which cut to
  // three decimals is 4.199 and not 4.2. The cast value is used only if to_chars fails.
  double wide = static_cast<double>(money);
  if (res.ec == std::errc()) std::from_chars(buf, res.ptr, wide);
  return static_cast<float>(ToRateMoney(wide));
}

double Currency::ToRateMoney(int32_t money) { return ToRateMoney(static_cast<double>(money)); }

// Plain division with no cut, so an amount that ToRateMoney shortened doesn't come back exactly.
double Currency::UnRateMoney(double money) { return money / GetCurrency()->ExchangeRate; }

std::string Currency::ToRateMoneyString(double money, bool trim) {
  double v = ToRateMoney(money);
  auto c = GetCurrency();
  if (trim) return FormatNumberTrim(v, c->_numberFormatInfo.NumberDecimalDigits, engine::NumberCulture::Current());
  return FormatNumberN(v, c->_numberFormatInfo);
}

std::string Currency::ToRateMoneySymbolString(double money, bool trim) {
  return GetCurrency()->Symbol + ToRateMoneyString(money, trim);
}

void Currency::SwitchCurrency() {
  auto current = GetCurrency();
  // -1 means no switch yet, so the cycle starts at the current country's place in _list, or at 0
  // if it isn't there, as with "FR". From "US" the calls store "US", "VN" and then, past the end,
  // "AU".
  if (_index == -1) {
    _index = 0;
    for (size_t i = 0; i < _list.size(); ++i) {
      if (engine::AsciiEqualsIgnoreCase(_list[i], current->CountryCode)) {
        _index = static_cast<int32_t>(i);
        break;
      }
    }
  }
  if (_index < 0 || static_cast<size_t>(_index) >= _list.size()) _index = 0;
  std::string code = _list[static_cast<size_t>(_index)];
  ++_index;
  // The new code must be stored first: GenCurrency prefers the stored country to its argument and
  // would otherwise keep the old one.
  engine::PlayerPrefs::SetString(kCountryCodePref, code);
  engine::PlayerPrefs::Save();
  GenCurrency(code);
  if (_currencyTestBtnText) _currencyTestBtnText("货币=" + _mCurrency->CountryCode);
}

// The stored country stays in PlayerPrefs, so the next GetCurrency picks by it again.
void Currency::ResetForTests() {
  _mCurrency.reset();
  _currencyTestBtn = nullptr;
  _currencyTestBtnText = nullptr;
  _index = -1;
}

}  // namespace currency
