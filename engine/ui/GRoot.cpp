/*
 * Keeps a single UI root and connects it to the renderer, the screen and the input. The first
 * inst() builds the root and registers its callbacks; Reset() removes them and disposes the tree.
 * A touch runs from Began to its end through one Pointer entry, found by pointer id, which
 * remembers the begin node, the capturing nodes and the pressed button. Typed text and keys skip
 * the tree and go straight to the input in focus_.
 */
#include "engine/ui/GRoot.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/GButton.h"
#include "engine/ui/GList.h"
#include "engine/ui/GTextInput.h"

namespace engine::ui {

namespace {
std::shared_ptr<GRoot>& Instance() {
  static std::shared_ptr<GRoot> root;
  return root;
}

bool Contains(const GObject* ancestor, const GObject* node) {
  for (const GObject* p = node; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}
}  // namespace

GRoot::GRoot() {
  isRoot_ = true;
  SetName("GRoot");
  SetOpaque(true);
  designW_ = Screen::designWidth();
  designH_ = Screen::designHeight();
}

GRoot* GRoot::inst() {
  auto& root = Instance();
  if (!root) {
    root.reset(new GRoot());
    // The root is stored before Hook() runs, so a call to inst() from inside the hooking finds it
    // instead of building another.
    root->Hook();
  }
  return root.get();
}

bool GRoot::exists() { return Instance() != nullptr; }

void GRoot::Reset() {
  // Emptying the holder first makes exists() false during the teardown, so a text input destroyed
  // with the tree sees focused() as false and leaves the focus alone.
  auto root = std::move(Instance());
  if (!root) return;
  root->Unhook();
  root->Dispose();
}

void GRoot::Hook() {
  // The callbacks hold a bare this, so Unhook() has to run before the root is freed.
  layer_ = render::RenderSystem::Get().AddLayer(kLayerOrder, [this](render::DrawList& list) { DrawTree(list); });
  touchListener_ =
      Input::AddTouchListener([this](const TouchEvent& e) { HandleTouch(e.phase, e.screenPosition, e.pointerId); });
  resizeListener_ = Screen::AddResizeListener([this](int, int) { UpdateSize(); });
  textListener_ = Input::AddTextListener([this](const TextEvent& e) {
    if (GTextInput* in = focus()) {
      if (e.composing) in->SetComposition(e.text);
      else in->Insert(e.text);
    }
  });
  keyListener_ = Input::AddKeyListener([this](const KeyEvent& e) {
    if (GTextInput* in = focus(); in && e.down) in->HandleKey(e.key);
  });
  UpdateSize();
}

void GRoot::Unhook() {
  if (layer_) render::RenderSystem::Get().RemoveLayer(layer_);
  if (touchListener_) Input::RemoveListener(touchListener_);
  if (resizeListener_) Screen::RemoveResizeListener(resizeListener_);
  if (textListener_) Input::RemoveListener(textListener_);
  if (keyListener_) Input::RemoveListener(keyListener_);
  layer_ = touchListener_ = resizeListener_ = textListener_ = keyListener_ = 0;
  focus_.reset();
  pointers_.clear();
}

void GRoot::SetContentScale(int designWidth, int designHeight, ScreenMatch match) {
  designW_ = std::max(1, designWidth);
  designH_ = std::max(1, designHeight);
  match_ = match;
  UpdateSize();
}

void GRoot::UpdateSize() {
  float sw = float(Screen::width()), sh = float(Screen::height());
  float kw = sw / float(designW_), kh = sh / float(designH_);
  // With a 720 by 1280 design on a 1080 by 2400 screen, kw is 1.5 and kh 1.875; Both takes 1.5 and
  // the root becomes 720 by 1600 units.
  scale_ = match_ == ScreenMatch::Width ? kw : match_ == ScreenMatch::Height ? kh : std::min(kw, kh);
  // A screen of zero size would give 0, which is a divisor here and in ScreenToRoot.
  if (scale_ <= 0) scale_ = 1;
  SetSize(sw / scale_, sh / scale_);
}

void GRoot::DrawTree(render::DrawList& list) {
  Canvas canvas(list);
  Draw(canvas, Affine{scale_, 0, 0, scale_, 0, 0}, 1);
}

GObject* GRoot::HitTestAt(Vector2 position) {
  GObject* hit = HitTest(position);
  return hit ? hit : this;
}

GTextInput* GRoot::focus() const {
  GObject* f = focus_.get();
  return f ? f->asTextInput() : nullptr;
}

void GRoot::SetFocus(GTextInput* input) {
  GTextInput* old = focus();
  if (old == input) return;
  // Changed before the events fire, so a listener of onFocusOut already sees the new focus.
  focus_ = input ? Ref<GObject>(static_cast<GObject*>(input)) : Ref<GObject>();
  if (old) {
    old->SetComposition("");
    old->Fire(old->onFocusOut);
  }
  if (input) {
    Input::StartTextInput();
    input->Fire(input->onFocusIn);
  } else {
    Input::StopTextInput();
  }
}

GObject* GRoot::touchTarget(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.target.get();
}

void GRoot::CancelClick(int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  it->second.clickCancelled = true;
  if (GObject* b = it->second.pressed.get()) static_cast<GButton*>(b)->SetDown(false);
}

void GRoot::CaptureTouch(int pointerId, GObject* node) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !node) return;
  for (auto& r : it->second.captured)
    if (r.get() == node) return;
  it->second.captured.emplace_back(node);
}

// Stopping the event does not end this loop, since captured nodes do not depend on each other. A
// list handles the move before its own listeners run.
void GRoot::Dispatch(EventListeners GObject::*event, const std::vector<Ref<GObject>>& nodes, EventContext& ctx) {
  for (const auto& r : nodes) {
    GObject* n = r.get();
    if (!n) continue;
    ctx.sender = n;
    if (event == &GObject::onTouchMove)
      if (GList* list = n->asList()) list->HandleTouch(TouchPhase::Moved, ctx);
    (n->*event).Call(ctx);
  }
}

void GRoot::HandleTouch(TouchPhase phase, Vector2 screenPosition, int pointerId) {
  if (IsDestroyed()) return;
  Vector2 pos = ScreenToRoot(screenPosition);
  EventContext ctx;
  ctx.position = pos;
  ctx.pointerId = pointerId;

  if (phase == TouchPhase::Began) {
    GObject* hit = HitTestAt(pos);
    Pointer& p = pointers_[pointerId];
    p = Pointer{};
    p.target = Ref<GObject>(hit);
    p.start = pos;
    ctx.initiator = hit;
    // Bubble from the hit node; every node reached captures the touch.
    std::vector<Ref<GObject>> chain;
    std::vector<std::shared_ptr<Object>> hold;  // listeners may dispose and drop these nodes
    for (GObject* n = hit; n; n = n->parent()) {
      chain.emplace_back(n);
      hold.push_back(n->shared_from_this());
    }
    for (auto& r : chain) {
      GObject* n = r.get();
      if (!n) continue;
      // Captured before its listeners run, so the node that stops the bubbling still gets the
      // moves and the end, while the ancestors above it are not added.
      p.captured.push_back(r);
      ctx.sender = n;
      if (GList* list = n->asList()) list->HandleTouch(TouchPhase::Began, ctx);
      n->onTouchBegin.Call(ctx);
      if (ctx.stopped) break;
    }
    GTextInput* input = nullptr;
    for (GObject* n = hit; n && !input && !n->IsDestroyed(); n = n->parent()) input = n->asTextInput();
    SetFocus(input && input->editable() && !input->IsDestroyed() ? input : nullptr);
    if (input && focus() == input) {
      input->PointerDown(input->GlobalToLocal(pos));
      pointers_[pointerId].input = Ref<GObject>(static_cast<GObject*>(input));
    }
    // The nearest button at or above the hit node goes down, even if a listener stopped the
    // bubbling below it.
    for (GObject* n = hit; n && !n->IsDestroyed(); n = n->parent())
      if (GButton* b = n->asButton()) {
        b->SetDown(true);
        pointers_[pointerId].pressed = Ref<GObject>(b);
        break;
      }
    return;
  }

  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // A copy, because listeners may call CaptureTouch and grow the original; a node added during a
  // move gets the next event.
  std::vector<Ref<GObject>> captured = it->second.captured;
  ctx.initiator = it->second.target.get();
  if (phase == TouchPhase::Moved) {
    if (GObject* in = it->second.input.get(); in && in->asTextInput() && focus() == in)
      in->asTextInput()->PointerDrag(in->GlobalToLocal(pos));
    Dispatch(&GObject::onTouchMove, captured, ctx);
    return;
  }
  // Lists hear of the end while the pointer entry still exists, so a CancelClick from one of them
  // still counts below.
  for (const auto& r : captured)
    if (GObject* n = r.get(); n && n->asList()) {
      ctx.sender = n;
      n->asList()->HandleTouch(phase, ctx);
    }

  Pointer p = std::move(it->second);
  pointers_.erase(it);
  if (GObject* b = p.pressed.get()) static_cast<GButton*>(b)->SetDown(false);
  Dispatch(&GObject::onTouchEnd, captured, ctx);
  if (phase != TouchPhase::Ended || p.clickCancelled || IsDestroyed()) return;
  GObject* begin = p.target.get();
  if (!begin) return;
  GObject* end = HitTestAt(pos);
  // Climbs from the begin node until the end node lies inside. Pressing a button's label and
  // releasing on its icon clicks the button; releasing on a sibling button clicks their common
  // parent.
  GObject* clicked = begin;
  while (clicked && !Contains(clicked, end)) clicked = clicked->parent();
  // When only the root holds both, a click is made only if the touch began on the root itself.
  if (!clicked || (clicked == this && begin != this)) return;
  EventContext click;
  click.position = pos;
  click.pointerId = pointerId;
  click.initiator = clicked;
  std::vector<Ref<GObject>> chain;
  std::vector<std::shared_ptr<Object>> hold;
  for (GObject* n = clicked; n; n = n->parent()) {
    chain.emplace_back(n);
    hold.push_back(n->shared_from_this());
  }
  GObject* below = nullptr;  // the previous node of the chain
  for (auto& r : chain) {
    GObject* n = r.get();
    if (!n) break;
    click.sender = n;
    // A list learns which direct child the click came up through; a click on the list itself has
    // no child below.
    if (GList* list = n->asList(); list && below && below->parent() == n) list->HandleClick(below, click);
    if (!click.stopped) n->onClick.Call(click);
    if (click.stopped) break;
    below = n;
  }
}

}  // namespace engine::ui
