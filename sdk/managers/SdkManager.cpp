#include "sdk/managers/SdkManager.h"

namespace sdk {

SdkManager* SdkManager::instance = nullptr;

SdkManager::~SdkManager() {
  if (instance == this) instance = nullptr;
}

SdkManager* SdkManager::Instance() { return engine::Object::IsAlive(instance) ? instance : nullptr; }

void SdkManager::Awake() { instance = this; }  // the last holder to wake is the one answered

}  // namespace sdk
