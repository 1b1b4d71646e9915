/*
 * Turns an action's stored settings into a live engine tween for one target. ApplyTween is the way
 * in for a single action; the work is in Build, which picks getters and setters by kind and target
 * type, then lets Settings add the shared options. The setters hold the target weakly and look it
 * up again at each step, so it may go away while its tween runs. A sequence builds its children
 * for the same target and joins them through ApplySequence, which turns waits and callbacks into
 * intervals and calls on the parent.
 */
#include "ui/TWAction.h"

#include <cmath>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Body2D.h"
#include "framework/util/SUtil.h"
#include "ui/UINode.h"

namespace ui {

using engine::Vector2;
using engine::Vector3;
using engine::tween::Tween;
using engine::tween::TweenEngine;
namespace tween = engine::tween;

TWTarget TWTarget::Of(UINode* n) {
  TWTarget t;
  t.type = Node;
  t.node = engine::Ref<UINode>(n);
  t.id = n ? n->InstanceId() : 0;
  return t;
}
TWTarget TWTarget::Of(engine::GameObject* go) {
  TWTarget t;
  t.type = Transform;
  t.object = engine::Ref<engine::GameObject>(go);
  t.id = go ? go->InstanceId() : 0;
  return t;
}
// The body's object is kept beside the body itself, because TWRemoveSelf destroys the object and
// not the body component.
TWTarget TWTarget::Of(engine::physics::Body2D* b) {
  TWTarget t;
  t.type = Body;
  t.body = engine::Ref<engine::physics::Body2D>(b);
  t.object = engine::Ref<engine::GameObject>(b ? b->gameObject() : nullptr);
  t.id = b ? b->InstanceId() : 0;
  return t;
}
bool TWTarget::alive() const {
  switch (type) {
    case Node: {
      UINode* n = node.get();
      // A disposed node counts as gone even while something still holds it in memory, so links
      // made from this test drop its tweens.
      return n && !n->isDisposed();
    }
    case Transform: return object.get() != nullptr;
    case Body: return body.get() != nullptr;
  }
  return false;
}

namespace {
struct Access3 {
  std::function<Vector3()> get;
  std::function<void(Vector3)> set;
};

// Position of the target: the node's (written while not disposed), the transform's local one
// (zero and no writes once gone), or the body's through MovePosition (z of its transform).
Access3 PositionOf(const TWTarget& t) {
  switch (t.type) {
    case TWTarget::Node:
      return {[n = t.node] { return n ? n->position() : Vector3{}; },
              [n = t.node](Vector3 p) {
                if (UINode* node = n.get(); node && !node->isDisposed()) node->SetPosition(p);
              }};
    case TWTarget::Transform:
      return {[o = t.object] { return o ? o->transform().localPosition : Vector3{}; },
              [o = t.object](Vector3 p) {
                if (auto* go = o.get()) go->transform().localPosition = p;
              }};
    case TWTarget::Body:
      return {[b = t.body] {
                auto* body = b.get();
                if (!body) return Vector3{};
                Vector2 p = body->position();
                // The physics position is flat, so z comes from the transform; without it a read
                // would report z 0 for an object lying at another depth. The writer passes x and y
                // only.
                float z = body->gameObject() ? body->gameObject()->transform().localPosition.z : 0;
                return Vector3{p.x, p.y, z};
              },
              [b = t.body](Vector3 p) {
                if (auto* body = b.get()) body->MovePosition({p.x, p.y});
              }};
  }
  return {};
}

// Differs from PositionOf for scene objects alone. TWPath uses it, so path points for an object
// are world points, while moves and shakes work in local ones.
Access3 WorldPositionOf(const TWTarget& t) {
  if (t.type != TWTarget::Transform) return PositionOf(t);
  return {[o = t.object] { return o ? o->transform().position() : Vector3{}; },
          [o = t.object](Vector3 p) {
            if (auto* go = o.get()) go->transform().SetPosition(p);
          }};
}

// The four weights add up to 1, so the curve starts at p0 for t 0, ends at p3 for t 1, and at t
// 0.5 mixes the points as 0.125, 0.375, 0.375 and 0.125.
Vector3 Cubic(double t, const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3) {
  const double u = 1 - t, a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
  return {float(a * p0.x + b * p1.x + c * p2.x + d * p3.x), float(a * p0.y + b * p1.y + c * p2.y + d * p3.y),
          float(a * p0.z + b * p1.z + c * p2.z + d * p3.z)};
}

// A ratio run from 0 to 1 (the getter reads 0), each step handed to f.
Tween Ratio(float duration, std::function<void(float)> f) {
  return TweenEngine::Get().ToFloat([] { return 0.0f; }, std::move(f), 1.0f, duration);
}
}  // namespace

// Lengths are fractions of the way from start to end, and heights are multiples of that same
// distance, measured square to it. From (0,0) to (10,0) with l1 0.2 and h1 0.2 the first point is
// (2,2) when dir is 0 or more, and (2,-2) when it is negative.
void BezierControls2D(double fx, double fy, double tx, double ty, double l1, double h1, double l2, double h2, int dir,
                      double out[4]) {
  const double dx = tx - fx, dy = ty - fy;
  if (dir < 0) {
    out[0] = fx + dx * l1 + dy * h1, out[1] = fy + dy * l1 - dx * h1;
    out[2] = fx + dx * l2 + dy * h2, out[3] = fy + dy * l2 - dx * h2;
  } else {
    out[0] = fx + dx * l1 - dy * h1, out[1] = fy + dy * l1 + dx * h1;
    out[2] = fx + dx * l2 - dy * h2, out[3] = fy + dy * l2 + dx * h2;
  }
}

// The same idea in space, with the sideways direction found by a cross product. From (0,0,0) to
// (10,0,0) the perpendicular is (0,-1,0), so l1 0.2 and h1 0.2 give (2,-2,0) for dir 0 or less and
// (2,2,0) above. A dir of 0 goes with the negative side here, but with the positive side in the
// 2-D version.
void BezierControls3D(const Vector3& from, const Vector3& to, double l1, double h1, double l2, double h2, int dir,
                      Vector3& c1, Vector3& c2) {
  const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, dz = double(to.z) - from.z;
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(d > 0)) {  // identical ends: the arc is the point
    c1 = c2 = from;
    return;
  }
  const double nx = dx / d, ny = dy / d, nz = dz / d;
  // A unit perpendicular: n crossed with the world axis least aligned with it.
  double ax = 0, ay = 0, az = 0;
  // A direction near the z axis would make its cross product with z almost zero, and the division
  // by pl unstable. With an absolute nz below 0.9 the product is at least 0.43 long; otherwise the
  // x axis is used and it is at least 0.9 long.
  if (std::fabs(nz) < 0.9) az = 1;
  else ax = 1;
  double px = ny * az - nz * ay, py = nz * ax - nx * az, pz = nx * ay - ny * ax;
  const double pl = std::sqrt(px * px + py * py + pz * pz);
  px /= pl, py /= pl, pz /= pl;
  const double s = dir <= 0 ? 1 : -1;
  auto at = [&](double l, double h) {
    return Vector3{float(from.x + nx * d * l + s * px * d * h), float(from.y + ny * d * l + s * py * d * h),
                   float(from.z + nz * d * l + s * pz * d * h)};
  };
  c1 = at(l1, h1);
  c2 = at(l2, h2);
}

std::string FormatCount(int64_t v, TWNumberMode mode, const std::string& prefix, const std::string& suffix) {
  std::string s;
  switch (mode) {
    case TWNumberMode::Normal: s = std::to_string(v); break;
    case TWNumberMode::KMBT: s = SUtil::ToKMBTUnitStringL(v); break;
    case TWNumberMode::Thousand: s = SUtil::ToThousandsTagStringL(v); break;
    // The currency modes scale the amount by 0.0001 before formatting, so 12345 is formatted from
    // 1.2345; they differ in the two arguments that follow.
    case TWNumberMode::Currency30: s = SUtil::NumberToString(double(v) * 0.0001, 3, false); break;
    case TWNumberMode::Currency2: s = SUtil::NumberToString(double(v) * 0.0001, 2, true); break;
    case TWNumberMode::Currency20: s = SUtil::NumberToString(double(v) * 0.0001, 2, false); break;
    case TWNumberMode::Currency:
    case TWNumberMode::Currency3: s = SUtil::NumberToString(double(v) * 0.0001, 3, true); break;
  }
  if (s.empty()) return s;
  return prefix + s + suffix;
}

const char* TWAction::kindName() const {
  // Indexed by the enum value, so the order must follow TWKind exactly; a kind inserted there
  // without a name here shifts the later names and reads past the end for the last one.
  static const char* const kNames[] = {
      "TWMoveTo",       "TWMoveBy",       "TWMoveAxisTo",      "TWMoveAxisBy",    "TWScaleTo",
      "TWScaleBy",      "TWAlphaTo",      "TWRotateTo",        "TWRotateBy",      "TWRotateXTo",
      "TWRotateXBy",    "TWRotateYTo",    "TWRotateYBy",       "TWRotateZTo",     "TWRotateZBy",
      "TWShake",        "TWBezierFromTo", "TWBezierFromToXZY", "TWPath",          "TWDelay",
      "TWCallback",     "TWSeqCallback",  "TWRemoveSelf",      "TWTextIntFromTo", "TWTextTemplateValueFromTo",
      "TWNumberFromTo", "TWSequence"};
  return kNames[int(kind)];
}

// These kinds join a sequence without a tween of their own. Building one for them would create a
// separate timer that the sequence does not own.
bool TWAction::allowApplySequenceTween() const {
  return kind != TWKind::TWCallback && kind != TWKind::TWSeqCallback && kind != TWKind::TWDelay;
}

// Of a wait or callback action only the duration and the callback count here: its own delay, loops
// and ease are not read. An invalid tween is left out and takes no time, so the next action
// follows directly on the previous one.
void TWAction::ApplySequence(Tween& seq, Tween t) const {
  switch (kind) {
    case TWKind::TWDelay: seq.AppendInterval(_duration); break;
    case TWKind::TWCallback:
    case TWKind::TWSeqCallback:
      if (_duration > 0) seq.AppendInterval(_duration);
      seq.AppendCallback(callback);
      break;
    default:
      if (t.valid()) seq.Append(t);
      break;
  }
}

// The link holds a copy of the target, whose references are weak, so the engine can drop the tween
// once the target has gone without the tween keeping it alive. The Bezier arcs, callbacks and
// removals pass false for loops, so a loop count set on them has no effect.
void TWAction::Settings(Tween& t, const TWTarget& target, bool withEase, bool withLoops) const {
  t.SetTarget(target.id);
  if (withEase) t.SetEase(ease);
  if (withLoops) t.SetLoops(loops);
  t.SetDelay(delay);
  t.SetLink([target] { return target.alive(); });
}

Tween TWAction::ApplyTween(const TWTarget& target) const {
  Tween t = Build(target);
  if (!t.valid() && kind != TWKind::TWSeqCallback)
    engine::Debug::LogWarning(std::string("tw->") + kindName() + " makes no tween on this kind of target");
  return t;
}

Tween TWAction::Build(const TWTarget& target) const {
  auto& E = TweenEngine::Get();
  const bool node = target.type == TWTarget::Node, tr = target.type == TWTarget::Transform,
             body = target.type == TWTarget::Body;
  const float d = _duration;
  Tween t;
  // For a target the kind cannot animate: the timer changes nothing but lasts as long, so a
  // sequence containing it keeps its timing.
  auto timer = [&] {
    Tween x = E.Timer(d);
    Settings(x, target, true, true);
    return x;
  };
  switch (kind) {
    case TWKind::TWMoveTo:
    case TWKind::TWMoveBy:
    case TWKind::TWMoveAxisTo:
    case TWKind::TWMoveAxisBy: {
      const bool axisKind = kind == TWKind::TWMoveAxisTo || kind == TWKind::TWMoveAxisBy;
      // On a body TWMoveAxisBy takes its value as an end point, while TWMoveBy stays an offset for
      // every target.
      const bool relative = kind == TWKind::TWMoveBy || (kind == TWKind::TWMoveAxisBy && !body);
      Access3 a = PositionOf(target);
      t = E.ToVector3(a.get, a.set, value, d);
      // Axes outside the mask keep what the target has. A move built from x and y alone leaves the
      // z of an object or body as it is, and the filler z of 0 in value is not used.
      if (axisKind) t.SetAxis(axis);
      else if (!hasZ && !node) t.SetAxis(tween::AxisX | tween::AxisY);
      t.SetRelative(relative);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWScaleTo:
    case TWKind::TWScaleBy: {
      const bool relative = kind == TWKind::TWScaleBy;
      if (node) {
        t = E.ToVector2(
            [n = target.node] {
              return n ? n->scale() : Vector2{1, 1};
            },
            [n = target.node](Vector2 s) {
              if (UINode* x = n.get(); x && !x->isDisposed()) x->SetScale(s);
            },
            Vector2{value.x, value.y}, d);
      } else if (tr) {
        t = E.ToVector3([o = target.object] { return o ? o->transform().localScale : Vector3{}; },
                        [o = target.object](Vector3 s) {
                          if (auto* go = o.get()) go->transform().localScale = s;
                        },
                        value, d);
        if (!hasZ) t.SetAxis(tween::AxisX | tween::AxisY);
      } else {
        return timer();
      }
      t.SetRelative(relative);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWAlphaTo:
      if (!node) return timer();
      t = E.ToFloat([n = target.node] { return n ? n->alpha() : 0.0f; },
                    [n = target.node](float a) {
                      if (UINode* x = n.get(); x && !x->isDisposed()) x->SetAlpha(a);
                    },
                    value.x, d);
      Settings(t, target, true, true);
      return t;
    case TWKind::TWRotateTo:
    case TWKind::TWRotateBy:
    case TWKind::TWRotateXTo:
    case TWKind::TWRotateXBy:
    case TWKind::TWRotateYTo:
    case TWKind::TWRotateYBy:
    case TWKind::TWRotateZTo:
    case TWKind::TWRotateZBy: {
      const int k = int(kind) - int(TWKind::TWRotateTo);  // 0,1: plain; 2..7: X, Y, Z pairs
      // The To and By kinds alternate in the enum: TWRotateYBy is at offset 5, which is odd and so
      // relative, and lies below 6 and so picks the Y axis further down.
      const bool relative = (k % 2) == 1;
      if (body) return timer();
      if (node) {
        // A node has one angle, so the X, Y and Z kinds turn it just as the plain ones do.
        t = E.ToFloat([n = target.node] { return n ? n->rotation() : 0.0f; },
                      [n = target.node](float r) {
                        if (UINode* x = n.get(); x && !x->isDisposed()) x->SetRotation(r);
                      },
                      value.x, d);
      } else {
        // A scene object needs a named axis. The empty tween makes ApplyTween warn, and inside a
        // sequence the step is skipped with no time spent.
        if (k < 2) return Tween();
        const uint8_t ax = k < 4 ? tween::AxisX : k < 6 ? tween::AxisY : tween::AxisZ;
        Vector3 end{ax == tween::AxisX ? value.x : 0, ax == tween::AxisY ? value.x : 0,
                    ax == tween::AxisZ ? value.x : 0};
        t = E.ToVector3([o = target.object] { return o ? o->transform().localEulerAngles : Vector3{}; },
                        [o = target.object](Vector3 e) {
                          if (auto* go = o.get()) go->transform().localEulerAngles = e;
                        },
                        end, d);
        t.SetAxis(ax);
      }
      t.SetRelative(relative);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWShake: {
      if (body) return timer();
      Access3 a = PositionOf(target);
      t = E.Shake(a.get, a.set, d, Vector3{value.x, value.x, node ? 0.0f : value.x}, 10, 90, true);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWBezierFromTo: {
      if (body) return timer();
      if (!node) return Tween();
      double c[4];
      BezierControls2D(from.x, from.y, to.x, to.y, length1, height1, length2, height2, dir, c);
      const Vector3 p0{from.x, from.y, 0}, p1{float(c[0]), float(c[1]), 0}, p2{float(c[2]), float(c[3]), 0},
          p3{to.x, to.y, 0};
      // The arc starts at from, not at the node's present position, so a node elsewhere jumps
      // there on the first step. The z is read at each step and written back, which lets something
      // else change it meanwhile.
      t = Ratio(d, [n = target.node, p0, p1, p2, p3](float r) {
        UINode* x = n.get();
        if (!x || x->isDisposed()) return;
        Vector3 b = Cubic(r, p0, p1, p2, p3);
        Vector3 now = x->position();
        x->SetPosition({b.x, b.y, now.z});
      });
      Settings(t, target, true, false);
      return t;
    }
    case TWKind::TWBezierFromToXZY: {
      if (body) return timer();
      if (!tr) return Tween();
      Vector3 c1, c2;
      BezierControls3D(from, to, length1, height1, length2, height2, dir, c1, c2);
      t = Ratio(d, [o = target.object, p0 = from, c1, c2, p3 = to](float r) {
        if (auto* go = o.get()) go->transform().localPosition = Cubic(r, p0, c1, c2, p3);
      });
      Settings(t, target, true, false);
      return t;
    }
    case TWKind::TWPath: {
      if (body) return timer();
      Access3 a = node ? PositionOf(target) : WorldPositionOf(target);
      t = E.Path(a.get, a.set, path, d, pathType, resolution < 2 ? 1 : resolution);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWTextIntFromTo:
    case TWKind::TWTextTemplateValueFromTo: {
      if (body) return timer();
      if (!node) return Tween();
      std::function<void(int64_t)> set;
      if (kind == TWKind::TWTextIntFromTo)
        set = [n = target.node, mode = numberMode, p = prefix, s = suffix](int64_t v) {
          if (UINode* x = n.get(); x && !x->isDisposed()) x->SetText(FormatCount(v, mode, p, s));
        };
      else
        set = [n = target.node, k = key](int64_t v) {
          UINode* x = n.get();
          if (!x || x->isDisposed()) return;
          x->SetVar(k, std::to_string(v));
          x->FlushVars();
        };
      t = E.ToInt64([v = fromInt] { return v; }, std::move(set), toInt, d);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWNumberFromTo: {
      if (body) return timer();
      t = E.ToFloat([v = fromNumber] { return float(v); },
                    [f = stepCallback](float v) {
                      if (f) f(double(v));
                    },
                    float(toNumber), d);
      Settings(t, target, true, true);
      return t;
    }
    case TWKind::TWDelay: {
      t = E.Timer(d);
      t.SetTarget(target.id);
      return t;
    }
    case TWKind::TWCallback: {
      t = E.Timer(d);
      t.OnComplete(callback);
      Settings(t, target, false, false);
      return t;
    }
    case TWKind::TWSeqCallback: return Tween();
    case TWKind::TWRemoveSelf: {
      t = E.Timer(d);
      // The copied target is weak, so one that went away earlier is skipped. For a body,
      // target.object is its owner, and that is what gets destroyed.
      t.OnComplete([target] {
        if (target.type == TWTarget::Node) {
          if (UINode* n = target.node.get()) n->Dispose();
        } else if (auto* go = target.object.get()) {
          engine::Object::Destroy(go);
        }
      });
      Settings(t, target, false, false);
      return t;
    }
    case TWKind::TWSequence: {
      if (body) return timer();
      Tween seq = E.Sequence();
      for (const Ptr& a : actions) {
        if (!a) continue;
        Tween child;
        // Build is called directly, so an unsupported child gives no warning. Children keep their
        // own ease, loops, delay and link, while the loops and delay set below repeat and postpone
        // the row as a whole.
        if (a->allowApplySequenceTween()) child = a->Build(target);
        a->ApplySequence(seq, child);
      }
      seq.SetTarget(target.id);
      seq.SetLoops(loops);
      seq.SetDelay(delay);
      seq.SetLink([target] { return target.alive(); });
      return seq;
    }
  }
  return t;
}

}  // namespace ui
