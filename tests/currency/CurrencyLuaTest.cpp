/*
 * Drives the currency classes from Lua and compares each result as text. The fixture registers the
 * currency API, clears the current currency and boots a script manager; each table row is then a
 * chunk run by Eval in that one manager. Rows therefore run in order and see what earlier rows
 * changed.
 */
#include <gtest/gtest.h>

#include "currency/Currency.h"
#include "currency/CurrencyLua.h"
#include "engine/lua/Lua.h"
#include "lua/LuaFixture.h"

namespace {

class CurrencyLuaTest : public test::LuaTest {
 protected:
  void SetUp() override {
    // Registered ahead of Boot(), since the scripts look the classes up under host.currency in the
    // manager it returns.
    engine::lua::Api::AddRegistrar("currency", &currency::RegisterCurrencyLua);
    LuaTest::SetUp();
    currency::Currency::ResetForTests();
    lm = Boot();
  }
  void TearDown() override {
    currency::Currency::ResetForTests();
    LuaTest::TearDown();
  }
  LuaManager* lm = nullptr;
};

// 'fr' picks the euro at a rate of 0.8 with 4 decimals, so 0.7 becomes 0.56 and 1234.5 becomes
// 987.6000. The row that sets Symbol changes the live currency and so has to come after the rows
// expecting "€"; the last two rows step through the test list, first to AU and then to BRL.
TEST_F(CurrencyLuaTest, ScriptsChooseConvertAndFormat) {
  lm->DoString("C = host.currency.Currency; C.GenCurrency('fr')", "gen");
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return C.GetCountryCode()", "fr"},
      {"return C.GetSymbol()", "€"},
      {"return C.GetCurrency().Abbr", "EUR"},
      {"return C.GetCurrency().KeepPointCount", "4"},
      {"return C.ToRateMoney(0.7)", "0.56"},
      {"return C.ToRateMoney(2)", "1.6"},
      {"return C.UnRateMoney(1.6)", "2.0"},
      {"return C.ToRateMoneyString(1234.5, false)", "987.6000"},
      {"return C.ToRateMoneySymbolString(3.125, true)", "€2.5"},
      {"return C.GetCurrency():ToSymbolString('7')", "€7"},
      {"return C.GetCurrency():MathCountry('DE')", "true"},
      {"return #C.GetPayApps()", "10"},
      {"return C.GetCurrency().PayApps[1].Name", "PromptPay"},
      {"return C.GetCurrency():ToString()",
       "Currency:> [欧元,Symbol:€,CountryCode:fr,ExchangeRate:0.8,KeepPointCount:4]"},
      {"local c = C.GetCurrency(); c.Symbol = 'EUR '; c:SetCountryCode(nil); return C.ToRateMoneySymbolString(1, true) "
       ".. c.CountryCode",
       "EUR 0.8fr"},
      {"C.SwitchCurrency(); return C.GetCountryCode()", "AU"},
      {"C.SwitchCurrency(); return C.GetCurrency().Abbr", "BRL"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(lm, c.code), c.expected) << c.code;
}

TEST_F(CurrencyLuaTest, ScriptsReachPayApps) {
  // Lists count from 1 here: SortH[3] and SortH[8] are the entries C++ reaches as [2] and [7],
  // both LinePay.
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return host.currency.PayApp.NameToPayApp('paypal') == nil", "true"},
      {"return host.currency.PayApp.NameToPayApp('PayPal'):ToString()", "PayPal,3"},
      {"return host.currency.PayApp.PIX.InputType == host.currency.PayApp.PIX_ACCOUNT", "true"},
      {"return host.currency.PayApp.DANA.logoUrl", "ui://SRedeem/logo_DANA"},
      {"return host.currency.PayApp.GetIconUrl('MoMo')", "ui://SRedeem/icon_MoMo"},
      {"return host.currency.PayApp.PayAppMap['QIWI'].Name", "QIWI"},
      {"return host.currency.PayAppSort.SortH[8].Name", "LinePay"},
      {"return host.currency.PayAppSort.SortH[3] == host.currency.PayApp.LinePay", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(lm, c.code), c.expected) << c.code;
}

}  // namespace
