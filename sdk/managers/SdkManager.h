#pragma once
// The holder of the store, sign-in, social and attribution managers; the scripts reach them
// through it. The scene sets the references; the host sets none.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "sdk/managers/AppleSignin.h"
#include "sdk/managers/FacebookSdkManager.h"
#include "sdk/managers/StoreSdkManager.h"

namespace sdk {

class SdkManager : public engine::Behaviour {
 public:
  ~SdkManager() override;
  static SdkManager* Instance();

  engine::Ref<AppleSignin> appleSignin;
  engine::Ref<FacebookSdkManager> fbsdk;
  engine::Ref<StoreSdkManager> storesdk;
  // The attribution reporter (a behaviour of the tracking subsystem).
  engine::Ref<engine::Behaviour> appsFlyerObjectScript;

  void Awake() override;

 private:
  static SdkManager* instance;
};

}  // namespace sdk
