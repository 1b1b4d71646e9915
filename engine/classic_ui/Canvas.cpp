/*
 * Works out which canvas rules a UI object, how UI units become screen pixels and how canvases
 * sort. Canvases enter a shared list when enabled and leave it when disabled, and All hands out
 * the live ones. Questions about root, scale and sorting are answered afresh on each call by
 * walking up the parents, so moving or disabling a canvas needs no update here. A canvas takes its
 * scale from an enabled CanvasScaler on its own object, otherwise from its own field.
 */
#include "engine/classic_ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Debug.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/render/Screen.h"

namespace engine::classic {

namespace {
std::map<std::string, int>& Layers() {
  static std::map<std::string, int> layers{{"Default", 0}};
  return layers;
}
std::vector<Ref<Canvas>>& Enabled() {
  static std::vector<Ref<Canvas>> list;
  return list;
}
bool Live(const Canvas* c) { return Object::IsAlive(c) && c->isActiveAndEnabled(); }
}  // namespace

void SortingLayers::Define(const std::string& name, int value) {
  if (name.empty()) {
    Debug::LogError("SortingLayers.Define: a layer needs a name; ignored");
    return;
  }
  Layers()[name] = value;
}

int SortingLayers::ValueOf(const std::string& name) {
  auto it = Layers().find(name);
  if (it != Layers().end()) return it->second;
  Debug::LogWarning("SortingLayers: no sorting layer '" + name + "'; it sorts as Default");
  return Layers()["Default"];
}

bool SortingLayers::Has(const std::string& name) { return Layers().count(name) != 0; }

std::vector<std::string> SortingLayers::Names() {
  std::vector<std::pair<int, std::string>> byValue;
  for (auto& [n, v] : Layers()) byValue.push_back({v, n});
  // The map yields names alphabetically and the sort is stable, so layers with equal values come
  // out by name.
  std::stable_sort(byValue.begin(), byValue.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& p : byValue) out.push_back(p.second);
  return out;
}

void SortingLayers::Reset() { Layers() = {{"Default", 0}}; }

void Canvas::SetSortingLayerName(const std::string& name) {
  // Only a warning: the name is kept and looked up again at each sorting query, so a layer defined
  // later takes effect.
  if (!SortingLayers::Has(name))
    Debug::LogWarning("Canvas->" + (gameObject() ? gameObject()->name() : std::string()) + ": no sorting layer '" +
                      name + "'; it sorts as Default");
  sortingLayer_ = name;
}

float Canvas::scaleFactor() const {
  if (gameObject() != nullptr)
    if (auto* s = gameObject()->GetComponent<CanvasScaler>(); s != nullptr && s->enabled())
      return s->ScaleFor(Screen::width(), Screen::height());
  return scaleFactor_;
}

void Canvas::SetScaleFactor(float s) {
  // Written as !(s > 0) so that NaN, which is not greater than anything, is refused too.
  if (!(s > 0) || !std::isfinite(s)) {
    Debug::LogError("Canvas.scaleFactor must be a positive number; ignored");
    return;
  }
  scaleFactor_ = s;
}

bool Canvas::isRootCanvas() const {
  if (gameObject() == nullptr) return false;
  // Starts at the parent, so this canvas's own enabled flag plays no part; RootCanvasOn tests that
  // separately.
  for (GameObject* g = gameObject()->parent(); g != nullptr; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c != nullptr && c->enabled()) return false;
  return true;
}

int Canvas::effectiveSortingLayerValue() const {
  // Has comes first so that an unknown name gives 0 without ValueOf's warning at each query.
  if (sortsOnItsOwn()) return SortingLayers::Has(sortingLayer_) ? SortingLayers::ValueOf(sortingLayer_) : 0;
  // The search begins at the parent: beginning here could find this same canvas and recurse
  // without end.
  const Canvas* up = gameObject() && gameObject()->parent() ? NearestOf(gameObject()->parent()) : nullptr;
  return up != nullptr ? up->effectiveSortingLayerValue() : 0;
}

int Canvas::effectiveSortingOrder() const {
  if (sortsOnItsOwn()) return sortingOrder_;
  const Canvas* up = gameObject() && gameObject()->parent() ? NearestOf(gameObject()->parent()) : nullptr;
  return up != nullptr ? up->effectiveSortingOrder() : 0;
}

Vector2 Canvas::size() const {
  if (!isRootCanvas()) {
    auto* rt = RectTransform::Of(gameObject());
    return rt != nullptr ? Vector2{rt->rect().width, rt->rect().height} : Vector2{};
  }
  float s = scaleFactor();
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  return {Screen::width() / s, Screen::height() / s};
}

// Example: a 1080x1920 screen at scale 1.5 gives a size of 720x1280; with the pivot at (0.5, 0.5)
// the offsets are 720·0.5·1.5 = 540 and 1920 − 1280·0.5·1.5 = 960, so local (0, 0) lands
// mid-screen. The negative y scale turns y-up units into y-down pixels.
Affine2 Canvas::CanvasToScreen() const {
  float s = scaleFactor();
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  Vector2 pv{0.5f, 0.5f};
  if (auto* rt = RectTransform::Of(gameObject())) pv = rt->pivot();
  Vector2 sz = size();
  // x' = (x + w·px)·s, y' = H − (y + h·py)·s.
  return {s, 0, 0, -s, sz.x * pv.x * s, float(Screen::height()) - sz.y * pv.y * s};
}

const Canvas* Canvas::RootCanvasOn(const GameObject* go) {
  if (go == nullptr) return nullptr;
  for (auto* c : go->GetComponents<Canvas>())
    if (c->enabled() && c->isRootCanvas()) return c;
  return nullptr;
}

const Canvas* Canvas::RootOf(const GameObject* go) {
  const Canvas* found = nullptr;
  // Keeps overwriting found on the way up, so the outermost enabled canvas wins; NearestOf stops
  // at the first.
  for (const GameObject* g = go; g != nullptr; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c != nullptr && c->enabled()) found = c;
  return found;
}

Canvas* Canvas::NearestOf(const GameObject* go) {
  for (const GameObject* g = go; g != nullptr; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c != nullptr && c->enabled()) return c;
  return nullptr;
}

std::vector<Canvas*> Canvas::All() {
  auto& list = Enabled();
  std::vector<Canvas*> out;
  // Drops entries that died or went inactive. The result is a separate vector, so enabling a
  // canvas while walking it does not disturb the walk.
  std::erase_if(list, [](const Ref<Canvas>& r) { return !Live(r.get()); });
  for (auto& r : list) out.push_back(r.get());
  return out;
}

void Canvas::OnEnable() {
  auto& list = Enabled();
  for (auto& r : list)
    if (r.get() == this) return;
  list.push_back(Ref<Canvas>(this));
}

void Canvas::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Canvas>& r) { return r.get() == this || r.get() == nullptr; });
}

void Canvas::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<Canvas>();
  c->overrideSorting_ = overrideSorting_, c->sortingOrder_ = sortingOrder_, c->sortingLayer_ = sortingLayer_;
  c->scaleFactor_ = scaleFactor_;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void Canvas::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Bool(f, "overrideSorting", &overrideSorting_, where);
  fields::Integer(f, "sortingOrder", &sortingOrder_, where);
  std::string layer;
  if (fields::Text(f, "sortingLayer", &layer, where)) SetSortingLayerName(layer);
  float s;
  if (fields::Number(f, "scaleFactor", &s, where)) SetScaleFactor(s);
}

void CanvasScaler::SetReferenceResolution(Vector2 r) {
  if (!(r.x > 0) || !(r.y > 0) || !Finite(r)) {
    Debug::LogError("CanvasScaler.referenceResolution must be positive; ignored");
    return;
  }
  reference_ = r;
}

void CanvasScaler::SetMatchWidthOrHeight(float m) {
  if (!std::isfinite(m)) {
    Debug::LogError("CanvasScaler.matchWidthOrHeight must be a number; ignored");
    return;
  }
  match_ = Clamp01(m);
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 && std::isfinite(constantScaleFactor) ? constantScaleFactor : 1;
  // A zero size would put log2(0), minus infinity, into the blend.
  if (screenWidth <= 0 || screenHeight <= 0) return 1;
  float logW = std::log2(screenWidth / reference_.x);
  float logH = std::log2(screenHeight / reference_.y);
  // Blends the exponents, not the ratios: a 1440x640 screen against 720x1280 gives logs 1 and −1,
  // so a match of 0.5 yields 2^0 = 1, where averaging the ratios 2 and 0.5 would give 1.25.
  return std::pow(2.0f, logW + (logH - logW) * match_);
}

void CanvasScaler::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<CanvasScaler>();
  c->uiScaleMode = uiScaleMode, c->reference_ = reference_, c->match_ = match_;
  c->constantScaleFactor = constantScaleFactor;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void CanvasScaler::ReadFields(const nlohmann::json& f, const std::string& where) {
  std::string mode;
  if (fields::Text(f, "uiScaleMode", &mode, where)) {
    if (mode == "ConstantPixelSize") uiScaleMode = ScaleMode::ConstantPixelSize;
    else if (mode == "ScaleWithScreenSize") uiScaleMode = ScaleMode::ScaleWithScreenSize;
    else fields::Bad(where, "uiScaleMode", "\"ConstantPixelSize\" or \"ScaleWithScreenSize\"");
  }
  Vector2 r;
  if (fields::Vec2(f, "referenceResolution", &r, where)) SetReferenceResolution(r);
  float m;
  if (fields::Number(f, "matchWidthOrHeight", &m, where)) SetMatchWidthOrHeight(m);
  // Stored unchecked, as ScaleFor falls back to 1 for a value that is not positive and finite.
  fields::Number(f, "scaleFactor", &constantScaleFactor, where);
}

void RectMask::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.AddComponent<RectMask>();
  c->SetEnabled(enabled());
  map.Add(this, c);
}

}  // namespace engine::classic
