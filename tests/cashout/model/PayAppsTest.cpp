// Pay apps offered per page: A/B ordering, country lists and the currency's default.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "cashout/SRedeemCalc.h"
#include "cashout/SRedeemPayApps.h"

namespace {

using namespace SRedeem;
using currency::PayApp;

// A null list and an empty one both give no names, so comparing names does not tell them apart.
std::vector<std::string> Names(const currency::PayAppList& list) {
  std::vector<std::string> out;
  if (list)
    for (const auto& app : *list) out.push_back(app->Name);
  return out;
}

class PayAppsTest : public test::ModelTest {
 protected:
  // A normal item on page 1 and an automatic one on the given page. The country lists apply just
  // to the page with the automatic item, so the argument decides which page that is.
  std::vector<SRedeemItemConfig> ItemsWithAutoCashOnPage(int page) {
    SRedeemItemConfig normal;
    normal.id = 1;
    normal.pageId = 1;
    SRedeemItemConfig autoCash;
    autoCash.id = 10105;
    autoCash.mode = SRedeemMode::AutoCash;
    autoCash.pageId = page;
    return {normal, autoCash};
  }
};

// The text is a JSON array of pairs, each a page id and a comma-separated string of app names; 0
// stands for no ordering. A page id may also be a numeric string, but not a fraction. A malformed
// pair logs an error and ends the reading, while the pages before it are kept.
TEST_F(PayAppsTest, AbTextParse) {
  struct Case {
    std::string text;
    std::map<int, std::vector<std::string>> want;
    bool error;
  };
  const Case cases[] = {
      {"", {}, false},
      {"0", {}, false},
      {R"([[1,"PayPal,GCASH"],[2,"DANA"]])", {{1, {"PayPal", "GCASH"}}, {2, {"DANA"}}}, false},
      {R"([[1,"paypal,DANA"]])", {{1, {"DANA"}}}, false},                       // names are case-sensitive
      {R"([[1,"PayPal, DANA,,PayPal"]])", {{1, {"PayPal", "PayPal"}}}, false},  // no trimming, twice kept
      {R"([[1,"PayPal"],[1,"DANA"]])", {{1, {"DANA"}}}, false},                 // a later page replaces
      {R"([[1,"nothing"]])", {{1, {}}}, false},
      {R"([["3","OVO"]])", {{3, {"OVO"}}}, false},
      {R"([[1,"PayPal"],["x","DANA"],[3,"OVO"]])", {{1, {"PayPal"}}}, true},  // stops at the bad page id
      {R"([[1,"PayPal"],[2]])", {{1, {"PayPal"}}}, true},
      {R"([[1,"PayPal"],[2,null]])", {{1, {"PayPal"}}}, true},
      {R"([[1.5,"PayPal"]])", {}, true},
      {R"({"1":"PayPal"})", {}, true},
      {"not json", {}, true},
  };
  for (const auto& c : cases) {
    log.Clear();
    // Unknown names are not errors here since IsLog is off, so an error in the log points to the
    // structure of the text.
    auto got = SRedeemCalc::ParseAppSortAbText(c.text);
    std::map<int, std::vector<std::string>> names;
    for (const auto& [page, list] : got) names[page] = Names(list);
    EXPECT_EQ(names, c.want) << c.text;
    EXPECT_EQ(log.Count(engine::LogType::Error) > 0, c.error) << c.text;
  }
}

// An unknown name is dropped either way; IsLog decides only whether that is reported. TearDown
// switches it off again.
TEST_F(PayAppsTest, UnknownNamesAreLoggedOnlyWithLogging) {
  SRedeemCalc::ParseAppSortAbText(R"([[1,"paypal"]])");
  EXPECT_FALSE(log.Contains("withdrawal_method_sort Ab Convert failed:"));
  SUtil::IsLog = true;
  SRedeemCalc::ParseAppSortAbText(R"([[1,"paypal"]])");
  EXPECT_TRUE(log.Contains("withdrawal_method_sort Ab Convert failed:paypal", engine::LogType::Error));
  EXPECT_TRUE(log.Contains(R"(RedeemPresenter->withdrawal_method_sort:[[1,"paypal"]])"));
}

// The value is a string that itself holds JSON, so it is decoded twice: once as part of the SDK's
// values and once by the parser.
TEST_F(PayAppsTest, AbValueIsReadFromTheSdk) {
  SetAb({{"withdrawal_method_sort", R"([[1,"PayPal,GCASH"],[2,"DANA"]])"}});
  auto sorts = SRedeemCalc::ParseAppSortAbContent();
  ASSERT_EQ(sorts.size(), 2u);
  EXPECT_EQ(Names(sorts[1]), (std::vector<std::string>{"PayPal", "GCASH"}));
}

// Each page shows one step of the fallback: 1 and 2 have an A/B list, 3 has nothing, 4 has a list
// left empty by its unknown name, and 5 has the automatic item and takes the US country list.
TEST_F(PayAppsTest, PageListPrefersAbThenCountryThenCurrency) {
  UseCountry("US");
  // Taken after UseCountry, because the default ordering belongs to the current currency.
  const auto usDefault = Names(currency::Currency::GetPayApps());
  SetAb({{"withdrawal_method_sort", R"([[1,"PayPal,GCASH"],[2,"DANA"],[4,"unknown"]])"}});
  SRedeemPayApps apps;
  // The A/B value is read at this call, so it has to follow SetAb.
  apps.RefreshAbAppSorts();
  auto items = ItemsWithAutoCashOnPage(5);
  EXPECT_EQ(Names(apps.GetPayAppShowList(1, true, items)), (std::vector<std::string>{"PayPal", "GCASH"}));
  EXPECT_EQ(Names(apps.GetPayAppShowList(2, true, items)), (std::vector<std::string>{"DANA"}));
  EXPECT_EQ(Names(apps.GetPayAppShowList(3, true, items)), usDefault);  // no automatic item there
  EXPECT_EQ(Names(apps.GetPayAppShowList(4, true, items)), usDefault);  // all names unknown
  EXPECT_EQ(Names(apps.GetPayAppShowList(5, true, items)), (std::vector<std::string>{"PayPal"}));
}

// With payouts open, the automatic item's page takes its country's list, whatever the case of the
// code. BR and US have their own lists, while ID, MX and CL share DANA and OVO. When closed, the
// page shows the currency's default.
TEST_F(PayAppsTest, CountryListsForAutomaticPages) {
  struct Case {
    const char* country;
    bool open;
    std::vector<std::string> want;  // empty: the currency's default ordering
  };
  const Case cases[] = {
      {"br", true, {"PAGBANK"}},
      {"BR", true, {"PAGBANK"}},
      {"ID", true, {"DANA", "OVO"}},
      {"MX", true, {"DANA", "OVO"}},
      {"US", true, {"PayPal"}},
      {"BR", false, {}},
      {"ID", false, {}},
  };
  for (const auto& c : cases) {
    UseCountry(c.country);
    // A new object for each case, because lists are cached per page and page 2 would otherwise
    // keep the first country's list.
    SRedeemPayApps apps;
    apps.RefreshAbAppSorts();
    auto want = c.want.empty() ? Names(currency::Currency::GetPayApps()) : c.want;
    EXPECT_EQ(Names(apps.GetPayAppShowList(2, c.open, ItemsWithAutoCashOnPage(2))), want)
        << c.country << (c.open ? " open" : " closed");
  }
  EXPECT_EQ(Names(SRedeemPayApps::CountryPayApps("CL")), (std::vector<std::string>{"DANA", "OVO"}));
}

// The first list comes from the country rule, as the A/B value 0 leaves no orderings. The test
// then changes all three inputs at once and shows that neither they nor a refresh of the A/B value
// replaces a cached page.
TEST_F(PayAppsTest, CachedUntilCleared) {
  UseCountry("BR");
  SetAb({{"withdrawal_method_sort", "0"}});
  SRedeemPayApps apps;
  apps.RefreshAbAppSorts();
  EXPECT_TRUE(apps.abAppSorts().empty());
  auto items = ItemsWithAutoCashOnPage(2);
  auto first = apps.GetPayAppShowList(2, true, items);
  EXPECT_EQ(Names(first), (std::vector<std::string>{"PAGBANK"}));

  // A switch of currency, A/B value or payout state reaches the page only after the cache is emptied.
  UseCountry("US");
  SetAb({{"withdrawal_method_sort", R"([[2,"DANA"]])"}});
  apps.RefreshAbAppSorts();
  EXPECT_EQ(apps.GetPayAppShowList(2, false, items), first);  // the same list object
  // Emptying the cache lets the page be worked out again. The new A/B value now wins although
  // payouts are closed, since it is looked at before the country rule.
  apps.ClearAppSorts();
  auto second = apps.GetPayAppShowList(2, false, items);
  // Compares the list handles, not their contents: a rebuilt page gets a new list, and the old one
  // is not edited in place, so a holder of the earlier list still reads PAGBANK.
  EXPECT_NE(second, first);
  EXPECT_EQ(Names(second), (std::vector<std::string>{"DANA"}));
  EXPECT_EQ(Names(first), (std::vector<std::string>{"PAGBANK"}));  // lists handed out earlier stay as they were
}

}  // namespace
