/*
 * Creates one shared object per pay app at program start, then the default orderings, which point
 * at those same objects. Static members in one source file are initialized from top to bottom, so
 * the catalogue has to stand above the lists. The full array and the name map are instead built on
 * their first call, the map from the array. Because each route hands out the same pointers,
 * changing a field of an entry shows everywhere.
 */
#include "currency/PayApp.h"
#include "currency/PayAppSort.h"

namespace currency {

PayApp::PayApp(std::string name, int32_t inputType) : Name(std::move(name)), InputType(inputType) {}

// PIX gives "PIX,6" and DANA gives "DANA,1".
std::string PayApp::ToString() const { return Name + "," + std::to_string(InputType); }

std::string PayApp::GetLogoUrl(const std::string& name) { return "ui://SRedeem/logo_" + name; }
std::string PayApp::GetIconUrl(const std::string& name) { return "ui://SRedeem/icon_" + name; }

// #n turns the identifier itself into Name, case included, so renaming an entry also changes its
// map key, its image URLs and its ToString text. The bare TEL or ACCOUNT resolves because a static
// member's initializer is looked up in class scope.
#define REEL_PAY_APP(n, type) const PayAppPtr PayApp::n = std::make_shared<PayApp>(#n, type);
// A new entry needs three edits: the declaration in the class, a line here and a place in All().
// Without the last, NameToPayApp cannot find it.
REEL_PAY_APP(DANA, TEL)
REEL_PAY_APP(OVO, TEL)
REEL_PAY_APP(GCASH, TEL)
REEL_PAY_APP(PAYMAYA, TEL)
REEL_PAY_APP(GRABPAY, TEL)
REEL_PAY_APP(COINS, TEL)
REEL_PAY_APP(Easypaisa, TEL)
REEL_PAY_APP(Jazzcash, TEL)
REEL_PAY_APP(YooMoney, TEL)
REEL_PAY_APP(MobileCarriersBalance, TEL)
REEL_PAY_APP(Messenger, ACCOUNT)
REEL_PAY_APP(CashApp, ACCOUNT)
REEL_PAY_APP(Tez, ACCOUNT)
REEL_PAY_APP(PayPal, ACCOUNT)
REEL_PAY_APP(Coinbase, ACCOUNT)
REEL_PAY_APP(BancoInter, ACCOUNT)
REEL_PAY_APP(Nubank, ACCOUNT)
REEL_PAY_APP(LinePay, ACCOUNT)
REEL_PAY_APP(Alipay, ACCOUNT)
REEL_PAY_APP(Sberbank, ACCOUNT)
REEL_PAY_APP(PromptPay, ACCOUNT)
REEL_PAY_APP(TrueMoney, ACCOUNT)
REEL_PAY_APP(AirPay, ACCOUNT)
REEL_PAY_APP(Paysbuy, ACCOUNT)
REEL_PAY_APP(gopay, ACCOUNT)
REEL_PAY_APP(XLTunai, ACCOUNT)
REEL_PAY_APP(smartfren, ACCOUNT)
REEL_PAY_APP(Shopeepay, ACCOUNT)
REEL_PAY_APP(AIfamart, ACCOUNT)
REEL_PAY_APP(Kredivo, ACCOUNT)
REEL_PAY_APP(MBBank, ACCOUNT)
REEL_PAY_APP(MoMo, ACCOUNT)
REEL_PAY_APP(ATMBCA, ACCOUNT)
REEL_PAY_APP(BitCoins, ACCOUNT)
REEL_PAY_APP(PAGBANK, EMAIL)
REEL_PAY_APP(PagSeguro, ACCOUNT)
REEL_PAY_APP(PIX, PIX_ACCOUNT)
REEL_PAY_APP(Amazon, ACCOUNT)
REEL_PAY_APP(BluePay, ACCOUNT)
REEL_PAY_APP(Boleto, ACCOUNT)
REEL_PAY_APP(DOKUWallet, ACCOUNT)
REEL_PAY_APP(DragonPay, ACCOUNT)
REEL_PAY_APP(iPay88, ACCOUNT)
REEL_PAY_APP(Paytm, ACCOUNT)
REEL_PAY_APP(RecargaPay, ACCOUNT)
REEL_PAY_APP(WaliPay, ACCOUNT)
REEL_PAY_APP(QIWI, ACCOUNT)
REEL_PAY_APP(WebMoney, ACCOUNT)
REEL_PAY_APP(PayPay, ACCOUNT)
REEL_PAY_APP(RakutenPay, ACCOUNT)
#undef REEL_PAY_APP

// The default orderings live here, after the catalogue, so they are initialized after it.
namespace {
using P = PayApp;
// The braces copy pointers, not apps. The array is const, so holders can share one list but cannot
// reorder it for each other.
PayAppList MakeList(PayAppArray apps) { return std::make_shared<const PayAppArray>(std::move(apps)); }
}  // namespace

// The pointers are copied once, here. One read before its own initialization would stay null in
// the list for good, which could happen if the lists moved to another source file, as the order
// between files is not fixed.
const PayAppList PayAppSort::SortA = MakeList({P::PayPal, P::CashApp, P::Paytm, P::Tez, P::Coinbase, P::BancoInter,
                                               P::Nubank, P::LinePay, P::Alipay, P::Sberbank});
const PayAppList PayAppSort::SortB = MakeList({P::PromptPay, P::PayPal, P::TrueMoney, P::LinePay, P::AirPay, P::MBBank,
                                               P::Alipay, P::Paysbuy, P::MoMo, P::Messenger});
const PayAppList PayAppSort::SortC = MakeList({P::PayPal, P::gopay, P::OVO, P::ATMBCA, P::XLTunai, P::smartfren,
                                               P::Shopeepay, P::AIfamart, P::TrueMoney, P::Kredivo});
// The apps of SortA in another order, with Messenger in place of Paytm. Each list is its own
// selection, so an app added to the catalogue enters none of them by itself.
const PayAppList PayAppSort::SortD = MakeList({P::Nubank, P::Messenger, P::BancoInter, P::PayPal, P::LinePay,
                                               P::Coinbase, P::Alipay, P::Sberbank, P::Tez, P::CashApp});
const PayAppList PayAppSort::SortE = MakeList({P::Sberbank, P::YooMoney, P::QIWI, P::WebMoney, P::PayPal, P::Messenger,
                                               P::Alipay, P::BancoInter, P::Coinbase, P::LinePay});
const PayAppList PayAppSort::SortF = MakeList({P::OVO, P::DANA, P::Shopeepay, P::PayPal, P::gopay, P::DOKUWallet,
                                               P::WaliPay, P::iPay88, P::smartfren, P::Alipay});
const PayAppList PayAppSort::SortG = MakeList({P::GRABPAY, P::GCASH, P::PayPal, P::Alipay, P::PAYMAYA, P::DragonPay,
                                               P::ATMBCA, P::XLTunai, P::smartfren, P::Shopeepay});
const PayAppList PayAppSort::SortH = MakeList({P::PayPal, P::PayPay, P::LinePay, P::RakutenPay, P::Alipay, P::TrueMoney,
                                               P::Paysbuy, P::LinePay, P::BluePay, P::ATMBCA});
const PayAppList PayAppSort::SortI = MakeList(
    {P::Nubank, P::PIX, P::Boleto, P::PagSeguro, P::RecargaPay, P::PayPal, P::LinePay, P::Alipay, P::Coinbase, P::Tez});

// The first call copies the pointers for the rest of the run, so it must come after this file's
// statics are initialized; an earlier one would keep nulls, and PayAppMap would then dereference
// them.
const PayAppArray& PayApp::All() {
  static const PayAppArray all{DANA,       OVO,       GCASH,     PAYMAYA,  GRABPAY,
                               COINS,      Easypaisa, Jazzcash,  YooMoney, MobileCarriersBalance,
                               Messenger,  CashApp,   Tez,       PayPal,   Coinbase,
                               BancoInter, Nubank,    LinePay,   Alipay,   Sberbank,
                               PromptPay,  TrueMoney, AirPay,    Paysbuy,  gopay,
                               XLTunai,    smartfren, Shopeepay, AIfamart, Kredivo,
                               MBBank,     MoMo,      ATMBCA,    BitCoins, PAGBANK,
                               PagSeguro,  PIX,       Amazon,    BluePay,  Boleto,
                               DOKUWallet, DragonPay, iPay88,    Paytm,    RecargaPay,
                               WaliPay,    QIWI,      WebMoney,  PayPay,   RakutenPay};
  return all;
}

const std::unordered_map<std::string, PayAppPtr>& PayApp::PayAppMap() {
  // Built once, on the first call; the language makes concurrent first calls wait for it.
  static const std::unordered_map<std::string, PayAppPtr> map = [] {
    std::unordered_map<std::string, PayAppPtr> m;
    m.reserve(64);
    // The key is a copy of Name taken now, so a later change to Name does not move the entry. With
    // two equal names the later one in All() would win.
    for (const auto& app : All()) m[app->Name] = app;
    return m;
  }();
  return map;
}

// A hit returns the catalogue's own object, so the result can be compared by pointer with
// PayApp::PayPal and the rest. "paypal" misses, as the key is "PayPal".
PayAppPtr PayApp::NameToPayApp(const std::string& name) {
  const auto& map = PayAppMap();
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace currency
