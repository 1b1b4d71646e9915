/*
 * Works out the rectangles of UI nodes and converts between local, canvas and screen space. Sync
 * keeps the anchored position and the transform's localPosition in step, and the setters and
 * LocalMatrix rely on it. Rectangles are not stored: rect() derives them from the parent's
 * rectangle on each call, up to a root canvas or a parent without one.
 */
#include "engine/classic_ui/RectTransform.h"

#include "engine/base/Debug.h"
#include "engine/classic_ui/Canvas.h"

namespace engine::classic {

namespace {
bool FiniteVec(Vector2 v, const char* what) {
  if (Finite(v)) return true;
  Debug::LogError(std::string("RectTransform: ") + what + " must be finite; ignored");
  return false;
}
}  // namespace

RectTransform* RectTransform::Of(const GameObject* go) {
  return go != nullptr ? go->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect(const GameObject* go) {
  if (go == nullptr || go->parent() == nullptr) return {};
  if (auto* rt = Of(go->parent())) return rt->rect();
  return {};
}

// Takes the point between the two anchors that the pivot selects. With a parent from x -100 and
// 200 wide, anchors 0 and 1 and pivot 0.5 give 0; both anchors at 1 give 100.
Vector2 RectTransform::AnchorReference() const {
  Rect p = ParentRect(gameObject());
  return {p.x + p.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
          p.y + p.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

void RectTransform::Sync() {
  if (gameObject() == nullptr) return;
  Vector3& local = transform().localPosition;
  Vector2 ref = AnchorReference();
  // Tells an outside move from a moved reference. Say the reference is 100 and the anchored x is
  // 10, so local x is 110. If a tween sets 130, the anchored x becomes 30; if instead the parent
  // grows and the reference becomes 150, local x becomes 160.
  if (!synced_ || !(local == lastLocal_)) {
    // First use, or someone moved localPosition: the anchored position follows it.
    anchored_ = {local.x - ref.x, local.y - ref.y};
    synced_ = true;
  }
  local.x = ref.x + anchored_.x;
  local.y = ref.y + anchored_.y;
  // Remembers what was written here, so the next call does not take it for an outside move.
  lastLocal_ = local;
}

Vector2 RectTransform::anchoredPosition() {
  Sync();
  return anchored_;
}

Vector3 RectTransform::anchoredPosition3D() {
  Sync();
  return {anchored_.x, anchored_.y, gameObject() ? transform().localPosition.z : 0};
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  // Both are checked before anything changes, so a bad maximum leaves the minimum alone too.
  if (!FiniteVec(min, "anchorMin") || !FiniteVec(max, "anchorMax")) return;
  // The first Sync takes in an outside move while the old anchors still apply; the second places
  // the node by the new ones with its anchored position kept.
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  Sync();
}

void RectTransform::SetPivot(Vector2 v) {
  if (!FiniteVec(v, "pivot")) return;
  Sync();
  pivot_ = v;
  Sync();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  if (!FiniteVec(v, "sizeDelta")) return;
  Sync();
  // The node's own size has no part in its reference point, so the pivot stays put and the
  // rectangle grows around it: 20 more units with pivot 0.5 add 10 on each side.
  sizeDelta_ = v;
  Sync();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  if (!FiniteVec(v, "anchoredPosition")) return;
  Sync();
  anchored_ = v;
  synced_ = true;
  lastLocal_ = {};
  Vector3& local = transform().localPosition;
  Vector2 ref = AnchorReference();
  local.x = ref.x + v.x;
  local.y = ref.y + v.y;
  // Marks the new place as our own write; otherwise the next Sync would derive the anchored
  // position from it again.
  lastLocal_ = local;
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
  SetAnchoredPosition({v.x, v.y});
  // A z that is not finite is dropped, while x and y have already been applied.
  if (gameObject() != nullptr && std::isfinite(v.z)) transform().localPosition.z = v.z;
}

Rect RectTransform::rect() const {
  float w, h;
  // A root canvas dictates the size, whatever the anchors and sizeDelta say.
  if (const Canvas* root = Canvas::RootCanvasOn(gameObject())) {
    Vector2 s = root->size();
    w = s.x, h = s.y;
  } else {
    Rect p = ParentRect(gameObject());
    // With a parent 400 wide, anchors 0.25 and 0.75 and a sizeDelta of 20, the width is 200 + 20 =
    // 220.
    w = p.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    h = p.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  }
  // Written as a negation so that NaN becomes 0 as well.
  if (!(w > 0)) w = 0;
  if (!(h > 0)) h = 0;
  return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::SetSize(float width, float height) {
  if (!std::isfinite(width) || !std::isfinite(height) || width < 0 || height < 0) {
    Debug::LogError("RectTransform->" + (gameObject() ? gameObject()->name() : std::string("?")) +
                    ": a size must be finite and not negative; ignored");
    return;
  }
  Rect p = ParentRect(gameObject());
  // Solves rect()'s formula for sizeDelta: 300 wide in a 400 wide parent with anchors 0 and 1
  // needs -100.
  SetSizeDelta({width - p.width * (anchorMax_.x - anchorMin_.x), height - p.height * (anchorMax_.y - anchorMin_.y)});
}

Affine2 RectTransform::LocalMatrix(const GameObject* go) {
  if (go == nullptr) return {};
  // May write localPosition although go is const; without it the matrix could use a place from
  // before the parent was resized.
  if (auto* rt = Of(go)) rt->Sync();
  const Transform& t = go->transform();
  return Affine2::Translate(t.localPosition.x, t.localPosition.y) * Affine2::Rotate(t.localEulerAngles.z) *
         Affine2::Scale(t.localScale.x, t.localScale.y);
}

Affine2 RectTransform::ToCanvasMatrix(const GameObject* go) {
  Affine2 m;
  for (const GameObject* g = go; g != nullptr; g = g->parent()) {
    // Stops before the canvas's own transform, so the result is in canvas space. Without a root
    // canvas the walk takes in the topmost object's transform as well.
    if (Canvas::RootCanvasOn(g) != nullptr) return m;
    m = LocalMatrix(g) * m;
  }
  return m;
}

Affine2 RectTransform::ToScreenMatrix(const GameObject* go) {
  const Canvas* root = Canvas::RootOf(go);
  Affine2 toCanvas = ToCanvasMatrix(go);
  return root != nullptr ? root->CanvasToScreen() * toCanvas : toCanvas;
}

bool RectTransform::ScreenPointToLocalPoint(const GameObject* go, Vector2 screen, Vector2& local) {
  if (go == nullptr || Canvas::RootOf(go) == nullptr || !Finite(screen)) return false;
  Affine2 m = ToScreenMatrix(go);
  // A singular matrix has no inverse; local is left untouched on each failure.
  if (m.singular()) return false;
  Vector2 p = m.Inverse().Apply(screen);
  if (!Finite(p)) return false;
  local = p;
  return true;
}

Vector2 RectTransform::LocalPointToScreen(const GameObject* go, Vector2 local) {
  return ToScreenMatrix(go).Apply(local);
}

bool RectTransform::ContainsScreenPoint(const GameObject* go, Vector2 screen) {
  Vector2 p;
  if (!ScreenPointToLocalPoint(go, screen, p)) return false;
  auto* rt = Of(go);
  return rt != nullptr && rt->rect().Contains(p);
}

void RectTransform::CopyTo(GameObject& target, CloneMap& map) const {
  auto* c = target.GetComponent<RectTransform>();
  if (c == nullptr) c = target.AddComponent<RectTransform>();
  c->anchorMin_ = anchorMin_, c->anchorMax_ = anchorMax_, c->pivot_ = pivot_, c->sizeDelta_ = sizeDelta_;
  // Copied together so that a copy under a parent of another size keeps its anchored position
  // instead of deriving a new one from localPosition.
  c->anchored_ = anchored_, c->lastLocal_ = lastLocal_, c->synced_ = synced_;
  c->SetEnabled(enabled());
  map.Add(this, c);
}

void RectTransform::ReadFields(const nlohmann::json& f, const std::string& where) {
  fields::Vec2(f, "anchorMin", &anchorMin_, where);
  fields::Vec2(f, "anchorMax", &anchorMax_, where);
  fields::Vec2(f, "pivot", &pivot_, where);
  fields::Vec2(f, "sizeDelta", &sizeDelta_, where);
  // Size and anchored position depend on the parent's rectangle: applied when the object wakes.
  Vector2 v;
  if (fields::Vec2(f, "size", &v, where)) pendingSize_ = v;
  if (fields::Vec2(f, "anchoredPosition", &v, where)) pendingPosition_ = v;
}

void RectTransform::ResolvePaths() {
  if (pendingSize_) SetSize(pendingSize_->x, pendingSize_->y);
  if (pendingPosition_) SetAnchoredPosition(*pendingPosition_);
  // Cleared once applied, so a later call does not undo changes made since.
  pendingSize_.reset();
  pendingPosition_.reset();
}

}  // namespace engine::classic
