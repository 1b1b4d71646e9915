/*
 * Lays items out on an ellipse by turning one shared angle into a position, a scale and a drawing
 * order. Changes to the item list go through Changed, which drops dead references, recomputes the
 * angle step and calls Place; turning, by time or by drag, goes through AddToRotateAngle and then
 * Place. Two lists hold the same items: one in ring order, which fixes the angles, and one that
 * Place re-sorts by scale. The controller clones a template and feeds the copies in through
 * AddItem.
 */
#include "ui/CircleList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Debug.h"
#include "engine/classic_ui/Instantiate.h"
#include "engine/core/Time.h"
#include "ui/Siblings.h"

using engine::Debug;
using engine::classic::PointerEventType;
using engine::classic::RectTransform;

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

void CircleList::Start() {
  // A drawing list already filled is kept; otherwise it starts as a copy of the ring, since Place
  // only restacks items found in the drawing list.
  if (mAssistmItemTransformList.empty()) mAssistmItemTransformList = mItemTransformList;
  Changed();  // items placed in the scene get their angle step too
}

// Must follow every edit of the ring: the step depends on the count, so one more or one fewer item
// moves the others too. With 4 items the step is π/2, with 5 it is 2π/5.
void CircleList::Changed() {
  auto dead = [](const engine::Ref<RectTransform>& r) { return r.get() == nullptr; };
  std::erase_if(mItemTransformList, dead);
  std::erase_if(mAssistmItemTransformList, dead);
  const size_t n = mItemTransformList.size();
  mDeltaAngle = n > 0 ? kTwoPi / static_cast<float>(n) : 0;
  Place();
}

// Runs before either list is touched, so a rejected item leaves both lists as they were.
bool CircleList::Adopt(RectTransform* item) {
  if (!engine::Object::IsAlive(item)) {
    Debug::LogError("CircleList: no item; ignored");
    return false;
  }
  item->gameObject()->SetParent(gameObject());
  return true;
}

void CircleList::AddItem(RectTransform* item) {
  if (!Adopt(item)) return;
  mItemTransformList.emplace_back(item);
  mAssistmItemTransformList.emplace_back(item);
  Changed();
}

void CircleList::InsertItem(int index, RectTransform* item) {
  if (index < 0 || index > static_cast<int>(mItemTransformList.size())) {
    Debug::LogError("CircleList.InsertItem: index " + std::to_string(index) + " is outside the list; ignored");
    return;
  }
  if (!Adopt(item)) return;
  mItemTransformList.insert(mItemTransformList.begin() + index, engine::Ref<RectTransform>(item));
  // The index matters only for the ring. Here the end will do, because Changed leads to Place,
  // which sorts this list.
  mAssistmItemTransformList.emplace_back(item);
  Changed();
}

void CircleList::BatchAddItem(const std::vector<RectTransform*>& rectTransformList) {
  for (RectTransform* item : rectTransformList)
    if (Adopt(item)) {
      mItemTransformList.emplace_back(item);
      mAssistmItemTransformList.emplace_back(item);
    }
  // One call after the loop lays the whole batch out once, instead of once per item.
  Changed();
}

void CircleList::RemoveItem(RectTransform* item) {
  auto same = [item](const engine::Ref<RectTransform>& r) { return r.get() == item; };
  auto it = std::find_if(mItemTransformList.begin(), mItemTransformList.end(), same);
  // The null test is needed besides the search: a null item would match a reference whose object
  // is gone.
  if (item == nullptr || it == mItemTransformList.end()) {
    Debug::LogError("CircleList.RemoveItem: not an item of the carousel; ignored");
    return;
  }
  mItemTransformList.erase(it);
  std::erase_if(mAssistmItemTransformList, same);  // the drawing list must not keep it either
  engine::Object::Destroy(item->gameObject());
  Changed();
}

float CircleList::AddToRotateAngle(float delt) {
  // A NaN or infinite step would stick in the angle for good, so it is dropped and the old angle
  // returned.
  if (!std::isfinite(delt)) return mRotateAngle;
  mRotateAngle += delt;
  // floor wraps both ways in one step: -0.5 gives floor(-0.08) = -1, so 2π is added and the angle
  // becomes about 5.78.
  mRotateAngle -= kTwoPi * std::floor(mRotateAngle / kTwoPi);
  if (mRotateAngle >= kTwoPi) mRotateAngle = 0;  // rounding at the top end
  return mRotateAngle;
}

// Angle 0 is the top of the ellipse (back, smallest) and π the bottom (front, largest); with
// positive radii, growing angles run clockwise.
void CircleList::Place() {
  const float k = AdjustArg, r = OriginalRotation;
  for (size_t i = 0; i < mItemTransformList.size(); ++i) {
    RectTransform* item = mItemTransformList[i].get();
    if (item == nullptr) continue;
    float a = mRotateAngle + mDeltaAngle * static_cast<float>(i);
    // One subtraction is enough while mRotateAngle is in [0, 2π), because the item's own offset is
    // below 2π as well.
    if (a > kTwoPi) a -= kTwoPi;
    // Bends the even spacing so that items gather near the top; the second half mirrors the first,
    // and 0, π and 2π stay fixed. With k = 0.2, a = π/2 gives π/2 · (0.2 + 0.8 · 0.5) = 0.3π, and
    // 3π/2 gives 1.7π. k = 1 would leave the spacing even.
    const float w = a < kPi ? a * (k + (1 - k) * a / kPi) : kTwoPi - (kTwoPi - a) * (k + (1 - k) * (kTwoPi - a) / kPi);
    // The ellipse point (sin w · RadiusX, cos w · RadiusY), turned clockwise by r radians about
    // the centre.
    const float x = CenterX + std::sin(w) * RadiusX * std::cos(r) + std::cos(w) * RadiusY * std::sin(r);
    const float y = CenterY + std::cos(w) * RadiusY * std::cos(r) - std::sin(w) * RadiusX * std::sin(r);
    const float d = w < kPi ? w : kTwoPi - w;
    // d is the angular distance from the top, 0 to π, so scale grows linearly towards the front: w
    // = 0.3π with scales 0.2 to 1 gives 0.2 + 0.3 · 0.8 = 0.44. It ignores r, so a tilted ellipse
    // carries its small end along.
    const float s = MinScale + d * (MaxScale - MinScale) / kPi;
    item->SetAnchoredPosition({x, y});
    item->gameObject()->transform().localScale = {s, s, 1};
  }
  // Smallest first; moving each to the end in turn leaves the largest as last sibling. The sort is
  // stable, so items of equal scale keep their order between frames instead of swapping.
  std::stable_sort(mAssistmItemTransformList.begin(), mAssistmItemTransformList.end(),
                   [](const engine::Ref<RectTransform>& a, const engine::Ref<RectTransform>& b) {
                     const float sa = a ? a->gameObject()->transform().localScale.x : 0;
                     const float sb = b ? b->gameObject()->transform().localScale.x : 0;
                     return sa < sb;
                   });
  for (auto& ref : mAssistmItemTransformList)
    if (RectTransform* item = ref.get()) siblings::MoveToEnd(item->gameObject());
}

void CircleList::LateUpdate() {
  if (!IsAutoMove || mIsDragging) return;
  // Unscaled time keeps the turn independent of the game's time scale. Speed is in radians per
  // second: 0.3 makes a full turn in about 21 seconds.
  AddToRotateAngle(-Speed * static_cast<float>(engine::Time::unscaledDeltaTime()));
  Place();
}

bool CircleList::HandlesPointer(PointerEventType type) const {
  return type == PointerEventType::Down || type == PointerEventType::Up || type == PointerEventType::Drag;
}

void CircleList::OnPointerEvent(PointerEventType type, engine::PointerEventData& data) {
  if (type == PointerEventType::Down) {
    mIsDragging = true;
    return;
  }
  if (type == PointerEventType::Up) {
    mIsDragging = false;
    return;
  }
  // What remains is Drag, the only other type HandlesPointer accepts.
  engine::Vector2 local;
  if (!RectTransform::ScreenPointToLocalPoint(gameObject(), data.position, local)) return;
  const float vx = local.x - CenterX, vy = local.y - CenterY;
  const float len = std::sqrt(vx * vx + vy * vy);
  if (!(len > 1e-4f)) return;  // on the centre there is no direction to turn
  // Screen movement has y down; the ellipse is in local units, y up.
  const float dx = data.delta.x, dy = -data.delta.y;
  // Only movement across the line from centre to pointer turns the ring; movement along it cancels
  // out. With the pointer straight below the centre, 10 to the right gives -10 · 0.3 · 0.005 =
  // -0.015 radians, which carries the front item right, with the pointer.
  AddToRotateAngle((dx * vy / len - dy * vx / len) * Speed * SpeedArg);
  Place();
}

void CircleList::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<CircleList>();
  // These references still name the source's items; Remap exchanges them through the clone map.
  // The angle step is not copied because Start computes it again.
  c->mItemTransformList = mItemTransformList;
  c->mAssistmItemTransformList = mAssistmItemTransformList;
  c->mRotateAngle = mRotateAngle;
  c->CenterX = CenterX;
  c->CenterY = CenterY;
  c->RadiusX = RadiusX;
  c->RadiusY = RadiusY;
  c->MinScale = MinScale;
  c->MaxScale = MaxScale;
  c->Speed = Speed;
  c->AdjustArg = AdjustArg;
  c->OriginalRotation = OriginalRotation;
  c->IsAutoMove = IsAutoMove;
  map.Add(this, c);
}

void CircleList::Remap(const engine::classic::CloneMap& map) {
  for (auto& r : mItemTransformList) r = map.Map(r);
  for (auto& r : mAssistmItemTransformList) r = map.Map(r);
}

void SpriteList::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<SpriteList>();
  c->spriteContent = spriteContent;
  map.Add(this, c);
}

void CircleListController::Start() {
  CircleList* list = CircleListInstance.get();
  engine::GameObject* item = Item.get();
  if (list == nullptr || item == nullptr) {
    Debug::LogError("CircleListController: needs CircleListInstance and Item");
    return;
  }
  SpriteList* sprites = SpriteListInstance.get();
  for (int n : sortList) {
    auto copy = engine::classic::Instantiator::Instantiate(item, nullptr);
    if (!copy) continue;
    auto* rt = copy->GetComponent<RectTransform>();
    // The carousel stores RectTransforms, so a template without one gets it here.
    if (rt == nullptr) rt = copy->AddComponent<RectTransform>();
    if (engine::GameObject* content = copy->Find("content")) {
      auto* img = content->GetComponent<engine::classic::Image>();
      // A bad number or a missing sprite list is logged, yet the copy still joins the carousel,
      // which keeps one item per entry.
      if (img != nullptr && sprites != nullptr && n >= 0 && n < static_cast<int>(sprites->spriteContent.size()))
        img->SetSprite(sprites->spriteContent[n]);
      else Debug::LogError("CircleListController: no sprite " + std::to_string(n) + " for the item's content");
    }
    list->AddItem(rt);
    // Comes after AddItem, whose Place has just restacked the children; the next Place sorts them
    // by scale again.
    siblings::MoveToFront(copy.get());
  }
}

void CircleListController::CopyTo(engine::GameObject& target, engine::classic::CloneMap& map) const {
  auto* c = target.AddComponent<CircleListController>();
  c->CircleListInstance = CircleListInstance;
  c->Item = Item;
  c->SpriteListInstance = SpriteListInstance;
  c->sortList = sortList;
  map.Add(this, c);
}

void CircleListController::Remap(const engine::classic::CloneMap& map) {
  CircleListInstance = map.Map(CircleListInstance);
  Item = map.Map(Item);
  SpriteListInstance = map.Map(SpriteListInstance);
}
