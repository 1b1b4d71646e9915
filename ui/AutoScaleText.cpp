/*
 * Measures a text by adding up its characters' advances, makes the rectangle that wide and scales
 * the node down when the result exceeds the width recorded at Awake. Awake records the limits and
 * opens the way for Fit, which then runs after each SetText.
 */
#include "ui/AutoScaleText.h"

#include <algorithm>
#include <cmath>

#include "engine/classic_ui/RectTransform.h"
#include "engine/core/GameObject.h"

namespace {
// Code points of UTF-8 text (bad bytes are skipped).
template <class F>
void EachCodePoint(const std::string& s, F f) {
  // The lead byte gives the length and the following bytes add six bits each: E5 AD 97 becomes
  // 5B57. A sequence cut off by the end of the string passes on the bits read so far.
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    f(cp);
    i += static_cast<size_t>(len);
  }
}
}  // namespace

void AutoScaleText::Awake() {
  Text::Awake();
  auto* rt = gameObject()->GetComponent<engine::classic::RectTransform>();
  OriginScale = gameObject()->transform().localScale.x;
  // Must be read before Fit, which overwrites the rectangle's width.
  MaxWidth = rt != nullptr ? rt->rect().width : 0;
  IsStart = true;
  Fit();
}

void AutoScaleText::SetText(std::string t) {
  Text::SetText(std::move(t));
  Fit();
}

void AutoScaleText::Fit() {
  // Before Awake there is no recorded width, so a text set earlier is only stored and gets fitted
  // on waking.
  if (!IsStart || gameObject() == nullptr) return;
  auto* rt = gameObject()->GetComponent<engine::classic::RectTransform>();
  if (rt == nullptr) return;
  float width = 0;
  EachCodePoint(text(), [&](uint32_t cp) { width += CharacterAdvance(cp); });
  rt->SetWidth(width);
  float factor = 1;
  // MaxWidth is in unscaled units, so the first scale is divided out: with MaxWidth 100, width 100
  // and OriginScale 2 the factor is 0.5 and the final scale 1.
  if (width > 0 && OriginScale > 0 && std::isfinite(MaxWidth)) factor = std::min(MaxWidth / width / OriginScale, 1.f);
  const float s = OriginScale * factor;
  if (std::isfinite(s)) gameObject()->transform().localScale = {s, s, gameObject()->transform().localScale.z};
}

void AutoScaleText::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<AutoScaleText>();
  CopyText(*c);
  map.Add(this, c);
}
