/*
 * Fills a sprite font's glyph table: Setting turns the sprite list into character entries and
 * hands them to the font in one call, while CopyTo carries the setup over to a cloned object.
 */
#include "ui/TextTool.h"

#include "engine/base/Debug.h"

void TextTool::Setting() {
  if (!font) {
    engine::Debug::LogError("TextTool.Setting: no font");
    return;
  }
  std::vector<engine::classic::CharacterInfo> table;
  for (size_t i = 0; i < sprites.size(); ++i) {
    const auto& sprite = sprites[i];
    if (!sprite) {
      engine::Debug::LogError("TextTool.Setting: sprite " + std::to_string(i) + " is missing; skipped");
      continue;
    }
    engine::Vector2 c[4];  // bottom-left, top-left, top-right, bottom-right
    sprite->Corners(c);
    engine::classic::CharacterInfo info;
    // The code is the list position, not the table position, so a skipped sprite leaves a gap:
    // with sprite 1 missing, sprite 2 still gets code 2.
    info.index = static_cast<uint32_t>(i);
    info.uvBottomLeft = c[0];
    info.uvTopLeft = c[1];
    info.uvTopRight = c[2];
    info.uvBottomRight = c[3];
    // Our sprite rectangles are atlas positions with y down: the glyph takes the rectangle's
    // size, standing on the baseline.
    const engine::classic::Rect r = sprite->rect();
    info.minX = 0;
    info.maxX = r.width;
    info.minY = 0;
    info.maxY = r.height;
    info.advance = r.width;
    table.push_back(info);
  }
  font->SetCharacters(table);
}

void TextTool::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<TextTool>();
  c->font = font;
  c->sprites = sprites;
  map.Add(this, c);
}
