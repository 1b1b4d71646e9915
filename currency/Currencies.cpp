/*
 * Defines the currency table: each row gives a class its constructor values and the country codes
 * it answers to, which Currency::GenCurrency tries in turn. CurrencyDef takes its values from
 * CurrencyUSD and must override the match, or it would answer to "US" as well.
 */
#include "currency/Currencies.h"

namespace currency {

// Everything after abbr is a country code, so one row can serve several countries, as EUR does.
// sort is a bare name such as SortA, since the macro puts PayAppSort:: before it.
#define REEL_CURRENCY_ROW(Cls, name, symbol, rate, kept, sort, abbr, ...)    \
  Cls::Cls() : Currency(name, symbol, rate, kept, PayAppSort::sort, abbr) {} \
  bool Cls::MathCountry(const std::string& code) const { return MatchesAny(code, {__VA_ARGS__}); }

// The rate is local units per dollar: at 6 in the BRL row, 2 dollars make 12.
REEL_CURRENCY_ROW(CurrencyUSD, "美元", "$", 1, 3, SortA, "USD", "US")
REEL_CURRENCY_ROW(CurrencyAUD, "澳元", "A$", 1.2, 4, SortB, "AUD", "AU")
REEL_CURRENCY_ROW(CurrencyBRL, "巴西雷亚尔", "R$", 6, 3, SortI, "BRL", "BR")
REEL_CURRENCY_ROW(CurrencyCAD, "加元", "C$", 1.2, 4, SortA, "CAD", "CA")
REEL_CURRENCY_ROW(CurrencyEUR, "欧元", "€", 0.8, 4, SortB, "EUR", "DE", "FR", "IT", "NL", "BE", "LU", "IE", "GR", "ES",
                  "PT", "AT", "FI", "LT", "LV", "EE", "SK", "SI", "MT", "CY", "SE", "PL", "HU", "RO", "BG", "HR")
REEL_CURRENCY_ROW(CurrencyGBP, "英镑", "£", 0.8, 4, SortA, "GBP", "GB")
REEL_CURRENCY_ROW(CurrencyIDR, "印尼卢比", "Rp", 14000, 0, SortF, "IDR", "ID")
REEL_CURRENCY_ROW(CurrencyINR, "印度卢比", "Rs", 70, 2, SortA, "INR", "IN")
REEL_CURRENCY_ROW(CurrencyJPY, "日元", "¥", 105, 3, SortH, "JPY", "JP")
REEL_CURRENCY_ROW(CurrencyMAX, "墨西哥元", "MX$", 20, 2, SortD, "MXN", "MX")
REEL_CURRENCY_ROW(CurrencyMYR, "马来西亚林吉特", "RM", 4, 3, SortB, "MYR", "MY")
REEL_CURRENCY_ROW(CurrencyPHP, "菲律宾比索", "₱", 50, 2, SortG, "PHP", "PH")
REEL_CURRENCY_ROW(CurrencyRUB, "俄罗斯卢布", "RUB", 75, 3, SortE, "RUB", "RU")
REEL_CURRENCY_ROW(CurrencyTHB, "泰铢", "฿", 30, 2, SortH, "THB", "TH")
REEL_CURRENCY_ROW(CurrencyVND, "越南盾", "₫", 23000, 0, SortB, "VND", "VN")

#undef REEL_CURRENCY_ROW

bool CurrencyDef::MathCountry(const std::string&) const { return false; }

}  // namespace currency
