/*
 * Picks the payment apps a cash-out page offers and remembers the choice per page. A lookup tries
 * the page cache, then the A/B ordering, then the country table for pages with an automatic-payout
 * item, then the currency defaults, stopping at the first source that yields an entry. The result
 * is stored in _appSorts, so a new A/B parse shows up only after ClearAppSorts().
 */
#include "cashout/SRedeemPayApps.h"

#include "cashout/SRedeemCalc.h"
#include "currency/Currency.h"
#include "engine/base/Ascii.h"

namespace SRedeem {

namespace {

currency::PayAppList ListOf(std::initializer_list<currency::PayAppPtr> apps) {
  return std::make_shared<const currency::PayAppArray>(apps);
}

}  // namespace

const std::map<std::string, currency::PayAppList>& SRedeemPayApps::countryPayApps() {
  using currency::PayApp;
  static const std::map<std::string, currency::PayAppList> table = {
      {"0", ListOf({PayApp::DANA, PayApp::OVO})},
      {"ID", ListOf({PayApp::DANA, PayApp::OVO})},
      {"BR", ListOf({PayApp::PAGBANK})},
      {"US", ListOf({PayApp::PayPal})},
  };
  return table;
}

currency::PayAppList SRedeemPayApps::CountryPayApps(const std::string& countryCode) {
  const auto& table = countryPayApps();
  auto it = table.find(engine::AsciiToUpper(countryCode));
  // The second find is dereferenced unchecked, so the table must keep its "0" row. "br" is
  // upper-cased and gives PAGBANK; "FR" has no row and gets DANA, OVO.
  if (it == table.end()) it = table.find("0");
  return it->second;
}

void SRedeemPayApps::RefreshAbAppSorts() { _abAppSorts = SRedeemCalc::ParseAppSortAbContent(); }

currency::PayAppList SRedeemPayApps::GetPayAppShowList(int pageId, bool autoCashOpen,
                                                       const PageHasAutoCashItem& hasAutoCashItem) {
  // A cached page ignores the other two arguments, even if they have changed since.
  if (auto it = _appSorts.find(pageId); it != _appSorts.end()) return it->second;
  auto list = std::make_shared<currency::PayAppArray>();
  if (auto ab = _abAppSorts.find(pageId); ab != _abAppSorts.end() && ab->second && !ab->second->empty())
    list->insert(list->end(), ab->second->begin(), ab->second->end());
  // The callback is tested first because calling an empty std::function throws.
  if (list->empty() && autoCashOpen && hasAutoCashItem && hasAutoCashItem(pageId)) {
    auto country = CountryPayApps(currency::Currency::GetCountryCode());
    list->insert(list->end(), country->begin(), country->end());
  }
  if (list->empty()) {
    auto defaults = currency::Currency::GetPayApps();
    if (defaults) list->insert(list->end(), defaults->begin(), defaults->end());
  }
  currency::PayAppList result = list;
  // An empty result is cached too, so callers get a list object, not null.
  _appSorts[pageId] = result;
  return result;
}

currency::PayAppList SRedeemPayApps::GetPayAppShowList(int pageId, bool autoCashOpen,
                                                       const std::vector<SRedeemItemConfig>& items) {
  return GetPayAppShowList(pageId, autoCashOpen, [&items](int page) {
    for (const auto& item : items)
      if (item.mode == SRedeemMode::AutoCash && item.pageId == page) return true;
    return false;
  });
}

}  // namespace SRedeem
