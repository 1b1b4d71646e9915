/*
 * Holds keyframe curves and writes their values onto an object hierarchy at a given time. FromJson
 * feeds AddCurve, which checks the property name, cleans and sorts the keys and extends the clip
 * length. In playback the caller turns elapsed seconds into a clip time with TimeAt and hands it
 * to Sample, which evaluates each curve and passes the number to Apply. Evaluate relies on the
 * sorted order that AddCurve sets up, so curves built by hand must be sorted first.
 */
#include "engine/classic_ui/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/classic_ui/Graphic.h"
#include "engine/classic_ui/Image.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/core/GameObject.h"

namespace engine::classic {

namespace {
// Must stay in step with the branches in Apply: a name only in this list would be accepted and do
// nothing, and one only in Apply would be refused by AddCurve.
const char* kProperties[] = {"localPosition.x",
                             "localPosition.y",
                             "localPosition.z",
                             "localScale.x",
                             "localScale.y",
                             "localScale.z",
                             "localEulerAngles.z",
                             "anchoredPosition.x",
                             "anchoredPosition.y",
                             "sizeDelta.x",
                             "sizeDelta.y",
                             "color.r",
                             "color.g",
                             "color.b",
                             "color.a",
                             "fillAmount",
                             "active"};

// Clamps first, so values outside 0..1 cannot wrap around in a byte: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
uint8_t Channel(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

void Apply(GameObject* go, const std::string& p, float v) {
  Transform& t = go->transform();
  if (p == "localPosition.x") t.localPosition.x = v;
  else if (p == "localPosition.y") t.localPosition.y = v;
  else if (p == "localPosition.z") t.localPosition.z = v;
  else if (p == "localScale.x") t.localScale.x = v;
  else if (p == "localScale.y") t.localScale.y = v;
  else if (p == "localScale.z") t.localScale.z = v;
  else if (p == "localEulerAngles.z") t.localEulerAngles.z = v;
  else if (p == "active") {
    // SetActive is called only on a real change, not on every sample. With keys 0 and 1 the object
    // switches halfway between them, at 0.5.
    if (go->activeSelf() != (v >= 0.5f)) go->SetActive(v >= 0.5f);
  } else if (p.rfind("anchoredPosition.", 0) == 0 || p.rfind("sizeDelta.", 0) == 0) {
    auto* rt = RectTransform::Of(go);
    if (rt == nullptr) return;
    bool x = p.back() == 'x';
    // Only two prefixes reach this branch, so the first letter tells them apart. A curve drives
    // one axis; the other is read back and kept.
    if (p[0] == 'a') {
      Vector2 a = rt->anchoredPosition();
      rt->SetAnchoredPosition(x ? Vector2{v, a.y} : Vector2{a.x, v});
    } else {
      Vector2 s = rt->sizeDelta();
      rt->SetSizeDelta(x ? Vector2{v, s.y} : Vector2{s.x, v});
    }
  } else if (p.rfind("color.", 0) == 0) {
    // The colour goes to each Graphic on the object, and only the named channel changes.
    for (auto* g : go->GetComponents<Graphic>()) {
      render::Color c = g->color();
      switch (p.back()) {
        case 'r': c.r = Channel(v); break;
        case 'g': c.g = Channel(v); break;
        case 'b': c.b = Channel(v); break;
        case 'a': c.a = Channel(v); break;
      }
      g->SetColor(c);
    }
  } else if (p == "fillAmount") {
    if (auto* img = go->GetComponent<Image>()) img->SetFillAmount(v);
  }
}
}  // namespace

// Linear between keys and held flat outside them; no keys gives 0. With keys (0, 0) and (1, -400),
// time 0.25 gives -100.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // Written as a negation so that a NaN time also lands on the first key instead of reaching the
  // search.
  if (!(time > keys.front().time)) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time. The two checks above guarantee that it exists
  // and has a key before it. When keys share a time the last one wins: with times 0, 1, 1, 2, time
  // 1 starts from the second key at 1.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float span = b.time - a.time;
  return span > 0 ? a.value + (b.value - a.value) * (time - a.time) / span : b.value;
}

bool AnimationClip::KnownProperty(const std::string& property) {
  return std::any_of(std::begin(kProperties), std::end(kProperties), [&](const char* p) { return property == p; });
}

void AnimationClip::SetLength(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Debug::LogError("AnimationClip '" + name + "': the length must be a non-negative number; ignored");
    return;
  }
  // From here on the length is fixed, and curves added later no longer extend it. Keys beyond a
  // shorter length are not reached through TimeAt.
  length_ = seconds;
  lengthSet_ = true;
}

bool AnimationClip::AddCurve(AnimationCurve curve) {
  if (!KnownProperty(curve.property)) {
    Debug::LogError("AnimationClip '" + name + "': unknown property '" + curve.property + "'; curve ignored");
    return false;
  }
  // NaN times must go before sorting, because they would break the ordering the sort depends on.
  // The sort is stable, so two keys at the same time keep their written order and form a jump.
  std::erase_if(curve.keys, [](const Keyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  if (!lengthSet_ && !curve.keys.empty()) length_ = std::max(length_, curve.keys.back().time);
  curves_.push_back(std::move(curve));
  return true;
}

// For a length of 2 s, elapsed 5 gives 1 when looping and 2 otherwise. A loop at exactly 2 is back
// at 0. Zero, negative or NaN input gives 0.
float AnimationClip::TimeAt(double elapsed) const {
  if (!(elapsed > 0)) return 0;
  if (length_ <= 0) return 0;
  if (loop) return float(std::fmod(elapsed, double(length_)));
  return float(std::min(elapsed, double(length_)));
}

void AnimationClip::Sample(GameObject* root, float time) const {
  if (!Object::IsAlive(root)) return;
  // Curves are applied in list order, so if two drive the same property of the same object the
  // later one wins.
  for (const AnimationCurve& c : curves_) {
    GameObject* go = c.path.empty() ? root : root->Find(c.path);
    if (go == nullptr) continue;  // a missing part of the rig is skipped
    Apply(go, c.property, c.Evaluate(time));
  }
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& node, const std::string& where) {
  if (!node.is_object()) {
    Debug::LogError("AnimationClip->'" + where + "': a clip must be an object; ignored");
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  if (auto it = node.find("name"); it != node.end() && it->is_string()) clip->name = it->get<std::string>();
  if (auto it = node.find("loop"); it != node.end() && it->is_boolean()) clip->loop = it->get<bool>();
  if (auto it = node.find("curves"); it != node.end()) {
    if (!it->is_array()) {
      Debug::LogError("AnimationClip->'" + where + "': \"curves\" must be an array; clip ignored");
      return nullptr;
    }
    for (const auto& c : *it) {
      AnimationCurve curve;
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
        Debug::LogError("AnimationClip->'" + where + "': a curve needs a \"property\"; skipped");
        continue;
      }
      curve.property = c["property"].get<std::string>();
      if (c.contains("path") && c["path"].is_string()) curve.path = c["path"].get<std::string>();
      // Entries that are not a pair of numbers are dropped without a log line; the rest of the
      // curve is kept.
      if (auto k = c.find("keys"); k != c.end() && k->is_array())
        for (const auto& key : *k)
          if (key.is_array() && key.size() == 2 && key[0].is_number() && key[1].is_number())
            curve.keys.push_back({key[0].get<float>(), key[1].get<float>()});
      clip->AddCurve(std::move(curve));
    }
  }
  // Read after the curves so an explicit length replaces the one derived from the keys. If
  // SetLength refuses it, the derived length remains.
  if (auto it = node.find("length"); it != node.end() && it->is_number()) clip->SetLength(it->get<float>());
  return clip;
}

}  // namespace engine::classic
