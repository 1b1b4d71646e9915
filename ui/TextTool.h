#pragma once
// Builds a sprite font's character table from sprites: character code i is sprite i, drawn
// upright with the sprite's texture coordinates and as wide and tall as the sprite.
#include <vector>

#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/Text.h"
#include "engine/classic_ui/UIBehaviour.h"

class TextTool : public engine::classic::UIBehaviour {
 public:
  TextTool() : UIBehaviour("TextTool") {}
  bool isEditor = false;  // not read
  engine::classic::SpriteFontPtr font;
  std::vector<engine::classic::SpritePtr> sprites;

  // Replaces the font's character table (missing sprites are skipped with an error line).
  void Setting();
  void CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const override;
};
