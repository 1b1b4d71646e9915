/*
 * Builds the holder with its managers on one game object and answers the live holder from a static
 * pointer that Awake sets.
 */
#include "sdk/managers/SdkManager.h"

namespace sdk {

SdkManager* SdkManager::instance = nullptr;
SdkManager::ReporterFactory SdkManager::reporterFactory = nullptr;

SdkManager::~SdkManager() {
  // An older holder can die after a newer one has taken the slot, so a holder clears the pointer
  // only while it is its own.
  if (instance == this) instance = nullptr;
}

SdkManager* SdkManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

void SdkManager::Awake() { instance = this; }  // the last holder to wake is the one answered

SdkManager* SdkManager::AddTo(engine::GameObject& go) {
  auto* holder = go.AddComponent<SdkManager>();
  holder->storesdk = engine::Ref<StoreSdkManager>(go.AddComponent<StoreSdkManager>());
  holder->appleSignin = engine::Ref<AppleSignin>(go.AddComponent<AppleSignin>());
  holder->fbsdk = engine::Ref<FacebookSdkManager>(go.AddComponent<FacebookSdkManager>());
  // The factory has to be set before AddTo runs; setting it later does not fill holders already
  // made.
  if (reporterFactory != nullptr) holder->appsFlyerObjectScript = engine::Ref<engine::Behaviour>(reporterFactory(go));
  return holder;
}

void SdkManager::SetReporterFactory(ReporterFactory factory) { reporterFactory = factory; }

}  // namespace sdk
