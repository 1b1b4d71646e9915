/*
 * Starts actions on targets and remembers the resulting tweens so that they can be stopped by
 * target. The builder functions only fill in an action; RunOn turns it into a tween and files its
 * id under the target's id in one of four maps, split by node or not and by engine-driven or
 * manual. A kill hook takes the id out again, while the stop functions take the entries out first
 * and remove that hook before killing. Manual tweens move only when UpdateTweenX is called. The
 * composites at the end use the same builders and runners.
 */
#include "ui/Tw.h"

#include <algorithm>
#include <deque>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Body2D.h"
#include "framework/util/SUtil.h"
#include "ui/UINode.h"

namespace ui {

using engine::tween::Ease;
using engine::tween::Tween;
using engine::tween::TweenEngine;
using engine::tween::TweenId;

namespace {
struct Entry {
  TWTarget target;
  std::vector<TweenId> tweens;
  int subscription = 0;  // the node's "disposed" listener
};
using Registry = std::map<uint64_t, Entry>;

struct Registries {
  Registry allTweenA;                      // UI nodes, engine-driven
  Registry allTweenX;                      // UI nodes, manual
  Registry allTweenB;                      // transforms and bodies, engine-driven
  Registry allTweenY;                      // transforms and bodies, manual
  std::vector<TweenId> allTweenListX;      // every manual tween, in run order
  std::deque<std::vector<TweenId>> walks;  // snapshots of allTweenListX, one per nested walk
  int walkDepth = 0;
};
// Allocated once and not deleted, so kill hooks that fire while the program shuts down still find
// valid maps.
Registries& R() {
  static Registries* r = new Registries();
  return *r;
}
Registry& RegistryFor(bool node, bool manual) {
  auto& r = R();
  return node ? (manual ? r.allTweenX : r.allTweenA) : (manual ? r.allTweenY : r.allTweenB);
}
Tween Handle(TweenId id) { return Tween(&TweenEngine::Get(), id); }

void Unsubscribe(Entry& e) {
  if (e.subscription == 0) return;
  if (UINode* n = e.target.node.get()) n->RemoveDisposedListener(e.subscription);
  e.subscription = 0;
}

TWAction::Ptr Make(TWKind kind, float duration, Ease ease) {
  auto a = std::make_shared<TWAction>(kind, duration);
  a->ease = ease;
  return a;
}
TWAction::Ptr Move(TWKind kind, float d, float x, float y, float z, bool hasZ, Ease e) {
  auto a = Make(kind, d, e);
  a->value = {x, y, z};
  a->hasZ = hasZ;
  return a;
}
// The amount goes into the slot of its axis and the others get 0, which the axis mask keeps from
// being applied: MoveToY with 5 stores (0,5,0) and leaves x and z alone.
TWAction::Ptr Axis(TWKind kind, float d, uint8_t axis, float v, Ease e) {
  auto a = Make(kind, d, e);
  a->axis = axis;
  a->value = {axis == engine::tween::AxisX ? v : 0, axis == engine::tween::AxisY ? v : 0,
              axis == engine::tween::AxisZ ? v : 0};
  return a;
}
}  // namespace

// ---- builders -------------------------------------------------------------------------------

tw::Ptr tw::MoveTo(float d, float x, float y, Ease e) { return Move(TWKind::TWMoveTo, d, x, y, 0, false, e); }
tw::Ptr tw::MoveTo(float d, engine::Vector2 p, Ease e) { return Move(TWKind::TWMoveTo, d, p.x, p.y, 0, false, e); }
tw::Ptr tw::MoveTo(float d, float x, float y, float z, Ease e) { return Move(TWKind::TWMoveTo, d, x, y, z, true, e); }
tw::Ptr tw::MoveBy(float d, float x, float y, Ease e) { return Move(TWKind::TWMoveBy, d, x, y, 0, false, e); }
tw::Ptr tw::MoveBy(float d, engine::Vector2 p, Ease e) { return Move(TWKind::TWMoveBy, d, p.x, p.y, 0, false, e); }
tw::Ptr tw::MoveBy(float d, float x, float y, float z, Ease e) { return Move(TWKind::TWMoveBy, d, x, y, z, true, e); }
tw::Ptr tw::MoveToX(float d, float v, Ease e) { return Axis(TWKind::TWMoveAxisTo, d, engine::tween::AxisX, v, e); }
tw::Ptr tw::MoveToY(float d, float v, Ease e) { return Axis(TWKind::TWMoveAxisTo, d, engine::tween::AxisY, v, e); }
tw::Ptr tw::MoveToZ(float d, float v, Ease e) { return Axis(TWKind::TWMoveAxisTo, d, engine::tween::AxisZ, v, e); }
tw::Ptr tw::MoveByX(float d, float v, Ease e) { return Axis(TWKind::TWMoveAxisBy, d, engine::tween::AxisX, v, e); }
tw::Ptr tw::MoveByY(float d, float v, Ease e) { return Axis(TWKind::TWMoveAxisBy, d, engine::tween::AxisY, v, e); }
tw::Ptr tw::MoveByZ(float d, float v, Ease e) { return Axis(TWKind::TWMoveAxisBy, d, engine::tween::AxisZ, v, e); }
tw::Ptr tw::ScaleTo(float d, float s, Ease e) { return Move(TWKind::TWScaleTo, d, s, s, s, true, e); }
tw::Ptr tw::ScaleTo(float d, float x, float y, Ease e) { return Move(TWKind::TWScaleTo, d, x, y, 1, false, e); }
tw::Ptr tw::ScaleTo(float d, engine::Vector2 s, Ease e) { return Move(TWKind::TWScaleTo, d, s.x, s.y, 1, false, e); }
tw::Ptr tw::ScaleTo(float d, float x, float y, float z, Ease e) { return Move(TWKind::TWScaleTo, d, x, y, z, true, e); }
tw::Ptr tw::ScaleBy(float d, float s, Ease e) { return Move(TWKind::TWScaleBy, d, s, s, s, true, e); }
tw::Ptr tw::ScaleBy(float d, float x, float y, Ease e) { return Move(TWKind::TWScaleBy, d, x, y, 0, false, e); }
tw::Ptr tw::ScaleBy(float d, engine::Vector2 s, Ease e) { return Move(TWKind::TWScaleBy, d, s.x, s.y, 0, false, e); }
tw::Ptr tw::ScaleBy(float d, float x, float y, float z, Ease e) { return Move(TWKind::TWScaleBy, d, x, y, z, true, e); }
tw::Ptr tw::AlphaTo(float d, float alpha, Ease e) { return Move(TWKind::TWAlphaTo, d, alpha, 0, 0, false, e); }
tw::Ptr tw::Rotate(TWKind kind, float d, float r, Ease e) {
  // Relies on the rotation kinds lying together in TWKind; a kind from outside that range becomes
  // a plain rotation to an absolute angle.
  if (kind < TWKind::TWRotateTo || kind > TWKind::TWRotateZBy) kind = TWKind::TWRotateTo;
  return Move(kind, d, r, 0, 0, false, e);
}
tw::Ptr tw::Shake(float d, float strength, Ease e) { return Move(TWKind::TWShake, d, strength, 0, 0, false, e); }
tw::Ptr tw::BezierFromTo(float d, float fx, float fy, float tx, float ty, float l1, float h1, float l2, float h2,
                         int dir) {
  auto a = Make(TWKind::TWBezierFromTo, d, Ease::Linear);
  a->from = {fx, fy, 0};
  a->to = {tx, ty, 0};
  a->length1 = l1, a->height1 = h1, a->length2 = l2, a->height2 = h2, a->dir = dir;
  return a;
}
// The argument types pick another kind: this one moves a scene object's local position, while the
// form with separate numbers moves a node. With node and scene object swapped, both yield no
// tween.
tw::Ptr tw::BezierFromTo(float d, engine::Vector3 f, engine::Vector3 t, float l1, float h1, float l2, float h2,
                         int dir) {
  auto a = Make(TWKind::TWBezierFromToXZY, d, Ease::Linear);
  a->from = f;
  a->to = t;
  a->length1 = l1, a->height1 = h1, a->length2 = l2, a->height2 = h2, a->dir = dir;
  return a;
}
tw::Ptr tw::Path(float d, std::vector<engine::Vector3> path, Ease e, engine::tween::PathType type, int mode,
                 int resolution, std::string gizmo) {
  auto a = Make(TWKind::TWPath, d, e);
  a->path = std::move(path);
  a->pathType = type;
  a->pathMode = mode;
  a->resolution = resolution < 2 ? 1 : resolution;
  a->gizmoColor = std::move(gizmo);
  return a;
}
tw::Ptr tw::Delay(float d) { return Make(TWKind::TWDelay, d, Ease::Linear); }
tw::Ptr tw::Callback(std::function<void()> f) { return Callback(0, std::move(f)); }
tw::Ptr tw::Callback(float d, std::function<void()> f) {
  auto a = Make(TWKind::TWCallback, d, Ease::Linear);
  a->callback = std::move(f);
  return a;
}
tw::Ptr tw::SeqCallback(std::function<void()> f) { return SeqCallback(0, std::move(f)); }
// Has an effect inside a sequence only: run alone it builds no tween, so f is not called. Callback
// works in both places.
tw::Ptr tw::SeqCallback(float d, std::function<void()> f) {
  auto a = Make(TWKind::TWSeqCallback, d, Ease::Linear);
  a->callback = std::move(f);
  return a;
}
tw::Ptr tw::RemoveSelf(float d) { return Make(TWKind::TWRemoveSelf, d, Ease::Linear); }
tw::Ptr tw::TextIntFromTo(float d, int64_t from, int64_t to, TWNumberMode mode, std::string prefix, std::string suffix,
                          Ease e) {
  auto a = Make(TWKind::TWTextIntFromTo, d, e);
  a->fromInt = from, a->toInt = to, a->numberMode = mode;
  a->prefix = std::move(prefix);
  a->suffix = std::move(suffix);
  return a;
}
tw::Ptr tw::TextTemplateValueFromTo(float d, int64_t from, int64_t to, std::string key, Ease e) {
  auto a = Make(TWKind::TWTextTemplateValueFromTo, d, e);
  a->fromInt = from, a->toInt = to;
  a->key = std::move(key);
  return a;
}
tw::Ptr tw::NumberFromTo(float d, double from, double to, std::function<void(double)> step, Ease e) {
  auto a = Make(TWKind::TWNumberFromTo, d, e);
  a->fromNumber = from, a->toNumber = to;
  a->stepCallback = std::move(step);
  return a;
}
tw::Ptr tw::Sequence(std::vector<Ptr> actions) {
  auto a = Make(TWKind::TWSequence, 0, Ease::Linear);
  a->actions = std::move(actions);
  return a;
}

// ---- runners --------------------------------------------------------------------------------

Tween tw::RunOn(const TWTarget& target, const Ptr& action, bool manual) {
  if (!action) {
    engine::Debug::LogError("tw->RunTween: no action");
    return {};
  }
  if (!target.alive()) {
    engine::Debug::LogWarning(std::string("tw->RunTween: the target is gone (") + action->kindName() + ")");
    return {};
  }
  Tween t = action->ApplyTween(target);
  if (!t.valid()) return t;
  const bool node = target.type == TWTarget::Node;
  Registry& reg = RegistryFor(node, manual);
  Entry& e = reg[target.id];
  e.target = target;
  const TweenId id = t.id();
  e.tweens.push_back(id);
  if (manual) {
    t.SetUpdate(engine::tween::UpdateType::Manual);
    R().allTweenListX.push_back(id);
  }
  // A node gets one listener per map, engine-driven and manual apart, since each disposal handler
  // stops just its own half.
  if (node && e.subscription == 0)
    e.subscription =
        target.node->AddDisposedListener(manual ? &tw::OnTargetRemovedFromStageX : &tw::OnTargetRemovedFromStage);
  const uint64_t key = target.id;
  // The hook looks the entry up again by key instead of keeping e, because the entry may have been
  // erased before the tween dies. Nodes and manual targets keep an empty entry while they live,
  // which also keeps the node's listener in place for the next run.
  t.OnKill([id, key, node, manual] {
    Registry& r = RegistryFor(node, manual);
    if (auto it = r.find(key); it != r.end()) {
      std::erase(it->second.tweens, id);
      // An engine-driven transform entry goes with its last tween; any entry goes once its
      // target is gone (its tweens die at their next update).
      if (it->second.tweens.empty() && ((!node && !manual) || !it->second.target.alive())) {
        Unsubscribe(it->second);
        r.erase(it);
      }
    }
    if (manual) {
      auto& list = R().allTweenListX;
      if (auto at = std::find(list.begin(), list.end(), id); at != list.end()) list.erase(at);
    }
  });
  return t;
}

Tween tw::RunTween(UINode* node, const Ptr& a) { return RunOn(TWTarget::Of(node), a, false); }
Tween tw::RunTween(engine::GameObject* go, const Ptr& a) { return RunOn(TWTarget::Of(go), a, false); }
Tween tw::RunTween(engine::physics::Body2D* b, const Ptr& a) { return RunOn(TWTarget::Of(b), a, false); }
Tween tw::RunTweenX(UINode* node, const Ptr& a) { return RunOn(TWTarget::Of(node), a, true); }
Tween tw::RunTweenX(engine::GameObject* go, const Ptr& a) { return RunOn(TWTarget::Of(go), a, true); }
Tween tw::RunTweenX(engine::physics::Body2D* b, const Ptr& a) { return RunOn(TWTarget::Of(b), a, true); }

void tw::StopTarget(uint64_t id, bool node, bool engineDriven, bool manual, bool clearComplete) {
  auto stop = [&](bool isManual) {
    Registry& reg = RegistryFor(node, isManual);
    auto it = reg.find(id);
    if (it == reg.end()) return;
    // The entry is moved out and erased before a tween is killed, so code run by a kill finds the
    // target already stopped, and a tween it starts gets a fresh entry instead of joining this
    // loop.
    Entry e = std::move(it->second);
    reg.erase(it);
    Unsubscribe(e);
    for (auto t = e.tweens.rbegin(); t != e.tweens.rend(); ++t) {
      Tween h = Handle(*t);
      // The bookkeeping is done here, so the hook from RunOn is removed before the kill. The loop
      // runs backwards: the tween started last is killed first.
      h.OnKill(nullptr);
      // Set on the disposal path, so finish callbacks are dropped for a node that is being
      // disposed; StopAllTween leaves them in place.
      if (clearComplete) h.OnComplete(nullptr);
      if (isManual) {
        auto& list = R().allTweenListX;
        if (auto at = std::find(list.begin(), list.end(), *t); at != list.end()) list.erase(at);
      }
      h.Kill();
    }
  };
  if (engineDriven) stop(false);
  if (manual) stop(true);
}

void tw::StopAllTween(UINode* node) {
  if (node) StopTarget(node->InstanceId(), true, true, true, false);
}
void tw::StopAllTween(engine::GameObject* go) {
  if (go) StopTarget(go->InstanceId(), false, true, true, false);
}
void tw::StopAllTween(engine::physics::Body2D* b) {
  if (b) StopTarget(b->InstanceId(), false, true, true, false);
}
void tw::OnTargetRemovedFromStage(UINode& node) { StopTarget(node.InstanceId(), true, true, false, true); }
void tw::OnTargetRemovedFromStageX(UINode& node) { StopTarget(node.InstanceId(), true, false, true, true); }

void tw::ClearAllTween() {
  auto& r = R();
  std::vector<TweenId> ids;
  for (Registry* reg : {&r.allTweenA, &r.allTweenX, &r.allTweenB, &r.allTweenY}) {
    for (auto& [key, e] : *reg) {
      // Ids are gathered and the maps emptied before the first kill, so no loop is walking a map
      // that a kill could change.
      Unsubscribe(e);
      ids.insert(ids.end(), e.tweens.begin(), e.tweens.end());
    }
    reg->clear();
  }
  r.allTweenListX.clear();
  for (TweenId id : ids) {
    Tween h = Handle(id);
    h.OnKill(nullptr);
    h.Kill();
  }
}

void tw::UpdateTweenX(float dt) {
  auto& r = R();
  // Callbacks may stop, clear or start manual tweens: walk a snapshot of the ids.
  if (size_t(r.walkDepth) == r.walks.size()) r.walks.emplace_back();
  // This reference must survive a nested call that adds another buffer, which a deque allows:
  // growing it at the end leaves its elements where they are. The outermost call uses buffer 0, a
  // call made from one of its callbacks buffer 1, and the buffers are reused next time.
  auto& ids = r.walks[size_t(r.walkDepth++)];
  // Tweens started during the walk are not in the copy and get their first step on a later call;
  // those stopped during it fail the IsActive test.
  ids.assign(r.allTweenListX.begin(), r.allTweenListX.end());
  for (size_t i = 0; i < ids.size(); ++i) {
    Tween h = Handle(ids[i]);
    if (!h.IsActive()) continue;
    h.ManualUpdate(dt);
    if (!h.IsActive() || h.IsComplete()) h.Kill();
  }
  r.walkDepth--;
}

tw::Counts tw::counts() {
  auto& r = R();
  return {r.allTweenA.size(), r.allTweenX.size(), r.allTweenListX.size(), r.allTweenB.size(), r.allTweenY.size()};
}

size_t tw::TweenCount(uint64_t id) {
  size_t n = 0;
  for (Registry* reg : {&R().allTweenA, &R().allTweenX, &R().allTweenB, &R().allTweenY})
    if (auto it = reg->find(id); it != reg->end()) n += it->second.tweens.size();
  return n;
}

// ---- composites -----------------------------------------------------------------------------

void tw::RunBezierJump(UINode* node, float normalScale, float toX, float toY, int sign,
                       std::function<void()> onFinish) {
  if (!node || node->isDisposed()) return;
  RunTween(node, ScaleTo(0.3f, normalScale, Ease::Linear));
  // Taken now, not when the arc starts 0.32 s later, so a move made in between is undone when the
  // arc begins from here.
  const engine::Vector3 start = node->position();
  engine::Ref<UINode> ref(node);
  // The wait lets the 0.3 s scaling finish first. The weak reference covers a node that goes away
  // meanwhile.
  RunTween(node, Callback(0.32f, [ref, normalScale, toX, toY, sign, start, onFinish] {
             UINode* n = ref.get();
             if (!n || n->isDisposed()) return;
             // These tweens run side by side. The arc ends at 0.6 s and calls onFinish; the
             // sequence with RemoveSelf disposes the node at 0.65 + 0.15 = 0.8 s, which is about
             // 1.12 s after the call. So the node is still there when onFinish runs.
             RunTween(n, Sequence({ScaleTo(0.4f, normalScale * 1.5f, Ease::InQuad),
                                   ScaleTo(0.5f, normalScale * 0.7f, Ease::OutQuad)}));
             Tween arc = RunTween(n, BezierFromTo(0.6f, start.x, start.y, toX, toY, 0.2f, 0.2f, 0.8f, 0.2f, sign));
             if (onFinish) arc.OnComplete(onFinish);
             RunTween(n, AlphaTo(0.25f, 0)->SetDelay(0.65f));
             RunTween(n, Sequence({Delay(0.65f), ScaleTo(0.15f, normalScale * 1.3f, Ease::Linear), RemoveSelf(0)}));
           }));
}

namespace {
// Split points of the counting: 20 % and 80 % of the way, truncated.
void SplitPoints(int64_t from, int64_t to, int64_t& a, int64_t& b) {
  // The span is taken in double, since subtracting two far-apart 64-bit numbers could overflow.
  // From 0 to 7 the points 1.4 and 5.6 become 1 and 5; counting down from 10 to 0 they are 8 and
  // 2.
  const double span = double(to) - double(from);
  a = static_cast<int64_t>(double(from) + span * 0.2);
  b = static_cast<int64_t>(double(from) + span * 0.8);
}
// A short bump that ends at scale 1 whatever the scale was before: for a duration of 2 s it waits
// 0.1 s, grows for 0.2 s and shrinks for 0.2 s, so it is over after a quarter of the time.
tw::Ptr Pop(float duration) {
  return tw::Sequence({tw::Delay(duration * 0.05f), tw::ScaleTo(duration * 0.1f, 1.2f, Ease::Linear),
                       tw::ScaleTo(duration * 0.1f, 1.0f, Ease::Linear)});
}
}  // namespace

void tw::RunNumber(UINode* node, int64_t from, int64_t to, TWNumberMode mode, std::string prefix, std::string suffix,
                   float duration, std::function<void()> onFinish) {
  if (!node || node->isDisposed()) return;
  int64_t a, b;
  SplitPoints(from, to, a, b);
  std::string first =
      mode == TWNumberMode::KMBT ? SUtil::ToKMBTUnitString(double(from)) : FormatCount(from, mode, "", "");
  // The start value is shown at once, so the old text does not linger until the first tween step.
  node->SetText(first.empty() ? first : prefix + first + suffix);
  RunTween(node, Pop(duration));
  // The shares of the time add up to 1. The first fifth of the way takes 11.7 % of it, the middle
  // three fifths 18.1 %, and the last fifth slows down over 70.2 %; for 2 s that is 0.234, 0.362
  // and 1.404 s.
  std::vector<Ptr> steps{TextIntFromTo(duration * 0.117f, from, a, mode, prefix, suffix, Ease::Linear),
                         TextIntFromTo(duration * 0.181f, a, b, mode, prefix, suffix, Ease::Linear),
                         TextIntFromTo(duration * 0.702f, b, to, mode, prefix, suffix, Ease::OutQuart)};
  // Placed last in the sequence, it runs after the final number has been written.
  if (onFinish) steps.push_back(Callback(std::move(onFinish)));
  RunTween(node, Sequence(std::move(steps)));
}

void tw::RunTemplateValue(UINode* node, int64_t from, int64_t to, std::string key, float duration) {
  if (!node || node->isDisposed()) return;
  int64_t a, b;
  SplitPoints(from, to, a, b);
  // Follows the same course as RunNumber, but the number goes into a template variable of the
  // node, and the flush makes the start value show before the first step.
  node->SetVar(key, std::to_string(from));
  node->FlushVars();
  RunTween(node, Pop(duration));
  RunTween(node, Sequence({TextTemplateValueFromTo(duration * 0.117f, from, a, key, Ease::Linear),
                           TextTemplateValueFromTo(duration * 0.181f, a, b, key, Ease::Linear),
                           TextTemplateValueFromTo(duration * 0.702f, b, to, key, Ease::OutQuart)}));
}

}  // namespace ui
