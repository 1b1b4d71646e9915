#pragma once
// The holder of the store, sign-in, social and attribution managers; the scripts reach them
// through it. The scene (or AddTo) sets the references; the scripts read and replace them.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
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

  // A holder and its four managers as components of `go`. The attribution reporter belongs to
  // the tracking library, which hands its maker over at start (SetReporterFactory); without
  // one the reference stays empty.
  static SdkManager* AddTo(engine::GameObject& go);
  using ReporterFactory = engine::Behaviour* (*)(engine::GameObject& go);
  static void SetReporterFactory(ReporterFactory factory);

 private:
  static SdkManager* instance;
  static ReporterFactory reporterFactory;
};

}  // namespace sdk
