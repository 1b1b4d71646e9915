#pragma once
// The full-screen curtain of transitions (the restart): made on first use from the built-in
// template "public/Prefabs/Effects/S_Curtain" under the UI root, drawn above all UI (order 50)
// when shown and below everything (−1) when hidden; "close" and "open" clips on track 0.
#include <vector>

#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/TrackAnimation.h"
#include "engine/core/Behaviour.h"

class Curtain : public engine::Behaviour {
 public:
  static constexpr const char* kTemplate = "public/Prefabs/Effects/S_Curtain";
  static constexpr int kShownOrder = 50;
  static constexpr int kHiddenOrder = -1;
  ~Curtain() override;
  // The live curtain, made from the template when there is none (null when it cannot be made).
  static Curtain* Instance();
  static Curtain* Existing() { return instance; }

  engine::Ref<engine::classic::Canvas> canvas;
  std::vector<engine::Ref<engine::classic::TrackAnimation>> skeletonGraphics;
  bool isClose = false;

  void Show();
  void Hide();
  void Open();
  void Close();
  bool IsClose() const { return isClose; }
  // Whether a clip still plays on track 0 of any animation.
  bool IsAnimating() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Play(const char* clip);
  static Curtain* instance;
};

void RegisterCurtainComponent();
