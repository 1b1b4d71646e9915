#pragma once
// The currency table: one class per served currency, plus the US-dollar fallback.
#include "currency/Currency.h"

namespace currency {

#define REEL_CURRENCY_ROW(Cls)                                \
  class Cls : public Currency {                               \
   public:                                                    \
    Cls();                                                    \
    bool MathCountry(const std::string& code) const override; \
  };

REEL_CURRENCY_ROW(CurrencyUSD)
REEL_CURRENCY_ROW(CurrencyAUD)
REEL_CURRENCY_ROW(CurrencyBRL)
REEL_CURRENCY_ROW(CurrencyCAD)
REEL_CURRENCY_ROW(CurrencyEUR)
REEL_CURRENCY_ROW(CurrencyGBP)
REEL_CURRENCY_ROW(CurrencyIDR)
REEL_CURRENCY_ROW(CurrencyINR)
REEL_CURRENCY_ROW(CurrencyJPY)
REEL_CURRENCY_ROW(CurrencyMAX)
REEL_CURRENCY_ROW(CurrencyMYR)
REEL_CURRENCY_ROW(CurrencyPHP)
REEL_CURRENCY_ROW(CurrencyRUB)
REEL_CURRENCY_ROW(CurrencyTHB)
REEL_CURRENCY_ROW(CurrencyVND)

#undef REEL_CURRENCY_ROW

// Fallback when no row serves the country: the US dollar's values, matches nothing.
class CurrencyDef : public CurrencyUSD {
 public:
  CurrencyDef() = default;
  bool MathCountry(const std::string& code) const override;
};

}  // namespace currency
