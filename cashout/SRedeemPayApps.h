#pragma once
// Pay apps offered per cash-out page: the A/B ordering, the country list of pages with
// automatic-payout items, else the currency's default ordering. Cached per page until the next
// main-scene entry. Owned by the cash-out presenter.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cashout/SRedeemConfig.h"
#include "currency/PayAppSort.h"

namespace SRedeem {

class SRedeemPayApps {
 public:
  using PageHasAutoCashItem = std::function<bool(int pageId)>;

  // Country -> pay apps for automatic-payout pages; "0" is the fallback row.
  static const std::map<std::string, currency::PayAppList>& countryPayApps();
  // The row of a country code (ASCII case ignored), else the "0" row.
  static currency::PayAppList CountryPayApps(const std::string& countryCode);

  // Main-scene entry: replaces the A/B orderings with a fresh parse of the A/B value.
  void RefreshAbAppSorts();
  void SetAbAppSorts(std::map<int, currency::PayAppList> sorts) { _abAppSorts = std::move(sorts); }
  // End of main-scene entry: drops every cached page list.
  void ClearAppSorts() { _appSorts.clear(); }

  // The page's pay apps in display order; the same list object until ClearAppSorts().
  currency::PayAppList GetPayAppShowList(int pageId, bool autoCashOpen, const PageHasAutoCashItem& hasAutoCashItem);
  // Same, looking for an AutoCash item of the page in the shown item list.
  currency::PayAppList GetPayAppShowList(int pageId, bool autoCashOpen, const std::vector<SRedeemItemConfig>& items);

  const std::map<int, currency::PayAppList>& abAppSorts() const { return _abAppSorts; }
  const std::map<int, currency::PayAppList>& appSorts() const { return _appSorts; }

 private:
  std::map<int, currency::PayAppList> _abAppSorts;
  std::map<int, currency::PayAppList> _appSorts;
};

}  // namespace SRedeem
