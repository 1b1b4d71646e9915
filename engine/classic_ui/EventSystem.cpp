/*
 * Paints the canvas trees and turns touches into pointer events, both from one ordered list.
 * CollectDrawOrder flattens the active root canvases into graphics with their matrix and clip;
 * Draw runs through that list forwards and Raycast backwards, so what is painted last is hit
 * first. HandleTouch raycasts, finds handlers up the parent chain and delivers through Send.
 * Touches, the selection and timed destroys live in one static State, which Install connects to
 * the application and Reset clears.
 */
#include "engine/classic_ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/Debug.h"
#include "engine/classic_ui/Canvas.h"
#include "engine/classic_ui/Graphic.h"
#include "engine/classic_ui/RectTransform.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine::classic {

namespace {

// One touch between Began and its end. Handlers may destroy objects while the touch is down, so
// each target is fetched again through its Ref and checked for null before use.
struct Pointer {
  PointerEventData data;
  Ref<GameObject> clickTarget;
  std::vector<Ref<GameObject>> entered;
};

// The weak pointer keeps a scheduled destroy from prolonging the object's life.
struct Pending {
  std::weak_ptr<Object> obj;
  double due;
};

// A hook or listener id of 0 means nothing is registered.
struct State {
  int layer = 0, frameHook = 0, touch = 0, text = 0, key = 0;
  std::map<int, Pointer> pointers;
  Ref<GameObject> selected;
  std::vector<Pending> destroys;
};

State& S() {
  static State s;
  return s;
}

// Components that are not Behaviours have no enabled state to ask for, so being alive is enough.
bool Usable(const Component* c) {
  if (!Object::IsAlive(c)) return false;
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return true;
}

// Gives the axis-aligned bounds of the transformed corners, so a rotated mask clips to its
// bounding box: a 100 by 100 square turned 45 degrees yields about 141 by 141.
render::RectF ScreenBox(const Affine2& m, const Rect& r) {
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                  m.Apply({r.xMax(), r.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

struct Batch {
  int layer, order, seq;
  std::vector<EventSystem::Item> items;
};

struct Walker {
  std::vector<Batch> batches;
  int seq = 0;

  // CanvasToScreen already places the root, hence isBatchRoot, which stops Walk from applying the
  // root's local matrix on top.
  void Start(GameObject* root, const Canvas* canvas) {
    Batch b{canvas->effectiveSortingLayerValue(), canvas->effectiveSortingOrder(), seq++, {}};
    batches.push_back(std::move(b));
    Walk(root, canvas->CanvasToScreen(), false, {}, batches.size() - 1, true);
  }

  // Matrix, clip and batch are passed by value, so what one subtree changes never reaches its
  // siblings. The batch is an index because push_back may move the vector's elements.
  void Walk(GameObject* go, Affine2 m, bool clipped, render::RectF clip, size_t batch, bool isBatchRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isBatchRoot) {
      m = m * RectTransform::LocalMatrix(go);
      // A nested canvas that overrides sorting gets its own batch for its subtree but keeps the
      // inherited matrix and clip.
      if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->enabled() && c->overrideSorting()) {
        batches.push_back({c->effectiveSortingLayerValue(), c->sortingOrder(), seq++, {}});
        batch = batches.size() - 1;
      }
    }
    // Handled before the graphics are collected, so a mask also clips graphics on its own object.
    // Nested masks intersect and can only shrink the visible area.
    if (auto* mask = go->GetComponent<RectMask>(); mask != nullptr && mask->enabled()) {
      if (auto* rt = RectTransform::Of(go)) {
        render::RectF box = ScreenBox(m, rt->rect());
        clip = clipped ? clip.Intersect(box) : box;
        clipped = true;
      }
    }
    // Parents are added before their children, which puts children on top.
    for (auto* g : go->GetComponents<Graphic>())
      if (g->enabled()) batches[batch].items.push_back({Ref<Graphic>(g), m, clipped, clip});
    auto children = go->children();  // a snapshot: nothing here changes the tree, but be safe
    for (auto& ch : children) Walk(ch.get(), m, clipped, clip, batch, false);
  }
};

void DeliverTouch(const TouchEvent& e) { EventSystem::HandleTouch(e.phase, e.screenPosition, e.pointerId); }

// Sends events only for the difference between the old and new parent chains. Going from C in B in
// A to D in A sends Exit to C, then B, then Enter to D; A hears nothing. Exits run innermost
// first, enters outermost first.
void UpdateHover(Pointer& p, GameObject* hit) {
  std::vector<Ref<GameObject>> chain;
  for (GameObject* g = hit; g != nullptr; g = g->parent()) chain.push_back(Ref<GameObject>(g));
  auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* g) {
    return std::any_of(list.begin(), list.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
  };
  auto old = p.entered;
  for (auto& r : old)
    if (GameObject* g = r.get(); g != nullptr && !contains(chain, g))
      EventSystem::Send(g, PointerEventType::Exit, p.data);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (GameObject* g = it->get(); g != nullptr && !contains(old, g))
      EventSystem::Send(g, PointerEventType::Enter, p.data);
  p.entered = chain;
}

// Due objects are gathered first and destroyed after the sweep, so a DestroyAfter call made during
// destruction cannot disturb the list being erased. Objects that died earlier are simply dropped.
void RunDestroys() {
  auto& list = S().destroys;
  if (list.empty()) return;
  double now = Time::time();
  std::vector<std::shared_ptr<Object>> due;
  std::erase_if(list, [&](const Pending& p) {
    auto o = p.obj.lock();
    if (!o || o->IsDestroyed()) return true;
    if (p.due > now) return false;
    due.push_back(o);
    return true;
  });
  for (auto& o : due) Object::Destroy(o.get());
}

}  // namespace

// Can be called again: each old registration is removed before its replacement is added, while
// touches, selection and pending destroys carry over.
void EventSystem::Install() {
  auto& s = S();
  auto& app = Application::Instance();
  if (s.frameHook) app.RemoveFrameHook(s.frameHook);
  s.frameHook = app.AddFrameHook([] { RunDestroys(); });
  if (s.touch) Input::RemoveListener(s.touch);
  if (s.text) Input::RemoveListener(s.text);
  if (s.key) Input::RemoveListener(s.key);
  s.touch = Input::AddTouchListener(&DeliverTouch);
  s.text = Input::AddTextListener([](const TextEvent& e) {
    if (e.composing) return;
    if (GameObject* g = S().selected.get())
      for (auto& c : g->components())
        if (auto* r = dynamic_cast<TextReceiver*>(c.get()); r != nullptr && Usable(c.get())) r->OnText(e.text);
  });
  s.key = Input::AddKeyListener([](const KeyEvent& e) {
    if (!e.down) return;
    if (GameObject* g = S().selected.get())
      for (auto& c : g->components())
        if (auto* r = dynamic_cast<TextReceiver*>(c.get()); r != nullptr && Usable(c.get())) r->OnKey(e.key);
  });
  auto& render = render::RenderSystem::Get();
  if (s.layer) render.RemoveLayer(s.layer);
  s.layer = render.AddLayer(kLayerOrder, [](render::DrawList& list) { Draw(list); });
}

// Registrations must go before the state is replaced, since their ids are lost with it. Pending
// destroys are discarded without running.
void EventSystem::Reset() {
  auto& s = S();
  if (s.frameHook) Application::Instance().RemoveFrameHook(s.frameHook);
  if (s.touch) Input::RemoveListener(s.touch);
  if (s.text) Input::RemoveListener(s.text);
  if (s.key) Input::RemoveListener(s.key);
  if (s.layer) render::RenderSystem::Get().RemoveLayer(s.layer);
  s = State{};
}

std::vector<EventSystem::Item> EventSystem::CollectDrawOrder() {
  Walker w;
  for (Canvas* c : Canvas::All()) {
    // Nested canvases are skipped here because Walk reaches them from their root.
    if (!c->isRootCanvas() || c->gameObject() == nullptr || !c->gameObject()->activeInHierarchy()) continue;
    w.Start(c->gameObject(), c);
  }
  // Layer outranks order: layer 1 with order 0 lands above layer 0 with order 5. Ties fall back to
  // the order in which batches were opened.
  std::stable_sort(w.batches.begin(), w.batches.end(), [](const Batch& a, const Batch& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  std::vector<Item> out;
  for (auto& b : w.batches)
    for (auto& it : b.items) out.push_back(std::move(it));
  return out;
}

void EventSystem::Draw(render::DrawList& list) {
  for (auto& item : CollectDrawOrder()) {
    Graphic* g = item.graphic.get();
    if (g == nullptr) continue;
    if (item.clipped) {
      if (item.clip.w <= 0 || item.clip.h <= 0) continue;
      list.PushClip(item.clip);
    }
    // Catching here lets PopClip still run after a graphic throws, keeping the clip stack
    // balanced.
    try {
      g->Draw(list, item.toScreen);
    } catch (const std::exception& e) { Application::ReportException(e); }
    if (item.clipped) list.PopClip();
  }
}

// The topmost raycast target wins even if nothing on it handles events, so it blocks graphics
// beneath it.
GameObject* EventSystem::Raycast(Vector2 screen) {
  if (!Finite(screen)) return nullptr;
  auto items = CollectDrawOrder();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic.get();
    if (g == nullptr || !g->raycastTarget) continue;
    if (it->clipped && !it->clip.Contains(screen.x, screen.y)) continue;
    // A collapsed matrix, such as one with zero scale, has no inverse to map the point back with.
    if (it->toScreen.singular()) continue;
    Vector2 local = it->toScreen.Inverse().Apply(screen);
    if (g->HitRect().Contains(local)) return g->gameObject();
  }
  return nullptr;
}

// The search runs per event type, so one touch may send Down to a child and Drag to its ancestor.
GameObject* EventSystem::FindHandler(GameObject* from, PointerEventType type) {
  for (GameObject* g = from; g != nullptr; g = g->parent())
    for (auto& c : g->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h != nullptr && Usable(c.get()) && h->HandlesPointer(type))
        return g;
  return nullptr;
}

// Returns true once a usable handler accepted the type, even if it threw; the remaining components
// still get the event.
bool EventSystem::Send(GameObject* target, PointerEventType type, PointerEventData& data) {
  if (!Object::IsAlive(target)) return false;
  auto components = target->components();  // handlers may add or remove components
  bool any = false;
  for (auto& c : components) {
    auto* h = dynamic_cast<PointerHandler*>(c.get());
    if (h == nullptr || !Usable(c.get()) || !h->HandlesPointer(type)) continue;
    any = true;
    try {
      h->OnPointerEvent(type, data);
    } catch (const std::exception& e) { Application::ReportException(e); }
  }
  return any;
}

void EventSystem::HandleTouch(TouchPhase phase, Vector2 screen, int pointerId) {
  if (!Finite(screen)) {
    Debug::LogError("EventSystem: a touch position must be finite; ignored");
    return;
  }
  auto& pointers = S().pointers;
  if (phase == TouchPhase::Began) {
    Pointer& p = pointers[pointerId];
    p = Pointer{};
    p.data.pointerId = pointerId;
    p.data.position = p.data.pressPosition = screen;
    GameObject* hit = Raycast(screen);
    UpdateHover(p, hit);
    // Down goes out before pointerPress and pointerDrag are filled in. Without a Down handler, the
    // click target or else an Up handler becomes the press target, which receives Up on release.
    GameObject* press = FindHandler(hit, PointerEventType::Down);
    if (press != nullptr) Send(press, PointerEventType::Down, p.data);
    p.clickTarget = Ref<GameObject>(FindHandler(hit, PointerEventType::Click));
    if (press == nullptr) press = p.clickTarget.get();
    if (press == nullptr) press = FindHandler(hit, PointerEventType::Up);
    p.data.pointerPress = Ref<GameObject>(press);
    p.data.clickCount = 1;
    GameObject* drag = FindHandler(hit, PointerEventType::Drag);
    if (drag == nullptr) drag = FindHandler(hit, PointerEventType::BeginDrag);
    p.data.pointerDrag = Ref<GameObject>(drag);
    // A press elsewhere takes the selection away from a text input.
    GameObject* sel = S().selected.get();
    // Comparing with the click target lets a tap on the selected object keep its selection.
    if (sel != nullptr && sel != p.clickTarget.get()) SetSelected(nullptr);
    return;
  }
  auto it = pointers.find(pointerId);
  if (it == pointers.end()) return;
  Pointer& p = it->second;
  // Must precede the position update: moving from x 100 to 104 gives a delta of 4.
  p.data.delta = {screen.x - p.data.position.x, screen.y - p.data.position.y};
  p.data.position = screen;
  GameObject* hit = Raycast(screen);
  UpdateHover(p, hit);
  GameObject* drag = p.data.pointerDrag.get();
  if (phase == TouchPhase::Moved) {
    if (drag != nullptr && !p.data.dragging) {
      float dx = screen.x - p.data.pressPosition.x, dy = screen.y - p.data.pressPosition.y;
      // Distance is measured from the press point, so slow movement adds up. The Moved event that
      // crosses the threshold sends both BeginDrag and Drag.
      if (std::sqrt(dx * dx + dy * dy) >= kDragThreshold) {
        p.data.dragging = true;
        Send(drag, PointerEventType::BeginDrag, p.data);
      }
    }
    // Fetched again because the BeginDrag handler may have destroyed the target.
    if (p.data.dragging && (drag = p.data.pointerDrag.get()) != nullptr) Send(drag, PointerEventType::Drag, p.data);
    return;
  }
  // Ended or cancelled.
  Pointer done = std::move(p);
  // Erased before any release event is sent, so handlers already see activePointers without this
  // touch.
  pointers.erase(it);
  if (GameObject* press = done.data.pointerPress.get()) Send(press, PointerEventType::Up, done.data);
  // A click needs a real lift, no drag, and the same click handler under press and release.
  // Without a drag target dragging stays false, so sliding within one button still clicks.
  if (phase == TouchPhase::Ended && !done.data.dragging) {
    GameObject* click = FindHandler(hit, PointerEventType::Click);
    if (click != nullptr && click == done.clickTarget.get()) Send(click, PointerEventType::Click, done.data);
  }
  if (done.data.dragging)
    if (GameObject* d = done.data.pointerDrag.get()) Send(d, PointerEventType::EndDrag, done.data);
  // A touch leaves everything it entered when it lifts.
  UpdateHover(done, nullptr);
}

int EventSystem::activePointers() { return int(S().pointers.size()); }

GameObject* EventSystem::selected() { return S().selected.get(); }

// The new selection is stored before the callbacks, so selected() already returns it inside
// OnDeselect. Disabled receivers still get OnDeselect, but only usable ones get OnSelect.
void EventSystem::SetSelected(GameObject* go) {
  GameObject* old = S().selected.get();
  if (old == go) return;
  S().selected = go != nullptr ? Ref<GameObject>(go) : Ref<GameObject>();
  if (old != nullptr)
    for (auto& c : old->components())
      if (auto* r = dynamic_cast<TextReceiver*>(c.get()); r != nullptr && Object::IsAlive(c.get())) r->OnDeselect();
  if (go != nullptr)
    for (auto& c : go->components())
      if (auto* r = dynamic_cast<TextReceiver*>(c.get()); r != nullptr && Usable(c.get())) r->OnSelect();
}

// Negative or non-finite delays become 0, which still waits for the frame hook. Scheduled at time
// 10 with 2 seconds, the object goes on the first run at 12 or later.
void EventSystem::DestroyAfter(Object* obj, double seconds) {
  if (!Object::IsAlive(obj)) {
    Debug::LogWarning("Destroy: no live object given; ignored");
    return;
  }
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  S().destroys.push_back({obj->weak_from_this(), Time::time() + seconds});
}

int EventSystem::pendingDestroys() { return int(S().destroys.size()); }

}  // namespace engine::classic
