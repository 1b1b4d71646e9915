/*
 * Pins down which currency a country gets, how dollar amounts become local amounts and text, and
 * how the choice is stored. FirstRun empties the preferences, drops the current currency and
 * generates one for a country; the static Currency calls then work on that current object. The
 * country code is kept in the preferences and outlasts a reset of the object, while the trimmed
 * text also depends on the process-wide culture.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "CurrencyFixture.h"
#include "currency/Currencies.h"
#include "support/LogCapture.h"

namespace {

using currency::Currency;
using currency::PayAppList;
using currency::PayAppSort;

struct Row {
  const char* country;
  const std::type_info& type;
  const char* abbr;
  const char* name;
  const char* symbol;
  double rate;
  int keep;
  // A reference, so building this namespace-scope table does not copy a list that another source
  // file may not have initialised yet; the list is read when a test compares it.
  const PayAppList& sort;
  const char* grouped;  // 1234.5678 dollars, "N" form
  const char* trimmed;
};

// clang-format off
const Row kRows[] = {
    {"US", typeid(currency::CurrencyUSD), "USD", "美元", "$", 1, 3, PayAppSort::SortA, "1,234.567", "1234.567"},
    {"AU", typeid(currency::CurrencyAUD), "AUD", "澳元", "A$", 1.2, 4, PayAppSort::SortB, "1,481.4813", "1481.4813"},
    {"BR", typeid(currency::CurrencyBRL), "BRL", "巴西雷亚尔", "R$", 6, 3, PayAppSort::SortI, "7,407.406", "7407.406"},
    {"CA", typeid(currency::CurrencyCAD), "CAD", "加元", "C$", 1.2, 4, PayAppSort::SortA, "1,481.4813", "1481.4813"},
    {"DE", typeid(currency::CurrencyEUR), "EUR", "欧元", "€", 0.8, 4, PayAppSort::SortB, "987.6542", "987.6542"},
    {"GB", typeid(currency::CurrencyGBP), "GBP", "英镑", "£", 0.8, 4, PayAppSort::SortA, "987.6542", "987.6542"},
    {"ID", typeid(currency::CurrencyIDR), "IDR", "印尼卢比", "Rp", 14000, 0, PayAppSort::SortF, "17,283,949", "17283949"},
    {"IN", typeid(currency::CurrencyINR), "INR", "印度卢比", "Rs", 70, 2, PayAppSort::SortA, "86,419.74", "86419.74"},
    {"JP", typeid(currency::CurrencyJPY), "JPY", "日元", "¥", 105, 3, PayAppSort::SortH, "129,629.619", "129629.619"},
    {"MX", typeid(currency::CurrencyMAX), "MXN", "墨西哥元", "MX$", 20, 2, PayAppSort::SortD, "24,691.35", "24691.35"},
    {"MY", typeid(currency::CurrencyMYR), "MYR", "马来西亚林吉特", "RM", 4, 3, PayAppSort::SortB, "4,938.271", "4938.271"},
    {"PH", typeid(currency::CurrencyPHP), "PHP", "菲律宾比索", "₱", 50, 2, PayAppSort::SortG, "61,728.39", "61728.39"},
    {"RU", typeid(currency::CurrencyRUB), "RUB", "俄罗斯卢布", "RUB", 75, 3, PayAppSort::SortE, "92,592.585", "92592.585"},
    {"TH", typeid(currency::CurrencyTHB), "THB", "泰铢", "฿", 30, 2, PayAppSort::SortH, "37,037.03", "37037.03"},
    {"VN", typeid(currency::CurrencyVND), "VND", "越南盾", "₫", 23000, 0, PayAppSort::SortB, "28,395,059", "28395059"},
    {"CN", typeid(currency::CurrencyDef), "USD", "美元", "$", 1, 3, PayAppSort::SortA, "1,234.567", "1234.567"},
};
// clang-format on

class CurrencyModel : public test::CurrencyTest {};

TEST_F(CurrencyModel, EachCountryGetsItsRowAndFormats) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.country);
    auto c = FirstRun(r.country);
    // CurrencyDef carries the same abbreviation, name, symbol, rate, decimals and pay list as
    // CurrencyUSD, so the dynamic type is what tells the two classes apart.
    EXPECT_EQ(typeid(*c), r.type);
    EXPECT_EQ(c->Abbr, r.abbr);
    EXPECT_EQ(c->Name, r.name);
    EXPECT_EQ(c->Symbol, r.symbol);
    EXPECT_EQ(c->ExchangeRate, r.rate);
    EXPECT_EQ(c->KeepPointCount, r.keep);
    EXPECT_EQ(c->PayApps, r.sort);  // the shared array itself
    EXPECT_EQ(c->CountryCode, r.country);
    // The amount is cut, not rounded: 1234.5678 × 70 = 86419.746 gives 86,419.74 for IN, and ×
    // 14000 = 17283949.2 gives 17,283,949 for ID, which keeps no decimals.
    EXPECT_EQ(Currency::ToRateMoneyString(1234.5678, false), r.grouped);
    EXPECT_EQ(Currency::ToRateMoneyString(1234.5678, true), r.trimmed);
    EXPECT_EQ(Currency::ToRateMoneySymbolString(1234.5678, false), std::string(r.symbol) + r.grouped);
  }
}

TEST_F(CurrencyModel, EuroServesItsTwentyFiveCountriesInAnyCase) {
  for (const char* code : {"DE", "FR", "IT", "NL", "BE", "LU", "IE", "GR", "ES", "PT", "AT", "FI", "LT", "LV",
                           "EE", "SK", "SI", "MT", "CY", "SE", "PL", "HU", "RO", "BG", "HR", "fr", "hR"}) {
    EXPECT_EQ(FirstRun(code)->Abbr, "EUR") << code;
  }
  // Only a whole code matches: "E" is a mere prefix of "ES" and "EE", and an empty code matches
  // nothing.
  for (const char* code : {"CH", "DK", "USA", "", "E"}) EXPECT_FALSE(currency::CurrencyEUR().MathCountry(code)) << code;
  EXPECT_TRUE(currency::CurrencyUSD().MathCountry("us"));
  // CurrencyDef does not claim US although it holds dollar values; it is what a country such as CN
  // ends up with.
  EXPECT_FALSE(currency::CurrencyDef().MathCountry("US"));
}

TEST_F(CurrencyModel, FirstCountryStoredSticksToTheInstallation) {
  // A stored country wins over the one passed in: "fr" with "BR" stays the euro. With nothing
  // stored, a given code is stored in its own spelling, and a null or empty one becomes "US".
  struct Case {
    const char* stored;
    std::optional<std::string> code;
    const char* country;
    const char* abbr;
  } cases[] = {
      {"", std::nullopt, "US", "USD"}, {"", "", "US", "USD"},   {"", "fr", "fr", "EUR"},
      {"fr", "BR", "fr", "EUR"},       {"CN", "", "CN", "USD"}, {"jp", "US", "jp", "JPY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + "/" + c.code.value_or("null"));
    engine::PlayerPrefs::DeleteAll();
    if (*c.stored) engine::PlayerPrefs::SetString(Currency::kCountryCodePref, c.stored);
    // Drops the object in memory. The country stored just above has to survive this call for
    // GenCurrency to find it.
    Currency::ResetForTests();
    Currency::GenCurrency(c.code);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Currency::kCountryCodePref), c.country);
    EXPECT_EQ(Currency::GetCountryCode(), c.country);
    EXPECT_EQ(Currency::GetCurrency()->Abbr, c.abbr);
  }
}

TEST_F(CurrencyModel, FirstChoiceIsSavedAtOnce) {
  Currency::GenCurrency(std::string("br"));
  engine::PlayerPrefs::Close();  // reopened from the file on next use
  engine::PlayerPrefs::Open(dir / "prefs.db");
  EXPECT_EQ(engine::PlayerPrefs::GetString(Currency::kCountryCodePref), "br");
}

TEST_F(CurrencyModel, GetCurrencyAsksTheBridgeOnFirstUse) {
  auto c = Currency::GetCurrency();  // the desktop bridge answers "US"
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Abbr, "USD");
  EXPECT_EQ(Currency::GetCurrency(), c);
  EXPECT_EQ(engine::PlayerPrefs::GetString(Currency::kCountryCodePref), "US");
}

TEST_F(CurrencyModel, ToStringAndTestLog) {
  // Set here because the fixture's SetUp resets the SDK switches, and before FirstRun because that
  // is where the currency gets logged.
  sdk::bridge::SdkTest::NeedLog = true;
  test::LogCapture log;
  auto c = FirstRun("de");
  const std::string text = "Currency:> [欧元,Symbol:€,CountryCode:de,ExchangeRate:0.8,KeepPointCount:4]";
  EXPECT_EQ(c->ToString(), text);
  EXPECT_TRUE(log.Contains(text));
  sdk::bridge::SdkTest::NeedLog = false;
  // Without this the line captured from the first run would still be found.
  log.Clear();
  FirstRun("de");
  EXPECT_FALSE(log.Contains("Currency:>"));
}

TEST_F(CurrencyModel, InstanceHelpers) {
  auto c = FirstRun("PH");
  EXPECT_EQ(c->ToSymbolString("12"), "₱12");
  // Null leaves the code alone, while an empty string is a real value and replaces it.
  c->SetCountryCode(std::nullopt);
  EXPECT_EQ(c->CountryCode, "PH");
  c->SetCountryCode(std::string(""));
  EXPECT_EQ(c->CountryCode, "");
  // Both helpers follow KeepPointCount: 3 decimals give three # marks, 0 gives no decimal point,
  // and 4 give 10^4 = 10000.
  EXPECT_EQ(currency::CurrencyJPY().trimPattern(), "0.###");
  EXPECT_EQ(currency::CurrencyIDR().trimPattern(), "0");
  EXPECT_EQ(currency::CurrencyAUD().trimInt(), 10000);
  // A null list is replaced by an empty one, so PayApps still points to a list.
  Currency none("x", "x", 1, 2, nullptr, "XXX");
  ASSERT_TRUE(none.PayApps);
  EXPECT_TRUE(none.PayApps->empty());
}

// Dollars to local units, cut toward negative infinity on the amounts as they read.
TEST_F(CurrencyModel, ToRateMoneyCutsTheDecimalProduct) {
  // The exact decimal product is floored at the currency's last kept digit. For IN 0.29 × 70 =
  // 20.3 stays 20.30; for US -0.0001 drops to -0.001, the next thousandth below; for ID 0.00007 ×
  // 14000 = 0.98 gives 0 and -0.00001 × 14000 = -0.14 gives -1.
  struct Case {
    const char* country;
    double money;
    double expected;
    const char* grouped;
  } cases[] = {
      {"US", 0.1, 0.1, "0.100"},
      {"US", 1.001, 1.001, "1.001"},  // binary floor gives 1.000
      {"DE", 0.70, 0.56, "0.5600"},   // binary floor gives 0.5599
      {"DE", 1.23456, 0.9876, "0.9876"},
      {"IN", 0.29, 20.3, "20.30"},  // binary floor gives 20.29
      {"BR", 0.15, 0.9, "0.900"},   // binary floor gives 0.899
      {"US", 1234.5, 1234.5, "1,234.500"},
      {"US", 0.0009, 0, "0.000"},
      {"US", -0.0001, -0.001, "-0.001"},  // toward negative infinity
      {"US", -1.25, -1.25, "-1.250"},
      {"ID", 1, 14000, "14,000"},
      {"ID", 0.00007, 0, "0"},
      {"ID", -0.00001, -1, "-1"},
      {"VN", 1e9, 23e12, "23,000,000,000,000"},
      {"US", 0, 0, "0.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + std::to_string(c.money));
    FirstRun(c.country);
    EXPECT_EQ(Currency::ToRateMoney(c.money), c.expected);
    EXPECT_EQ(Currency::ToRateMoneyString(c.money, false), c.grouped);
  }
  FirstRun("DE");
  // 0.7f is really about 0.69999999; widened to double and multiplied by 0.8 it would be cut to
  // 0.5599, so the float has to be taken by its short decimal form.
  EXPECT_EQ(Currency::ToRateMoney(0.7f), 0.56f);  // the float as it reads
  FirstRun("ID");
  EXPECT_EQ(Currency::ToRateMoney(int32_t{3}), 42000.0);
  EXPECT_EQ(Currency::UnRateMoney(7000), 0.5);
  FirstRun("IN");
  // 0.1234 × 70 = 8.638 is cut to 8.63, and 8.63 / 70 is about 0.12329.
  EXPECT_NE(Currency::UnRateMoney(Currency::ToRateMoney(0.1234)), 0.1234);  // the cut is lost
}

TEST_F(CurrencyModel, TrimmedFormFollowsTheDeviceCulture) {
  // The trimmed form has no trailing zeros and no group separator and takes its decimal sign from
  // the culture: 1000.01 × 70 = 70000.7 reads "70000,7" in fr-FR. The cut still applies, so
  // -0.0004 shows as -0.001 and 0.0004 as plain 0.
  struct Case {
    const char* country;
    double money;
    const char* culture;
    const char* trimmed;
  } cases[] = {
      {"DE", 3.125, "en-US", "2.5"},      {"US", 3, "en-US", "3"},      {"US", 1234.5, "en-US", "1234.5"},
      {"DE", 3.125, "de-DE", "2,5"},      {"BR", 0.5, "pt-BR", "3"},    {"IN", 1000.01, "fr-FR", "70000,7"},
      {"US", -0.0004, "en-US", "-0.001"}, {"US", 0.0004, "de-DE", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.country) + " " + c.culture);
    FirstRun(c.country);
    // The culture changes after the currency exists, so formatting has to read it at the time of
    // the call.
    engine::NumberCulture::SetCurrent(engine::NumberCulture::ByName(c.culture));
    EXPECT_EQ(Currency::ToRateMoneyString(c.money, true), c.trimmed);
  }
  FirstRun("US");
  engine::NumberCulture::SetCurrent(engine::NumberCulture::ByName("de-DE"));
  EXPECT_EQ(Currency::ToRateMoneySymbolString(1234.5, false), "$1,234.500");  // "N" stays neutral
  EXPECT_EQ(Currency::ToRateMoneySymbolString(1234.5, true), "$1234,5");
}

TEST_F(CurrencyModel, SwitchCurrencyCyclesTheTestList) {
  std::string label;
  // The first switch lands on the current country's own entry, so US stays US; the next goes on to
  // VN, the last entry, and the third returns to AU, the first.
  FirstRun("US");
  Currency::_currencyTestBtnText = [&](const std::string& text) { label = text; };
  Currency::SwitchCurrency();
  EXPECT_EQ(Currency::GetCountryCode(), "US");
  EXPECT_EQ(label, "货币=US");
  Currency::SwitchCurrency();
  EXPECT_EQ(Currency::GetCountryCode(), "VN");
  EXPECT_EQ(Currency::GetCurrency()->Abbr, "VND");
  EXPECT_EQ(engine::PlayerPrefs::GetString(Currency::kCountryCodePref), "VN");
  Currency::SwitchCurrency();  // wraps
  EXPECT_EQ(Currency::GetCountryCode(), "AU");
  EXPECT_EQ(label, "货币=AU");

  FirstRun("cn");
  // -1 makes the next switch look up the current country instead of stepping on from the last
  // position.
  Currency::_index = -1;
  Currency::SwitchCurrency();  // not in the list: starts at the first entry
  EXPECT_EQ(Currency::GetCountryCode(), "AU");
  FirstRun("vn");
  Currency::_index = -1;
  Currency::SwitchCurrency();  // found ignoring case; the list's spelling is stored
  EXPECT_EQ(Currency::GetCountryCode(), "VN");
}

}  // namespace
