/*
 * Describes the currency code to the script API: the pay apps and their orderings, the Currency
 * base, then the table's classes. RegisterCurrencyLua does it in one pass, calling AddPayApps for
 * the catalogue's entries and AddRow for the classes that derive directly from Currency. Nothing
 * here holds state or computes amounts; scripts reach the same static members and current currency
 * as the C++ code. Member pointers are passed where the C++ form fits, and lambdas where a static
 * value, a pointer or an overload needs adapting.
 */
#include "currency/CurrencyLua.h"

#include "currency/Currencies.h"
#include "currency/Currency.h"
#include "currency/PayApp.h"
#include "currency/PayAppSort.h"

namespace currency {

namespace {

// B is deduced, so the builder's type need not be spelled out, and it comes by reference so that
// the entries join the class already being described.
template <class B>
void AddPayApps(B& b) {
// #n turns the argument into text, so the script name and the C++ member can't drift apart:
// REEL_PAY_APP(PIX) registers "PIX" and returns PayApp::PIX. A name that PayApp lacks fails to
// compile. The macro ends in its own semicolon, so the lines below have none.
#define REEL_PAY_APP(n) \
  b.StaticProperty(     \
      #n, [] { return PayApp::n; }, "The " #n " pay app of the catalogue.");
  // Case carries over as written, so scripts must use gopay and smartfren in lower case but
  // YooMoney in mixed case.
  REEL_PAY_APP(DANA)
  REEL_PAY_APP(OVO) REEL_PAY_APP(GCASH) REEL_PAY_APP(PAYMAYA) REEL_PAY_APP(GRABPAY) REEL_PAY_APP(COINS)
      REEL_PAY_APP(Easypaisa) REEL_PAY_APP(Jazzcash) REEL_PAY_APP(YooMoney) REEL_PAY_APP(MobileCarriersBalance)
          REEL_PAY_APP(Messenger) REEL_PAY_APP(CashApp) REEL_PAY_APP(Tez) REEL_PAY_APP(PayPal) REEL_PAY_APP(Coinbase)
              REEL_PAY_APP(BancoInter) REEL_PAY_APP(Nubank) REEL_PAY_APP(LinePay) REEL_PAY_APP(Alipay)
                  REEL_PAY_APP(Sberbank) REEL_PAY_APP(PromptPay) REEL_PAY_APP(TrueMoney) REEL_PAY_APP(AirPay)
                      REEL_PAY_APP(Paysbuy) REEL_PAY_APP(gopay) REEL_PAY_APP(XLTunai) REEL_PAY_APP(smartfren)
                          REEL_PAY_APP(Shopeepay) REEL_PAY_APP(AIfamart) REEL_PAY_APP(Kredivo) REEL_PAY_APP(MBBank)
                              REEL_PAY_APP(MoMo) REEL_PAY_APP(ATMBCA) REEL_PAY_APP(BitCoins) REEL_PAY_APP(PAGBANK)
                                  REEL_PAY_APP(PagSeguro) REEL_PAY_APP(PIX) REEL_PAY_APP(Amazon) REEL_PAY_APP(BluePay)
                                      REEL_PAY_APP(Boleto) REEL_PAY_APP(DOKUWallet) REEL_PAY_APP(DragonPay)
                                          REEL_PAY_APP(iPay88) REEL_PAY_APP(Paytm) REEL_PAY_APP(RecargaPay)
                                              REEL_PAY_APP(WaliPay) REEL_PAY_APP(QIWI) REEL_PAY_APP(WebMoney)
                                                  REEL_PAY_APP(PayPay) REEL_PAY_APP(RakutenPay)
#undef REEL_PAY_APP
}

// T appears in no parameter, so callers must name it; the script name comes separately as text,
// and the two have to be kept in step by hand.
template <class T>
void AddRow(engine::lua::Api& api, const std::string& name) {
  // The word template is needed because the builder's type depends on T; without it the "<" would
  // parse as less-than. No members are added: the rows share those registered for Currency, named
  // here as their base.
  api.Class<T>("currency." + name, ("A row of the currency table: " + name + ".").c_str()).template Base<Currency>();
}

}  // namespace

void RegisterCurrencyLua(engine::lua::Api& api) {
  // The builder is kept in p because AddPayApps adds to the same class after the chain below; the
  // other classes are done in one chain.
  auto p = api.Class<PayApp>("currency.PayApp",
                             "One payout method of the cash-out feature and the catalogue of all of them.");
  // Static values go through lambdas, while Field and Property take member pointers and so work on
  // one pay app. PayAppMap is a function in C++ but a property here, so scripts read it without a
  // call.
  p.StaticProperty(
       "TEL", [] { return PayApp::TEL; }, "The tel: kinds of account the player types for a pay app.")
      .StaticProperty(
          "EMAIL", [] { return PayApp::EMAIL; }, "Account kind: an e-mail address.")
      .StaticProperty(
          "ACCOUNT", [] { return PayApp::ACCOUNT; }, "Account kind: an account name.")
      .StaticProperty(
          "CARD_NUMBER", [] { return PayApp::CARD_NUMBER; }, "Account kind: a card number.")
      .StaticProperty(
          "COINBASE_ACCOUNT", [] { return PayApp::COINBASE_ACCOUNT; }, "Account kind: a Coinbase account.")
      .StaticProperty(
          "PIX_ACCOUNT", [] { return PayApp::PIX_ACCOUNT; }, "Account kind: a PIX key.")
      .Field("Name", &PayApp::Name, "The name: also the key in PayAppMap.")
      .Field("InputType", &PayApp::InputType, "The kind of account the player types.")
      .Property("logoUrl", &PayApp::logoUrl, "The pay app's logo.")
      .Property("iconUrl", &PayApp::iconUrl, "The pay app's icon.")
      .Method("ToString", &PayApp::ToString, "Converts to string: name + \",\" + InputType")
      .StaticMethod("GetLogoUrl", &PayApp::GetLogoUrl, "Returns the logo url: \"ui://SRedeem/logo_\" + name", {"name"})
      .StaticMethod("GetIconUrl", &PayApp::GetIconUrl, "Returns the icon url: \"ui://SRedeem/icon_\" + name", {"name"})
      .StaticProperty(
          "PayAppMap", [] { return PayApp::PayAppMap(); },
          "The pay app map: name -> entry, built on first use from the catalogue.")
      .StaticMethod("NameToPayApp", &PayApp::NameToPayApp, "Name to pay app: exact (case-sensitive) name.", {"name"});
  AddPayApps(p);

  // The orderings are held by pointer, and the star yields the array itself, so each pointer must
  // be set before its property is read. The lambdas return by value: a call hands over a copy, and
  // changing that array leaves the shared ordering as it was.
  api.Class<PayAppSort>("currency.PayAppSort", "The nine default orderings of the pay-app catalogue.")
      .StaticProperty(
          "SortA", [] { return *PayAppSort::SortA; }, "Default ordering A of the pay-app catalogue.")
      .StaticProperty(
          "SortB", [] { return *PayAppSort::SortB; }, "Default ordering B of the pay-app catalogue.")
      .StaticProperty(
          "SortC", [] { return *PayAppSort::SortC; }, "Default ordering C of the pay-app catalogue.")
      .StaticProperty(
          "SortD", [] { return *PayAppSort::SortD; }, "Default ordering D of the pay-app catalogue.")
      .StaticProperty(
          "SortE", [] { return *PayAppSort::SortE; }, "Default ordering E of the pay-app catalogue.")
      .StaticProperty(
          "SortF", [] { return *PayAppSort::SortF; }, "Default ordering F of the pay-app catalogue.")
      .StaticProperty(
          "SortG", [] { return *PayAppSort::SortG; }, "Default ordering G of the pay-app catalogue.")
      .StaticProperty(
          "SortH", [] { return *PayAppSort::SortH; }, "Default ordering H of the pay-app catalogue.")
      .StaticProperty(
          "SortI", [] { return *PayAppSort::SortI; }, "Default ordering I of the pay-app catalogue.");

  // ToRateMoney has double, float and int32_t overloads, so its bare address would be ambiguous;
  // the lambda settles on double. PayApps and GetPayApps return a copy of the array, relying on
  // the constructor to replace a null list with an empty one. MathCountry is bound through the
  // base but is virtual, so a CurrencyEUR object answers true for "FR". With the BRL row current,
  // ToRateMoney(2) gives 12 and UnRateMoney(12) gives 2.
  api.Class<Currency>("currency.Currency",
                      "The local currency the player sees: chosen once from the player's country, converting dollar "
                      "amounts at a fixed rate.")
      .Field("KeepPointCount", &Currency::KeepPointCount,
             "Number of decimals kept (0–4 in the table below); set to 3 before the constructor body runs, then to the "
             "constructor argument.")
      .Field("Name", &Currency::Name, "Display name of the currency (Chinese, e.g. \"美元\").")
      .Field("CountryCode", &Currency::CountryCode,
             "The country code this currency was chosen for; starts as the empty string.")
      .Field("Symbol", &Currency::Symbol, "Prefix shown before amounts, e.g. \"$\".")
      .Field("Abbr", &Currency::Abbr, "ISO 4217 code, e.g. \"USD\".")
      .Field("ExchangeRate", &Currency::ExchangeRate, "Local units per one US dollar.")
      .Property(
          "PayApps", [](const Currency& c) { return *c.PayApps; },
          "Default ordering of pay apps for this currency; never null (an empty array when none is given).")
      .Method("MathCountry", &Currency::MathCountry, "Whether this currency serves the country (ASCII, case ignored).",
              {"code"})
      .Method("ToSymbolString", &Currency::ToSymbolString, "The amount text with the currency symbol before it.",
              {"money"})
      .Method("SetCountryCode", &Currency::SetCountryCode, "Sets the country code: nullopt keeps the code.", {"code"})
      .Method("ToString", &Currency::ToString, "The currency as text, for logs.")
      .StaticMethod("GetCurrency", &Currency::GetCurrency,
                    "The current currency, chosen on first use from the network country code.")
      .StaticMethod("GenCurrency", &Currency::GenCurrency, "Chooses and installs the current currency.", {"code"})
      .StaticMethod("GetSymbol", &Currency::GetSymbol, "The current currency's symbol.")
      .StaticMethod("GetCountryCode", &Currency::GetCountryCode, "The country the current currency was chosen for.")
      .StaticMethod(
          "GetPayApps", [] { return *Currency::GetPayApps(); }, "The pay apps of the current currency.")
      .StaticMethod("ToRateMoney", [](double money) { return Currency::ToRateMoney(money); },
                    "A dollar amount in the current currency.", {"money"})
      .StaticMethod("UnRateMoney", &Currency::UnRateMoney, "An amount of the current currency in dollars.", {"money"})
      .StaticMethod("ToRateMoneyString", &Currency::ToRateMoneyString,
                    "A dollar amount in the current currency as text (trim: drop trailing zeros).", {"money", "trim"})
      .StaticMethod("ToRateMoneySymbolString", &Currency::ToRateMoneySymbolString,
                    "A dollar amount in the current currency as text with its symbol.", {"money", "trim"})
      .StaticMethod("SwitchCurrency", &Currency::SwitchCurrency,
                    "Switch currency: test mode: cycles the stored country through _list.")
      .StaticMethod("InitTestModeBtn", &Currency::InitTestModeBtn,
                    "Test mode: adds the button that switches the currency.");

  // A new currency needs a line here besides its class, its row and its place in GenCurrency's
  // candidates; without this line scripts lack the class, and without the candidate GenCurrency
  // can't choose it.
  AddRow<CurrencyUSD>(api, "CurrencyUSD");
  AddRow<CurrencyAUD>(api, "CurrencyAUD");
  AddRow<CurrencyBRL>(api, "CurrencyBRL");
  AddRow<CurrencyCAD>(api, "CurrencyCAD");
  AddRow<CurrencyEUR>(api, "CurrencyEUR");
  AddRow<CurrencyGBP>(api, "CurrencyGBP");
  AddRow<CurrencyIDR>(api, "CurrencyIDR");
  AddRow<CurrencyINR>(api, "CurrencyINR");
  AddRow<CurrencyJPY>(api, "CurrencyJPY");
  // The class name doesn't follow the row's Abbr, "MXN", so scripts can't build it from the
  // abbreviation.
  AddRow<CurrencyMAX>(api, "CurrencyMAX");
  AddRow<CurrencyMYR>(api, "CurrencyMYR");
  AddRow<CurrencyPHP>(api, "CurrencyPHP");
  AddRow<CurrencyRUB>(api, "CurrencyRUB");
  AddRow<CurrencyTHB>(api, "CurrencyTHB");
  AddRow<CurrencyVND>(api, "CurrencyVND");
  // Registered by hand because it derives from CurrencyUSD, while AddRow names only Currency as a
  // base. As the current currency it shows dollar values with the player's own country code.
  api.Class<CurrencyDef>("currency.CurrencyDef",
                         "Fallback when no row serves the country: the US dollar's values, matches nothing.")
      .Base<CurrencyUSD>()
      .Base<Currency>();
}

}  // namespace currency
