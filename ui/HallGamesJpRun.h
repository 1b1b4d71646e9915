#pragma once
// The running jackpot counter: counts from the base (max bet × lines × rate) up by a share of
// it over DrawTime, again and again, with group separators; the animator beside it flickers off
// for 1 to 5 seconds on each start. One count runs at a time; none survives the component.
#include <cstdint>
#include <string>

#include "engine/classic_ui/Text.h"
#include "engine/classic_ui/UIBehaviour.h"
#include "engine/tween/Tween.h"

class HallGamesJpRun : public engine::classic::UIBehaviour {
 public:
  HallGamesJpRun() : UIBehaviour("HallGamesJpRun") {}
  engine::Ref<engine::classic::Text> JpText;
  bool StartRun = false;  // not read
  int64_t targetValue = 0;
  int64_t StartValue = 0;
  int32_t lines = 0;
  int32_t rate = 0;
  float radom = 0;
  float DrawTime = 0;

  void InitDate(int64_t MaxBet);
  // Whole number with the culture's group separators ("N0").
  static std::string FormatN0(double value);
  // The count running now (none when DrawTime ≤ 0 or nothing was started).
  const engine::tween::Tween& counting() const { return count_; }

  void Awake() override;  // JpText: the text on this node when unset
  void OnDestroy() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
  void Remap(const engine::classic::CloneMap& map) override { JpText = map.Map(JpText); }

 private:
  void Count(double from, double to);
  void Show(const std::string& text);
  engine::Routine Flicker(int seconds);
  engine::tween::Tween count_;
  engine::Coroutine flicker_;
  float current_ = 0;
};
