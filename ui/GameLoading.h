#pragma once
// The blocking in-game overlay with an optional spinner, made on first use from the built-in
// template "public/Prefabs/uis/game_loading"; it survives scene loads and starts hidden.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class GameLoading : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "public/Prefabs/uis/game_loading";
  static constexpr const char* kSpinner = "S_Gameicom_loading/Image_loading";
  ~GameLoading() override;
  // The live overlay, made from the template when there is none (null when it cannot be made).
  static GameLoading* Instance();
  // The live overlay without making one.
  static GameLoading* Existing() { return instance; }

  float countdown = 0;
  // Degrees per second the spinner turns (real time).
  float spinSpeed = 300;

  engine::GameObject* ImgLoading();
  void Show(bool useLoading = true, std::function<void(const std::string&)> actionCallback = nullptr);
  void Hide();
  void ShowContral(bool useLoading = true);
  void CheckShowLoadingPic() {}
  void Clear() {}

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static GameLoading* instance;
  engine::Ref<engine::GameObject> imgLoading_;
};

void RegisterGameLoadingComponent();
