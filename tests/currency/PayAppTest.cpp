/*
 * Checks the catalogue of pay apps and the orderings built from it. Each app is one object, and
 * the name map, the orderings and the currencies' lists hand out that same object; the tests
 * therefore compare pointers for identity and turn lists into comma-joined names to check their
 * order.
 */
#include <gtest/gtest.h>

#include <set>

#include "currency/Currencies.h"
#include "currency/PayApp.h"
#include "currency/PayAppSort.h"

namespace {

using currency::PayApp;
using currency::PayAppSort;

// A null entry is printed as "<null>" instead of being dereferenced, so a broken ordering shows up
// as a readable mismatch.
std::string Names(const currency::PayAppArray& apps) {
  std::string out;
  for (const auto& a : apps) out += (out.empty() ? "" : ",") + (a ? a->Name : std::string("<null>"));
  return out;
}

TEST(PayApp, CatalogueOrderAndInputTypes) {
  EXPECT_EQ(Names(PayApp::All()),
            "DANA,OVO,GCASH,PAYMAYA,GRABPAY,COINS,Easypaisa,Jazzcash,YooMoney,MobileCarriersBalance,Messenger,"
            "CashApp,Tez,PayPal,Coinbase,BancoInter,Nubank,LinePay,Alipay,Sberbank,PromptPay,TrueMoney,AirPay,"
            "Paysbuy,gopay,XLTunai,smartfren,Shopeepay,AIfamart,Kredivo,MBBank,MoMo,ATMBCA,BitCoins,PAGBANK,"
            "PagSeguro,PIX,Amazon,BluePay,Boleto,DOKUWallet,DragonPay,iPay88,Paytm,RecargaPay,WaliPay,QIWI,"
            "WebMoney,PayPay,RakutenPay");
  const auto& all = PayApp::All();
  for (size_t i = 0; i < all.size(); ++i) {
    // The input type goes by position: the first ten entries, DANA to MobileCarriersBalance, are
    // TEL and the rest ACCOUNT, apart from the two names overridden below. Inserting an app near
    // the front shifts this boundary.
    int expected = i < 10 ? PayApp::TEL : PayApp::ACCOUNT;
    if (all[i]->Name == "PAGBANK") expected = PayApp::EMAIL;
    if (all[i]->Name == "PIX") expected = PayApp::PIX_ACCOUNT;
    EXPECT_EQ(all[i]->InputType, expected) << all[i]->Name;
  }
  EXPECT_EQ(PayApp::PayPal->ToString(), "PayPal,3");
  EXPECT_EQ(PayApp::PayPal->logoUrl(), "ui://SRedeem/logo_PayPal");
  EXPECT_EQ(PayApp::PayPal->iconUrl(), "ui://SRedeem/icon_PayPal");
  EXPECT_EQ(PayApp::GetIconUrl("x"), "ui://SRedeem/icon_x");
  EXPECT_EQ(PayApp::GetLogoUrl("x"), "ui://SRedeem/logo_x");
}

TEST(PayApp, MapLooksUpExactNames) {
  // The catalogue lists 50 names, so a map of 50 means that no two entries share one.
  EXPECT_EQ(PayApp::PayAppMap().size(), 50u);
  EXPECT_EQ(PayApp::NameToPayApp("PayPal"), PayApp::PayPal);
  EXPECT_EQ(PayApp::NameToPayApp("iPay88"), PayApp::iPay88);
  // Lookup is case-sensitive and gives null for an unknown name, so callers have to check the
  // result.
  for (const char* unknown : {"paypal", "PAYPAL", "", "Venmo"})
    EXPECT_EQ(PayApp::NameToPayApp(unknown), nullptr) << unknown;
}

TEST(PayAppSort, OrderingsAreSharedAndComplete) {
  struct Case {
    const currency::PayAppList& list;
    const char* names;
  } cases[] = {
      {PayAppSort::SortA, "PayPal,CashApp,Paytm,Tez,Coinbase,BancoInter,Nubank,LinePay,Alipay,Sberbank"},
      {PayAppSort::SortB, "PromptPay,PayPal,TrueMoney,LinePay,AirPay,MBBank,Alipay,Paysbuy,MoMo,Messenger"},
      {PayAppSort::SortC, "PayPal,gopay,OVO,ATMBCA,XLTunai,smartfren,Shopeepay,AIfamart,TrueMoney,Kredivo"},
      {PayAppSort::SortD, "Nubank,Messenger,BancoInter,PayPal,LinePay,Coinbase,Alipay,Sberbank,Tez,CashApp"},
      {PayAppSort::SortE, "Sberbank,YooMoney,QIWI,WebMoney,PayPal,Messenger,Alipay,BancoInter,Coinbase,LinePay"},
      {PayAppSort::SortF, "OVO,DANA,Shopeepay,PayPal,gopay,DOKUWallet,WaliPay,iPay88,smartfren,Alipay"},
      {PayAppSort::SortG, "GRABPAY,GCASH,PayPal,Alipay,PAYMAYA,DragonPay,ATMBCA,XLTunai,smartfren,Shopeepay"},
      {PayAppSort::SortH, "PayPal,PayPay,LinePay,RakutenPay,Alipay,TrueMoney,Paysbuy,LinePay,BluePay,ATMBCA"},
      {PayAppSort::SortI, "Nubank,PIX,Boleto,PagSeguro,RecargaPay,PayPal,LinePay,Alipay,Coinbase,Tez"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.list);
    EXPECT_EQ(Names(*c.list), c.names);
    for (const auto& app : *c.list) EXPECT_EQ(PayApp::NameToPayApp(app->Name), app);  // catalogue entries
  }
  // An ordering may repeat an app: LinePay stands third and eighth in SortH, as the same object.
  EXPECT_EQ((*PayAppSort::SortH)[2], (*PayAppSort::SortH)[7]);
  // Two currencies with the same ordering share one list instead of holding equal copies.
  EXPECT_EQ(currency::CurrencyUSD().PayApps, currency::CurrencyCAD().PayApps);
  EXPECT_EQ(currency::CurrencyDef().PayApps, PayAppSort::SortA);
}

}  // namespace
