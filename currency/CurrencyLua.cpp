#include "currency/CurrencyLua.h"

#include "currency/Currencies.h"
#include "currency/Currency.h"
#include "currency/PayApp.h"
#include "currency/PayAppSort.h"

namespace currency {

namespace {

template <class B>
void AddPayApps(B& b) {
#define REEL_PAY_APP(n) b.StaticProperty(#n, [] { return PayApp::n; });
    REEL_PAY_APP(DANA) REEL_PAY_APP(OVO) REEL_PAY_APP(GCASH) REEL_PAY_APP(PAYMAYA) REEL_PAY_APP(GRABPAY)
    REEL_PAY_APP(COINS) REEL_PAY_APP(Easypaisa) REEL_PAY_APP(Jazzcash) REEL_PAY_APP(YooMoney)
    REEL_PAY_APP(MobileCarriersBalance) REEL_PAY_APP(Messenger) REEL_PAY_APP(CashApp) REEL_PAY_APP(Tez)
    REEL_PAY_APP(PayPal) REEL_PAY_APP(Coinbase) REEL_PAY_APP(BancoInter) REEL_PAY_APP(Nubank) REEL_PAY_APP(LinePay)
    REEL_PAY_APP(Alipay) REEL_PAY_APP(Sberbank) REEL_PAY_APP(PromptPay) REEL_PAY_APP(TrueMoney) REEL_PAY_APP(AirPay)
    REEL_PAY_APP(Paysbuy) REEL_PAY_APP(gopay) REEL_PAY_APP(XLTunai) REEL_PAY_APP(smartfren) REEL_PAY_APP(Shopeepay)
    REEL_PAY_APP(AIfamart) REEL_PAY_APP(Kredivo) REEL_PAY_APP(MBBank) REEL_PAY_APP(MoMo) REEL_PAY_APP(ATMBCA)
    REEL_PAY_APP(BitCoins) REEL_PAY_APP(PAGBANK) REEL_PAY_APP(PagSeguro) REEL_PAY_APP(PIX) REEL_PAY_APP(Amazon)
    REEL_PAY_APP(BluePay) REEL_PAY_APP(Boleto) REEL_PAY_APP(DOKUWallet) REEL_PAY_APP(DragonPay) REEL_PAY_APP(iPay88)
    REEL_PAY_APP(Paytm) REEL_PAY_APP(RecargaPay) REEL_PAY_APP(WaliPay) REEL_PAY_APP(QIWI) REEL_PAY_APP(WebMoney)
    REEL_PAY_APP(PayPay) REEL_PAY_APP(RakutenPay)
#undef REEL_PAY_APP
}

template <class T>
void AddRow(engine::lua::Api& api, const std::string& name) {
    api.Class<T>("currency." + name).template Base<Currency>();
}

}  // namespace

void RegisterCurrencyLua(engine::lua::Api& api) {
    auto p = api.Class<PayApp>("currency.PayApp");
    p.StaticProperty("TEL", [] { return PayApp::TEL; })
        .StaticProperty("EMAIL", [] { return PayApp::EMAIL; })
        .StaticProperty("ACCOUNT", [] { return PayApp::ACCOUNT; })
        .StaticProperty("CARD_NUMBER", [] { return PayApp::CARD_NUMBER; })
        .StaticProperty("COINBASE_ACCOUNT", [] { return PayApp::COINBASE_ACCOUNT; })
        .StaticProperty("PIX_ACCOUNT", [] { return PayApp::PIX_ACCOUNT; })
        .Field("Name", &PayApp::Name)
        .Field("InputType", &PayApp::InputType)
        .Property("logoUrl", &PayApp::logoUrl)
        .Property("iconUrl", &PayApp::iconUrl)
        .Method("ToString", &PayApp::ToString)
        .StaticMethod("GetLogoUrl", &PayApp::GetLogoUrl, {"name"})
        .StaticMethod("GetIconUrl", &PayApp::GetIconUrl, {"name"})
        .StaticProperty("PayAppMap", [] { return PayApp::PayAppMap(); })
        .StaticMethod("NameToPayApp", &PayApp::NameToPayApp, {"name"});
    AddPayApps(p);

    api.Class<PayAppSort>("currency.PayAppSort")
        .StaticProperty("SortA", [] { return *PayAppSort::SortA; })
        .StaticProperty("SortB", [] { return *PayAppSort::SortB; })
        .StaticProperty("SortC", [] { return *PayAppSort::SortC; })
        .StaticProperty("SortD", [] { return *PayAppSort::SortD; })
        .StaticProperty("SortE", [] { return *PayAppSort::SortE; })
        .StaticProperty("SortF", [] { return *PayAppSort::SortF; })
        .StaticProperty("SortG", [] { return *PayAppSort::SortG; })
        .StaticProperty("SortH", [] { return *PayAppSort::SortH; })
        .StaticProperty("SortI", [] { return *PayAppSort::SortI; });

    api.Class<Currency>("currency.Currency")
        .Field("KeepPointCount", &Currency::KeepPointCount)
        .Field("Name", &Currency::Name)
        .Field("CountryCode", &Currency::CountryCode)
        .Field("Symbol", &Currency::Symbol)
        .Field("Abbr", &Currency::Abbr)
        .Field("ExchangeRate", &Currency::ExchangeRate)
        .Property("PayApps", [](const Currency& c) { return *c.PayApps; })
        .Method("MathCountry", &Currency::MathCountry, {"code"})
        .Method("ToSymbolString", &Currency::ToSymbolString, {"money"})
        .Method("SetCountryCode", &Currency::SetCountryCode, {"code"})
        .Method("ToString", &Currency::ToString)
        .StaticMethod("GetCurrency", &Currency::GetCurrency)
        .StaticMethod("GenCurrency", &Currency::GenCurrency, {"code"})
        .StaticMethod("GetSymbol", &Currency::GetSymbol)
        .StaticMethod("GetCountryCode", &Currency::GetCountryCode)
        .StaticMethod("GetPayApps", [] { return *Currency::GetPayApps(); })
        .StaticMethod("ToRateMoney", [](double money) { return Currency::ToRateMoney(money); }, {"money"})
        .StaticMethod("UnRateMoney", &Currency::UnRateMoney, {"money"})
        .StaticMethod("ToRateMoneyString", &Currency::ToRateMoneyString, {"money", "trim"})
        .StaticMethod("ToRateMoneySymbolString", &Currency::ToRateMoneySymbolString, {"money", "trim"})
        .StaticMethod("SwitchCurrency", &Currency::SwitchCurrency)
        .StaticMethod("InitTestModeBtn", &Currency::InitTestModeBtn);

    AddRow<CurrencyUSD>(api, "CurrencyUSD");
    AddRow<CurrencyAUD>(api, "CurrencyAUD");
    AddRow<CurrencyBRL>(api, "CurrencyBRL");
    AddRow<CurrencyCAD>(api, "CurrencyCAD");
    AddRow<CurrencyEUR>(api, "CurrencyEUR");
    AddRow<CurrencyGBP>(api, "CurrencyGBP");
    AddRow<CurrencyIDR>(api, "CurrencyIDR");
    AddRow<CurrencyINR>(api, "CurrencyINR");
    AddRow<CurrencyJPY>(api, "CurrencyJPY");
    AddRow<CurrencyMAX>(api, "CurrencyMAX");
    AddRow<CurrencyMYR>(api, "CurrencyMYR");
    AddRow<CurrencyPHP>(api, "CurrencyPHP");
    AddRow<CurrencyRUB>(api, "CurrencyRUB");
    AddRow<CurrencyTHB>(api, "CurrencyTHB");
    AddRow<CurrencyVND>(api, "CurrencyVND");
    api.Class<CurrencyDef>("currency.CurrencyDef").Base<CurrencyUSD>().Base<Currency>();
}

}  // namespace currency
