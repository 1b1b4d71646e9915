// Automatic payout configuration: the two A/B values parsed once and cached, items per country
// and currency, their cash-out items, and the PIX account kinds.
#include <gtest/gtest.h>

#include "PayoutFixture.h"
#include "support/LogCapture.h"

namespace {

using SRedeem::SAutoCashManager;

// Feeds the two A/B values, payout items and their conditions, to the automatic payout manager and
// checks which cash-out items come out. SetAb and Country prepare what the manager reads, so a
// test calls them before Start when Start is meant to see them. Once parsed, the values are cached
// with a version number, and the later tests show when that happens and when a newer value still
// counts. The PIX account kinds are checked through static calls that need no presenter.
const char* kItems = R"([{"activity_id":101,"amount":10,"country":"BR","currency_code":"BRL"},)"
                     R"({"activity_id":102,"amount":5,"country":"US","currency_code":"USD"},)"
                     R"({"activity_id":103,"amount":0,"country":"BR","currency_code":"BRL"},)"
                     R"({"activity_id":104,"amount":3,"country":"br","currency_code":"BRL"},)"
                     R"({"activity_id":105,"amount":20,"country":"BR","currency_code":"BRL"}])";
// The second entry leaves out task_list and need_chip, so it also covers the defaults for missing
// members.
const char* kLimits =
    R"([{"activity_id":101,"prefix_activity_id":0,"task_list":[[1,3]],"need_coin":0,"need_chip":5000,"page_id":3},)"
    R"({"activity_id":105,"prefix_activity_id":101,"need_coin":100000,"page_id":0}])";

class AutoCashConfigTest : public test::PayoutTest {
 protected:
  void SetAb(const std::string& items, const std::string& limits) {
    nlohmann::json table = nlohmann::json::object();
    // An empty argument leaves the key out altogether, which stands for an absent value and not
    // for an empty one.
    if (!items.empty()) table["real_withdrawl"] = items;
    if (!limits.empty()) table["real_withdrawal_limit"] = limits;
    sdk::bridge::DefaultProxy::SetTestJson(table);
  }
  // A player in this country (the first country stored sticks to the installation).
  void Country(const std::string& code) {
    // Stored first and reset second, so the next lookup of the country finds the new code instead
    // of one already determined.
    engine::PlayerPrefs::SetString("_CurrencyCountryCode", code);
    currency::Currency::ResetForTests();
  }
  // The ordinary item list is empty, so the cash-out items in these tests come from the A/B
  // values.
  nlohmann::json Config() { return {{"itemList", nlohmann::json::array()}, {"needCoinType", 2}}; }
  std::vector<int> RedeemIds() {
    std::vector<int> ids;
    for (const auto& e : autoCash().itemList()) ids.push_back(e.redeemId);
    return ids;
  }
};

TEST_F(AutoCashConfigTest, ItemsForTheCountryAndCurrencyBecomeCashOutItems) {
  Country("BR");
  SetAb(kItems, kLimits);
  auto& p = Start(Config());
  // 102 is for another country, 103 has amount 0 and 104 spells the country in lower case. That
  // leaves 101 and 105, whose redeem ids are 10000 plus the activity id.
  EXPECT_EQ(RedeemIds(), (std::vector<int>{10101, 10105})) << "exact country and code, amount above 0";
  EXPECT_TRUE(autoCash().isOpen());
  EXPECT_EQ(autoCash().closeReason(), "无");

  // Amounts in BRL are divided by 6 to get the cash value. Item 101 needs chips, so it has cost
  // type 4 and target 5000; item 105 needs coins, so it has type 2 and target 100000. Page 0
  // becomes page 1, and a prefix of 101 becomes redeem id 10101 while 0 stays 0.
  struct Case {
    int redeemId;
    double cashValue;
    int costType;
    double target;
    int pageId, prefixId;
    size_t tasks;
  } cases[] = {
      {10101, 10.0 / 6, 4, 5000, 3, 0, 1},
      {10105, 20.0 / 6, 2, 100000, 1, 10101, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redeemId);
    const auto* item = p.GetItemConfig(c.redeemId);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mode, SRedeem::SRedeemMode::AutoCash);
    EXPECT_EQ(item->activityId, c.redeemId - 10000);
    EXPECT_DOUBLE_EQ(item->cashValue, c.cashValue);
    EXPECT_EQ(item->costType, c.costType);
    EXPECT_DOUBLE_EQ(item->target, c.target);
    EXPECT_EQ(item->pageId, c.pageId);
    EXPECT_EQ(item->prefixId, c.prefixId);
    EXPECT_EQ(item->taskList.size(), c.tasks);
    EXPECT_EQ(item->verifyDay, 0);
    EXPECT_EQ(item->queueId, 0);
    EXPECT_EQ(item->repeat, 0);
  }
  // This text shows the values as configured, so the second item has prefix 101 and page 0 here,
  // not the converted 10101 and 1 checked above.
  EXPECT_EQ(autoCash().finalItemListStr(),
            "\n[[redeemId=10101,acid=101,prefixId=0,task_list=[[1,3]],needCoin=0,pageId=3]\n"
            "[redeemId=10105,acid=105,prefixId=101,task_list=[],needCoin=100000,pageId=0]]");
}

TEST_F(AutoCashConfigTest, WithoutConditionsAnItemCostsItsDollarAmount) {
  // No country is set, and the US item is the one that remains.
  SetAb(kItems, "");
  Start(Config());
  ASSERT_EQ(RedeemIds(), (std::vector<int>{10102}));
  // Without a conditions entry the cost type is 1 and the target equals the dollar amount, which
  // is not divided for USD.
  auto item = autoCash().ToRedeemItemConfig(autoCash().itemList()[0]);
  EXPECT_EQ(item.costType, 1);
  EXPECT_DOUBLE_EQ(item.target, 5.0);
  EXPECT_DOUBLE_EQ(item.cashValue, 5.0);
  EXPECT_EQ(item.pageId, 1);
}

TEST_F(AutoCashConfigTest, ValuesAreParsedOnceAndCachedAcrossRestarts) {
  SetAb(kItems, kLimits);
  Start(Config());
  EXPECT_EQ(autoCash().cache().version, 1);
  // If this value were read after the restart, the only item would be 10300.
  SetAb(R"([{"activity_id":300,"amount":1,"country":"US","currency_code":"USD"}])", "");
  Restart(Config());
  EXPECT_EQ(RedeemIds(), (std::vector<int>{10102})) << "later A/B values are ignored";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // text begins with a BR item although the player gets the US one, so it lists the items before
  // they are filtered.
  EXPECT_EQ(autoCash().abItemListStr().rfind("\n[[acid=101,amount=10,country=BR,code=BRL]\n", 0), 0u);
}

TEST_F(AutoCashConfigTest, SwitchOffEmptyAndBrokenValues) {
  // The version tells whether a result was cached. A switched-off or absent item list stays at 0
  // and can be read again later; broken text counts as parsed and moves to 1. Broken or
  // switched-off conditions do not close the feature, since the items then work without
  // conditions.
  struct Case {
    const char* name;
    std::string items, limits;
    int version;
    bool open;
    const char* reason;
    bool errorLogged;
  } cases[] = {
      {"switched off", "0", kLimits, 0, false, "ab关闭", false},
      {"absent", "", kLimits, 0, false, "没有提现档位", false},
      {"items not JSON", "[{", kLimits, 1, false, "没有提现档位", true},
      {"items of wrong type", R"([{"activity_id":"x"}])", "", 1, false, "没有提现档位", true},
      {"items not an array", R"({"activity_id":1})", "", 1, false, "没有提现档位", true},
      {"conditions broken", kItems, "[1,2", 1, true, "无", true},
      {"conditions switched off", kItems, "0", 1, true, "无", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetAb(c.items, c.limits);
    // Created before Fresh so that it catches errors logged while the values are parsed.
    test::LogCapture log;
    Fresh(Config());
    EXPECT_EQ(autoCash().cache().version, c.version);
    EXPECT_EQ(autoCash().isOpen(), c.open);
    EXPECT_EQ(autoCash().closeReason(), c.reason);
    EXPECT_EQ(log.Contains("AutoCashMgr-> parse auto cash", engine::LogType::Error), c.errorLogged);
  }
}

TEST_F(AutoCashConfigTest, ASwitchedOffValueIsNotCachedSoALaterValueOpensTheFeature) {
  SetAb("0", "");
  Start(Config());
  EXPECT_FALSE(autoCash().isOpen());
  SetAb(kItems, "");
  // Entering the main scene reads the A/B values again, because the version is still 0 after the
  // switched-off value.
  presenter->OnEnterMainScene();
  EXPECT_TRUE(autoCash().isOpen());
  EXPECT_EQ(autoCash().cache().version, 1);
  ASSERT_NE(presenter->GetItemConfig(10102), nullptr);
  // The player's own switch closes the feature even though valid items are cached.
  Lua("player.openMoney = false");
  EXPECT_FALSE(autoCash().isOpen());
}

TEST(AutoCashPixTest, AccountKinds) {
  // Punctuation is ignored when the account is compared with the document, so the first two rows
  // are the same eleven digits and give C. Digits that do not match give P, an address gives E,
  // and whatever fits none of these gives B, including the last row.
  struct Case {
    const char* account;
    const char* document;
    const char* expected;
  } cases[] = {
      {"123.456.789-01", "12345678901", "C"},
      {"12345678901", "123.456.789-01", "C"},
      {"12345678901", "10987654321", "P"},  // digits differ from the document: a phone number
      {"1234567890", "1234567890", "P"},    // ten digits is not a CPF
      {"ana.silva+pix@mail.com.br", "", "E"},
      {"+5511987654321", "", "P"},
      {"7d9f0b2a-1c3e-4f5a-9b8c-2d1e0f3a4b5c", "", "B"},
      {"joão@exemplo.com", "", "E"},
      {"not an account!", "", "B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(SAutoCashManager::GetPIXAccountType(c.account, c.document), c.expected);
  }
  // The pattern takes letters of either case, digits, hyphen and underscore, but no space.
  EXPECT_TRUE(SAutoCashManager::Matches(SAutoCashManager::EVP, "abc-DEF_123"));
  EXPECT_FALSE(SAutoCashManager::Matches(SAutoCashManager::EVP, "abc def"));
}

}  // namespace
