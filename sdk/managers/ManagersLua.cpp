#include "sdk/managers/ManagersLua.h"

#include "engine/core/GameObject.h"
#include "engine/lua/Lua.h"
#include "sdk/managers/SdkManager.h"

void RegisterSdkManagersLua(engine::lua::Api& api) {
  using namespace sdk;
  api.Class<IapBuilderProductItem>("sdk.IapBuilderProductItem")
      .StaticMethod("New", [] { return IapBuilderProductItem{}; })
      .Field("id", &IapBuilderProductItem::id)
      .Field("googlePlayId", &IapBuilderProductItem::googlePlayId)
      .Field("appStoreId", &IapBuilderProductItem::appStoreId);
  api.Class<IapPurchaseReceipt>("sdk.IapPurchaseReceipt")
      .StaticMethod("New", [] { return IapPurchaseReceipt{}; })
      .Field("packageName", &IapPurchaseReceipt::packageName)
      .Field("purchaseDate", &IapPurchaseReceipt::purchaseDate)
      .Field("purchaseToken", &IapPurchaseReceipt::purchaseToken)
      .Field("purchaseState", &IapPurchaseReceipt::purchaseState)
      .Field("productID", &IapPurchaseReceipt::productID)
      .Field("transactionID", &IapPurchaseReceipt::transactionID);
  api.Class<IapPurchasedResult>("sdk.IapPurchasedResult")
      .StaticMethod("New", [] { return IapPurchasedResult{}; })
      .Field("receipt", &IapPurchasedResult::receipt)
      .Field("hasReceipt", &IapPurchasedResult::hasReceipt)
      .Field("transactionID", &IapPurchasedResult::transactionID)
      .Field("availableToPurchase", &IapPurchasedResult::availableToPurchase)
      .Field("isoCurrencyCode", &IapPurchasedResult::isoCurrencyCode)
      .Field("receiptList", &IapPurchasedResult::receiptList);

  api.Class<StoreSdkManager>("sdk.StoreSdkManager")
      .Base<engine::Behaviour>()
      .Field("onInitFailed", &StoreSdkManager::onInitFailed)
      .Field("onInitOk", &StoreSdkManager::onInitOk)
      .Field("onProcessPurchase", &StoreSdkManager::onProcessPurchase)
      .Field("onPurchaseFailed", &StoreSdkManager::onPurchaseFailed)
      .Method("StartInit", &StoreSdkManager::StartInit, {"items", "googlePublicKey", "appleRootCert", "appIdentifier"})
      .Method("BuyProduct", &StoreSdkManager::BuyProduct, {"productId", "payload"})
      .Method("Restore", &StoreSdkManager::Restore)
      .Method("ConfirmPendingProduct", &StoreSdkManager::ConfirmPendingProduct, {"productId"});

  api.Class<AppleSignin>("sdk.AppleSignin")
      .Base<engine::Behaviour>()
      .Field("isAvailable", &AppleSignin::isAvailable)
      .Field("onResult", &AppleSignin::onResult)
      .Field("onRevoke", &AppleSignin::onRevoke)
      .Method("Available", &AppleSignin::Available)
      .Method("IsValidLogin", &AppleSignin::IsValidLogin, {"userId"})
      .Method("QuickLogin", &AppleSignin::QuickLogin)
      .Method("ClickLogin", &AppleSignin::ClickLogin);

  using FB = FacebookSdkManager;
  api.Class<FB>("sdk.FacebookSdkManager")
      .Base<engine::Behaviour>()
      .Property("Instance", [](FB& f) { return f.Instance(); })
      .StaticProperty("appLinkUrl", [] { return FB::appLinkUrl; })
      .Method("Init", &FB::Init)
      .Method("FBLogin", &FB::FBLogin, {"onFBLoginSucced", "onFBLoginFaild"})
      .Method("FBLogOut", &FB::FBLogOut)
      .Method("FBIsLoggedIn", &FB::FBIsLoggedIn)
      .Method("FBShareLink", &FB::FBShareLink, {"uri", "contentTitle", "contentDesc", "picUri", "onFBShareLinkSucced", "onFBShareLinkFaild"})
      .Method("GetMyInfo", &FB::GetMyInfo, {"onGotFBMyInfo"})
      .Method("GetFBFriendInGame", &FB::GetFBFriendInGame, {"onGotFBFriendInGame"})
      .Method("GetFBFriendInvitable", &FB::GetFBFriendInvitable)
      .Method("FBGetAPPLinkUrl", &FB::FBGetAPPLinkUrl);

  api.Class<SdkManager>("sdk.SdkManager")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &SdkManager::Instance)
      .Property("appleSignin", [](const SdkManager& m) { return m.appleSignin.get(); },
                [](SdkManager& m, AppleSignin* v) { m.appleSignin = engine::Ref<AppleSignin>(v); })
      .Property("fbsdk", [](const SdkManager& m) { return m.fbsdk.get(); },
                [](SdkManager& m, FB* v) { m.fbsdk = engine::Ref<FB>(v); })
      .Property("storesdk", [](const SdkManager& m) { return m.storesdk.get(); },
                [](SdkManager& m, StoreSdkManager* v) { m.storesdk = engine::Ref<StoreSdkManager>(v); })
      .Property("appsFlyerObjectScript", [](const SdkManager& m) { return m.appsFlyerObjectScript.get(); },
                [](SdkManager& m, engine::Behaviour* v) { m.appsFlyerObjectScript = engine::Ref<engine::Behaviour>(v); })
      .StaticMethod("AddTo", [](engine::GameObject& go) { return SdkManager::AddTo(go); }, {"gameObject"});
}
