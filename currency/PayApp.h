#pragma once
// One payout method of the cash-out feature and the catalogue of all of them.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace currency {

class PayApp;
using PayAppPtr = std::shared_ptr<PayApp>;
using PayAppArray = std::vector<PayAppPtr>;

class PayApp {
 public:
  // Kinds of account the player types for a pay app.
  static constexpr int32_t TEL = 1;
  static constexpr int32_t EMAIL = 2;
  static constexpr int32_t ACCOUNT = 3;
  static constexpr int32_t CARD_NUMBER = 4;
  static constexpr int32_t COINBASE_ACCOUNT = 5;
  static constexpr int32_t PIX_ACCOUNT = 6;

  PayApp(std::string name, int32_t inputType);

  std::string Name;  // also the key in PayAppMap
  int32_t InputType = ACCOUNT;

  std::string logoUrl() const { return GetLogoUrl(Name); }
  std::string iconUrl() const { return GetIconUrl(Name); }
  std::string ToString() const;  // Name + "," + InputType

  static std::string GetLogoUrl(const std::string& name);  // "ui://SRedeem/logo_" + name
  static std::string GetIconUrl(const std::string& name);  // "ui://SRedeem/icon_" + name

  // Name -> entry, built on first use from the catalogue.
  static const std::unordered_map<std::string, PayAppPtr>& PayAppMap();
  // Exact (case-sensitive) name; null when unknown.
  static PayAppPtr NameToPayApp(const std::string& name);
  // The catalogue in declaration order.
  static const PayAppArray& All();

  // The catalogue, in declaration order.
  static const PayAppPtr DANA, OVO, GCASH, PAYMAYA, GRABPAY, COINS, Easypaisa, Jazzcash, YooMoney,
      MobileCarriersBalance, Messenger, CashApp, Tez, PayPal, Coinbase, BancoInter, Nubank, LinePay, Alipay, Sberbank,
      PromptPay, TrueMoney, AirPay, Paysbuy, gopay, XLTunai, smartfren, Shopeepay, AIfamart, Kredivo, MBBank, MoMo,
      ATMBCA, BitCoins, PAGBANK, PagSeguro, PIX, Amazon, BluePay, Boleto, DOKUWallet, DragonPay, iPay88, Paytm,
      RecargaPay, WaliPay, QIWI, WebMoney, PayPay, RakutenPay;
};

}  // namespace currency
