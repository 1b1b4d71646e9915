#include "sdk/managers/ManagersLua.h"

#include "engine/core/GameObject.h"
#include "engine/lua/Lua.h"
#include "sdk/managers/SdkManager.h"

void RegisterSdkManagersLua(engine::lua::Api& api) {
  using namespace sdk;
  api.Class<IapBuilderProductItem>("sdk.IapBuilderProductItem", "One product of the store's catalogue, as the scripts build it.")
      .StaticMethod("New", [] { return IapBuilderProductItem{}; }, "New.")
      .Field("id", &IapBuilderProductItem::id, "The id.")
      .Field("googlePlayId", &IapBuilderProductItem::googlePlayId, "The google play id.")
      .Field("appStoreId", &IapBuilderProductItem::appStoreId, "The app store id.");
  api.Class<IapPurchaseReceipt>("sdk.IapPurchaseReceipt", "The receipt of a store purchase.")
      .StaticMethod("New", [] { return IapPurchaseReceipt{}; }, "New.")
      .Field("packageName", &IapPurchaseReceipt::packageName, "The package name.")
      .Field("purchaseDate", &IapPurchaseReceipt::purchaseDate, "The purchase date.")
      .Field("purchaseToken", &IapPurchaseReceipt::purchaseToken, "The purchase token.")
      .Field("purchaseState", &IapPurchaseReceipt::purchaseState, "The purchase state.")
      .Field("productID", &IapPurchaseReceipt::productID, "The product id.")
      .Field("transactionID", &IapPurchaseReceipt::transactionID, "The transaction id.");
  api.Class<IapPurchasedResult>("sdk.IapPurchasedResult", "The result of a store purchase.")
      .StaticMethod("New", [] { return IapPurchasedResult{}; }, "New.")
      .Field("receipt", &IapPurchasedResult::receipt, "The receipt.")
      .Field("hasReceipt", &IapPurchasedResult::hasReceipt, "Whether receipt.")
      .Field("transactionID", &IapPurchasedResult::transactionID, "The transaction id.")
      .Field("availableToPurchase", &IapPurchasedResult::availableToPurchase, "The available to purchase.")
      .Field("isoCurrencyCode", &IapPurchasedResult::isoCurrencyCode, "The iso currency code.")
      .Field("receiptList", &IapPurchasedResult::receiptList, "The receipt list.");

  api.Class<StoreSdkManager>("sdk.StoreSdkManager", "The store: the operation set and callback shapes the scripts are written against.")
      .Base<engine::Behaviour>()
      .Field("onInitFailed", &StoreSdkManager::onInitFailed, "The on init failed.", {"error"})
      .Field("onInitOk", &StoreSdkManager::onInitOk, "The on init ok.")
      .Field("onProcessPurchase", &StoreSdkManager::onProcessPurchase, "The on process purchase.", {"result"})
      .Field("onPurchaseFailed", &StoreSdkManager::onPurchaseFailed, "The on purchase failed.", {"result", "error"})
      .Method("StartInit", &StoreSdkManager::StartInit, "Starts init.", {"items", "googlePublicKey", "appleRootCert", "appIdentifier"})
      .Method("BuyProduct", &StoreSdkManager::BuyProduct, "Buy product.", {"productId", "payload"})
      .Method("Restore", &StoreSdkManager::Restore, "Restore.")
      .Method("ConfirmPendingProduct", &StoreSdkManager::ConfirmPendingProduct, "Confirm pending product.", {"productId"});

  api.Class<AppleSignin>("sdk.AppleSignin", "Apple sign-in: not offered here, so every sign-in request answers \"NotAvailable\".")
      .Base<engine::Behaviour>()
      .Field("isAvailable", &AppleSignin::isAvailable, "Whether available.")
      .Field("onResult", &AppleSignin::onResult, "The on result.", {"code", "text"})
      .Field("onRevoke", &AppleSignin::onRevoke, "The on revoke.", {"text"})
      .Method("Available", &AppleSignin::Available, "Available.")
      .Method("IsValidLogin", &AppleSignin::IsValidLogin, "Whether valid login.", {"userId"})
      .Method("QuickLogin", &AppleSignin::QuickLogin, "Quick login.")
      .Method("ClickLogin", &AppleSignin::ClickLogin, "Click login.");

  using FB = FacebookSdkManager;
  api.Class<FB>("sdk.FacebookSdkManager", "The social network: the operation set and callback shapes the scripts use.")
      .Base<engine::Behaviour>()
      .Property("Instance", [](FB& f) { return f.Instance(); }, "The recorded manager; when none lives, the one it is read on.")
      .StaticProperty("appLinkUrl", [] { return FB::appLinkUrl; }, "The app link URL: nothing sets it.")
      .Method("Init", &FB::Init, "Initialises.")
      .Method("FBLogin", &FB::FBLogin, "Fb login.", {"onFBLoginSucced(token)", "onFBLoginFaild(cancelled, error)"})
      .Method("FBLogOut", &FB::FBLogOut, "Fb log out.")
      .Method("FBIsLoggedIn", &FB::FBIsLoggedIn, "Fb is logged in.")
      .Method("FBShareLink", &FB::FBShareLink, "Fb share link.", {"uri", "contentTitle", "contentDesc", "picUri", "onFBShareLinkSucced(postId)", "onFBShareLinkFaild(cancelled, error)"})
      .Method("GetMyInfo", &FB::GetMyInfo, "Returns the my info.", {"onGotFBMyInfo(json)"})
      .Method("GetFBFriendInGame", &FB::GetFBFriendInGame, "Returns the Facebook friend in game.", {"onGotFBFriendInGame(json)"})
      .Method("GetFBFriendInvitable", &FB::GetFBFriendInvitable, "Returns the Facebook friend invitable.")
      .Method("FBGetAPPLinkUrl", &FB::FBGetAPPLinkUrl, "Fb get app link url.");

  api.Class<SdkManager>("sdk.SdkManager", "The holder of the store, sign-in, social and attribution managers.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &SdkManager::Instance, "The instance.")
      .Property("appleSignin", [](const SdkManager& m) { return m.appleSignin.get(); },
                [](SdkManager& m, AppleSignin* v) { m.appleSignin = engine::Ref<AppleSignin>(v); }, "The apple signin.")
      .Property("fbsdk", [](const SdkManager& m) { return m.fbsdk.get(); },
                [](SdkManager& m, FB* v) { m.fbsdk = engine::Ref<FB>(v); }, "The fbsdk.")
      .Property("storesdk", [](const SdkManager& m) { return m.storesdk.get(); },
                [](SdkManager& m, StoreSdkManager* v) { m.storesdk = engine::Ref<StoreSdkManager>(v); }, "The storesdk.")
      .Property("appsFlyerObjectScript", [](const SdkManager& m) { return m.appsFlyerObjectScript.get(); },
                [](SdkManager& m, engine::Behaviour* v) { m.appsFlyerObjectScript = engine::Ref<engine::Behaviour>(v); }, "The attribution reporter (a behaviour of the tracking subsystem).")
      .StaticMethod("AddTo", [](engine::GameObject* go) {
        auto* holder = go->AddComponent<SdkManager>();
        holder->storesdk = engine::Ref<StoreSdkManager>(go->AddComponent<StoreSdkManager>());
        holder->appleSignin = engine::Ref<AppleSignin>(go->AddComponent<AppleSignin>());
        holder->fbsdk = engine::Ref<FB>(go->AddComponent<FB>());
        return holder;
      }, "Adds to.", {"gameObject"});
}
