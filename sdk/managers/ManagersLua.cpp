/*
 * Exposes the purchase records and the SDK managers to Lua under the "sdk." prefix, describing
 * each class to the Api with its members and help texts. Scripts create records through "New" and
 * fill them field by field, while the managers are engine behaviours that scripts reach from
 * SdkManager's static "Instance" or create together with "AddTo". Member pointers are bound
 * directly where the C++ member fits, and lambdas adapt the rest.
 */
#include "sdk/managers/ManagersLua.h"

#include "engine/core/GameObject.h"
#include "engine/lua/Lua.h"
#include "sdk/managers/SdkManager.h"

// The quoted names are the ones scripts use, so a C++ member can be renamed without touching the
// scripts as long as its string stays. The names in braces follow the order of the C++ parameters
// and have to be kept in step with them.
void RegisterSdkManagersLua(engine::lua::Api& api) {
  using namespace sdk;
  // "New" returns the record by value, so a script starts with three empty texts and sets the ones
  // it needs. StoreSdkManager::StartInit takes a vector of these records.
  api.Class<IapBuilderProductItem>("sdk.IapBuilderProductItem",
                                   "One product of the store's catalogue, as the scripts build it.")
      .StaticMethod(
          "New", [] { return IapBuilderProductItem{}; }, "A new, empty record.")
      .Field("id", &IapBuilderProductItem::id, "The product's id in the game.")
      .Field("googlePlayId", &IapBuilderProductItem::googlePlayId, "The product's id in Google Play.")
      .Field("appStoreId", &IapBuilderProductItem::appStoreId, "The product's id in the App Store.");
  // purchaseDate is the one number here, a 64-bit integer that starts at 0. The other fields are
  // texts, purchaseState included, so a script compares the state as text and not as a number.
  api.Class<IapPurchaseReceipt>("sdk.IapPurchaseReceipt", "The receipt of a store purchase.")
      .StaticMethod(
          "New", [] { return IapPurchaseReceipt{}; }, "A new, empty record.")
      .Field("packageName", &IapPurchaseReceipt::packageName, "The app's package name.")
      .Field("purchaseDate", &IapPurchaseReceipt::purchaseDate, "When the purchase was made.")
      .Field("purchaseToken", &IapPurchaseReceipt::purchaseToken, "The store's purchase token.")
      .Field("purchaseState", &IapPurchaseReceipt::purchaseState, "The store's purchase state.")
      .Field("productID", &IapPurchaseReceipt::productID, "The product bought.")
      .Field("transactionID", &IapPurchaseReceipt::transactionID, "The store's transaction id.");
  // receipt, hasReceipt and receiptList are independent fields: filling one does not change the
  // others, so a script that builds a result sets each of them itself.
  api.Class<IapPurchasedResult>("sdk.IapPurchasedResult", "The result of a store purchase.")
      .StaticMethod(
          "New", [] { return IapPurchasedResult{}; }, "A new, empty record.")
      .Field("receipt", &IapPurchasedResult::receipt, "The receipt text.")
      .Field("hasReceipt", &IapPurchasedResult::hasReceipt, "Whether a receipt came with the result.")
      .Field("transactionID", &IapPurchasedResult::transactionID, "The store's transaction id.")
      .Field("availableToPurchase", &IapPurchasedResult::availableToPurchase, "Whether the product can be bought.")
      .Field("isoCurrencyCode", &IapPurchasedResult::isoCurrencyCode, "ISO 4217 code of the price.")
      .Field("receiptList", &IapPurchasedResult::receiptList, "The parsed receipts.");

  // The callbacks are std::function fields, so a script assigns a function to the field and does
  // not pass it to a method. onProcessPurchase is the only one of the four that returns a value,
  // an int32_t. OnTransactionsRestored and DateToTimeStamp are not bound and stay C++ only.
  api.Class<StoreSdkManager>("sdk.StoreSdkManager",
                             "The store: the operation set and callback shapes the scripts are written against.")
      .Base<engine::Behaviour>()
      .Field("onInitFailed", &StoreSdkManager::onInitFailed, "Told why the store could not start.", {"error"})
      .Field("onInitOk", &StoreSdkManager::onInitOk, "Called when the store has started.")
      .Field("onProcessPurchase", &StoreSdkManager::onProcessPurchase,
             "Told each purchase to deliver; answers the store's processing result.", {"result"})
      .Field("onPurchaseFailed", &StoreSdkManager::onPurchaseFailed, "Told a purchase that failed and why.",
             {"result", "error"})
      .Method("StartInit", &StoreSdkManager::StartInit, "Starts the store with the products.",
              {"items", "googlePublicKey", "appleRootCert", "appIdentifier"})
      .Method("BuyProduct", &StoreSdkManager::BuyProduct, "Starts buying a product.", {"productId", "payload"})
      .Method("Restore", &StoreSdkManager::Restore, "Restores earlier purchases.")
      .Method("ConfirmPendingProduct", &StoreSdkManager::ConfirmPendingProduct,
              "Confirms a delivered pending purchase.", {"productId"});

  // A script has to set onResult before it makes a request, because the answer is given inside the
  // call and dropped when no callback is set. With isAvailable false, ClickLogin calls onResult
  // with -1 and "NotAvailable" before it returns.
  api.Class<AppleSignin>("sdk.AppleSignin",
                         "Apple sign-in: not offered here, so every sign-in request answers \"NotAvailable\".")
      .Base<engine::Behaviour>()
      .Field("isAvailable", &AppleSignin::isAvailable,
             "Whether Apple sign-in is offered (set by the scene set-up; never here).")
      .Field("onResult", &AppleSignin::onResult, "Told the result code and text of a sign-in.", {"code", "text"})
      .Field("onRevoke", &AppleSignin::onRevoke, "Told when the sign-in was revoked.", {"text"})
      .Method("Available", &AppleSignin::Available, "Whether Apple sign-in is offered (never here).")
      .Method("IsValidLogin", &AppleSignin::IsValidLogin, "Whether a stored sign-in is valid.", {"userId"})
      .Method("QuickLogin", &AppleSignin::QuickLogin, "Signs in with the stored account.")
      .Method("ClickLogin", &AppleSignin::ClickLogin, "Signs in after the player's click.");

  using FB = FacebookSdkManager;
  // "Instance" is bound as a property of an object and not as a static one, because reading it may
  // record the very manager it is read on. A script therefore needs a manager in hand first, such
  // as SdkManager's fbsdk. appLinkUrl has a getter and no setter, so scripts can read it but not
  // assign it.
  api.Class<FB>("sdk.FacebookSdkManager", "The social network: the operation set and callback shapes the scripts use.")
      .Base<engine::Behaviour>()
      .Property(
          "Instance", [](FB& f) { return f.Instance(); },
          "The recorded manager; when none lives, the one it is read on.")
      .StaticProperty(
          "appLinkUrl", [] { return FB::appLinkUrl; }, "The app link URL: nothing sets it.")
      .Method("Init", &FB::Init, "Starts the social network SDK.")
      .Method("FBLogin", &FB::FBLogin, "Signs in; onFBLoginSucced or onFBLoginFaild is told the outcome.",
              {"onFBLoginSucced(token)", "onFBLoginFaild(cancelled, error)"})
      .Method("FBLogOut", &FB::FBLogOut, "Signs out.")
      .Method("FBIsLoggedIn", &FB::FBIsLoggedIn, "Whether the player is signed in.")
      .Method("FBShareLink", &FB::FBShareLink, "Shares a link; one of the callbacks is told the outcome.",
              {"uri", "contentTitle", "contentDesc", "picUri", "onFBShareLinkSucced(postId)",
               "onFBShareLinkFaild(cancelled, error)"})
      .Method("GetMyInfo", &FB::GetMyInfo, "Asks for the player's profile as JSON.", {"onGotFBMyInfo(json)"})
      .Method("GetFBFriendInGame", &FB::GetFBFriendInGame, "Returns the Facebook friend in game.",
              {"onGotFBFriendInGame(json)"})
      .Method("GetFBFriendInvitable", &FB::GetFBFriendInvitable, "Asks for the friends that can be invited.")
      .Method("FBGetAPPLinkUrl", &FB::FBGetAPPLinkUrl, "The app link the game was opened with.");

  // The references are engine::Ref members, so each getter unwraps one with get() and each setter
  // builds a new Ref from the pointer the script assigns. appsFlyerObjectScript is typed as a
  // plain Behaviour, which keeps this binding independent of the tracking subsystem's class.
  api.Class<SdkManager>("sdk.SdkManager", "The holder of the store, sign-in, social and attribution managers.")
      .Base<engine::Behaviour>()
      .StaticProperty("Instance", &SdkManager::Instance, "The live SDK manager.")
      .Property(
          "appleSignin", [](const SdkManager& m) { return m.appleSignin.get(); },
          [](SdkManager& m, AppleSignin* v) { m.appleSignin = engine::Ref<AppleSignin>(v); },
          "The Apple sign-in manager.")
      .Property(
          "fbsdk", [](const SdkManager& m) { return m.fbsdk.get(); },
          [](SdkManager& m, FB* v) { m.fbsdk = engine::Ref<FB>(v); }, "The social network manager.")
      .Property(
          "storesdk", [](const SdkManager& m) { return m.storesdk.get(); },
          [](SdkManager& m, StoreSdkManager* v) { m.storesdk = engine::Ref<StoreSdkManager>(v); }, "The store manager.")
      .Property(
          "appsFlyerObjectScript", [](const SdkManager& m) { return m.appsFlyerObjectScript.get(); },
          [](SdkManager& m, engine::Behaviour* v) { m.appsFlyerObjectScript = engine::Ref<engine::Behaviour>(v); },
          "The attribution reporter (an AppsFlyerCtrl of the tracking subsystem), readable and replaceable.")
      .StaticMethod(
          "AddTo", [](engine::GameObject& go) { return SdkManager::AddTo(go); },
          "Adds the SDK managers' holder to a game object, with the store, sign-in, social and attribution managers.",
          {"gameObject"});
}
