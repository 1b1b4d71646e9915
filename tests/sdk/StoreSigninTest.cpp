/*
 * Covers the sign-in, store and social managers as components on game objects, first from C++ and
 * then from a script through their holder. Most calls are checked for what they do not do: apart
 * from the sign-in refusal, no callback is raised. The other checks cover timestamp rounding and
 * which instance wins when several exist.
 */
#include <gtest/gtest.h>

#include "engine/lua/Lua.h"
#include "lua/LuaFixture.h"
#include "sdk/managers/ManagersLua.h"
#include "sdk/managers/SdkManager.h"

using namespace engine;

namespace {

class StoreSigninTest : public test::EngineTest {};

TEST_F(StoreSigninTest, SignInAnswersNotAvailableOnlyWhenNotOffered) {
  auto go = GameObject::Create("sdk");
  auto* apple = go->AddComponent<sdk::AppleSignin>();
  apple->QuickLogin();  // no callback set: nothing happens
  std::vector<std::pair<int, std::string>> results;
  apple->onResult = [&](int32_t code, const std::string& msg) { results.emplace_back(code, msg); };
  // Refused because isAvailable is still false; the callback gets -1 and its message before
  // QuickLogin returns.
  apple->QuickLogin();
  EXPECT_EQ(results, (std::vector<std::pair<int, std::string>>{{-1, "NotAvailable"}}));
  apple->isAvailable = true;
  apple->ClickLogin();
  apple->IsValidLogin("user");
  // Once sign-in is marked as available, neither call reports anything, so the list still holds
  // just the earlier refusal.
  EXPECT_EQ(results.size(), 1u);
  EXPECT_TRUE(apple->Available());
}

TEST_F(StoreSigninTest, StoreRaisesNoCallbacksAndStampsTruncateTowardZero) {
  auto go = GameObject::Create("sdk");
  auto* store = go->AddComponent<sdk::StoreSdkManager>();
  int raised = 0;
  // All four callbacks share one counter, so a zero at the end covers the whole run from StartInit
  // to ConfirmPendingProduct, including both outcomes of the start.
  store->onInitOk = [&] { ++raised; };
  store->onInitFailed = [&](const std::string&) { ++raised; };
  store->onProcessPurchase = [&](const sdk::IapPurchasedResult&) { return ++raised; };
  store->onPurchaseFailed = [&](const sdk::IapPurchasedResult&, const std::string&) { ++raised; };
  store->StartInit({sdk::IapBuilderProductItem{"coins", "g.coins", "a.coins"}}, "key", "cert", "app");
  store->BuyProduct("coins", "");
  store->Restore();
  store->ConfirmPendingProduct("coins");
  EXPECT_EQ(raised, 0);
  using K = DateTime::Kind;
  EXPECT_EQ(sdk::StoreSdkManager::DateToTimeStamp(DateTime(1970, 1, 1, 0, 0, 0, 0, K::Utc)), 0);
  EXPECT_EQ(sdk::StoreSdkManager::DateToTimeStamp(DateTime(1970, 1, 1, 0, 0, 1, 900, K::Utc)), 1);
  // Half a second before the epoch is -0.5, which truncates to 0; rounding down would give -1. In
  // the same way 1.9 seconds gives 1 above.
  EXPECT_EQ(sdk::StoreSdkManager::DateToTimeStamp(DateTime(1969, 12, 31, 23, 59, 59, 500, K::Utc)), 0);
  test::LogCapture log;
  store->OnTransactionsRestored(true);
  EXPECT_TRUE(log.Contains("Transactions restored: True"));
}

TEST_F(StoreSigninTest, HoldersAndTheSocialManagerRecordThemselves) {
  EXPECT_EQ(sdk::SdkManager::Instance(), nullptr);
  auto a = GameObject::Create("a");
  auto* first = a->AddComponent<sdk::SdkManager>();
  auto* second = GameObject::Create("b")->AddComponent<sdk::SdkManager>();
  EXPECT_EQ(sdk::SdkManager::Instance(), second);  // the last to wake
  (void)first;
  auto* fb1 = a->AddComponent<sdk::FacebookSdkManager>();
  auto* fb2 = GameObject::Create("c")->AddComponent<sdk::FacebookSdkManager>();
  // Asked through the second component, yet it answers the first, the opposite of SdkManager
  // above, where the newest replaces the older one.
  EXPECT_EQ(fb2->Instance(), fb1);  // the first wins
  EXPECT_FALSE(fb1->FBIsLoggedIn());
  // Either callback would fail the test, so this checks that a login attempt reports neither
  // success nor failure.
  fb1->FBLogin([](const std::string&) { FAIL(); }, [](bool, const std::string&) { FAIL(); });
  EXPECT_FALSE(fb1->FBIsLoggedIn());
  // No frame is stepped before the next check, so the destroyed component must stop counting as
  // the instance right away.
  Object::Destroy(fb1);
  EXPECT_EQ(fb2->Instance(), fb2);  // a destroyed one is replaced by the next
  EXPECT_FALSE(sdk::FacebookSdkManager::appLinkUrl.has_value());
}

class StoreSigninLuaTest : public test::LuaTest {};

TEST_F(StoreSigninLuaTest, ScriptsReachTheManagersThroughTheHolder) {
  // Registered before Boot so that the script engine starts with the manager bindings in place.
  lua::Api::AddRegistrar("sdk.managers", &RegisterSdkManagersLua);
  auto* lm = Boot();
  // Lua tables stand in for lists in both directions: { item } is passed to StartInit, and
  // receiptList is assigned from a table and read back from index 1. The returned text joins the
  // sign-in answer, the login state and the product id.
  auto r = lm->DoString(R"(
local holder = host.sdk.SdkManager.AddTo(host.engine.GameObject.Create("sdk"))
assert(host.sdk.SdkManager.Instance == holder)
local answer
holder.appleSignin.onResult = function(code, msg) answer = code .. " " .. msg end
holder.appleSignin:QuickLogin()
local item = host.sdk.IapBuilderProductItem.New()
item.id = "coins"
holder.storesdk:StartInit({ item }, "", "", "")
local result = host.sdk.IapPurchasedResult.New()
local receipt = host.sdk.IapPurchaseReceipt.New()
receipt.productID = "coins"
result.receiptList = { receipt }
return answer .. " " .. tostring(holder.fbsdk:FBIsLoggedIn()) .. " " .. result.receiptList[1].productID
)",
                        "t");
  EXPECT_EQ(r[0].ToString(), "-1 NotAvailable false coins");
}

}  // namespace
