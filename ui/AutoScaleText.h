#pragma once
// A text that shrinks to fit: its rectangle takes the width of its characters and its scale
// drops so that this never exceeds the width it had when created (it never grows beyond its
// first scale).
#include <string>

#include "engine/classic_ui/Text.h"

class AutoScaleText : public engine::classic::Text {
 public:
  AutoScaleText() : Text("AutoScaleText") {}
  float OriginScale = 1;
  float MaxWidth = 0;
  bool IsStart = false;

  // Sets the text and fits.
  void SetText(std::string t);
  void Fit();

  void Awake() override;
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
};
