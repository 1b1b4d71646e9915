/*
 * Fades and scales nodes by running a fraction from 0 to 1 on the current driver and writing start
 * + (target - start) * fraction to the node at every update. TweenFade and TweenScale read the
 * start value once, then go through the shared Tween helper, which stops as soon as its node is
 * gone. The driver is created on first use and owns the running tweens, so an id has meaning only
 * to the driver that gave it out.
 */
#include "engine/ui/NodeTween.h"

#include <algorithm>
#include <map>

#include "engine/tween/Tween.h"
#include "engine/ui/GObject.h"

namespace engine::ui {

namespace {
tween::Ease::Kind EngineEase(Ease ease) {
  switch (ease) {
    case Ease::Linear: return tween::Ease::Linear;
    case Ease::QuadIn: return tween::Ease::InQuad;
    case Ease::QuadOut: return tween::Ease::OutQuad;
    case Ease::QuadInOut: return tween::Ease::InOutQuad;
    case Ease::CubicOut: return tween::Ease::OutCubic;
    case Ease::BackOut: return tween::Ease::OutBack;
    case Ease::InCirc: return tween::Ease::InCirc;
    case Ease::OutBounce: return tween::Ease::OutBounce;
    case Ease::SineInOut: return tween::Ease::InOutSine;
    case Ease::ElasticOut: return tween::Ease::OutElastic;
  }
  return tween::Ease::Linear;
}
}  // namespace

// The ends return exactly 0 and 1 without evaluating the curve, so a finished tween lands on its
// target. In between, curves such as BackOut may leave the range, so callers must accept fractions
// above 1.
double ApplyEase(Ease ease, double t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  if (t <= 0 || t >= 1) return t;
  return double(tween::Ease(EngineEase(ease)).Evaluate(float(t)));
}

namespace {
// Every node tween is a 0 → 1 tween of the engine's tween library on the scaled game time; the
// node's value follows the eased fraction. A node gone ends the tween without its completion.
class EngineDriver : public TweenDriver {
 public:
  ~EngineDriver() override {
    for (auto& [id, t] : tweens_) t.Kill();
  }
  int Start(double seconds, Ease ease, std::function<bool(double)> update, std::function<void()> complete) override {
    Prune();
    int id = next_++;
    struct State {
      float progress = 0;
      bool dead = false;
    };
    // Shared by the callbacks below, so it outlives this call. Once update answers false, dead
    // stops further updates, makes the link condition fail and holds back the completion.
    auto st = std::make_shared<State>();
    auto t = tween::TweenEngine::Get()
                 .ToFloat([st] { return st->progress; },
                          [st, ease, update = std::move(update)](float v) {
                            st->progress = v;
                            // The library tween is linear and the ease is applied here, so the
                            // curve takes effect once.
                            if (!st->dead && !update(ApplyEase(ease, v))) st->dead = true;
                          },
                          1.0f, float(std::max(0.0, seconds)))
                 .SetEase(tween::Ease::Linear)
                 .SetLink([st] { return !st->dead; })
                 .OnComplete([st, complete = std::move(complete)] {
                   if (!st->dead && complete) complete();
                 });
    tweens_[id] = t;
    return id;
  }
  void Kill(int id) override {
    auto it = tweens_.find(id);
    if (it == tweens_.end()) return;
    it->second.Kill();
    tweens_.erase(it);
  }
  int running() const override {
    int n = 0;
    for (auto& [id, t] : tweens_) n += t.valid();
    return n;
  }

 private:
  void Prune() {
    for (auto it = tweens_.begin(); it != tweens_.end();) it = it->second.valid() ? std::next(it) : tweens_.erase(it);
  }
  std::map<int, tween::Tween> tweens_;
  int next_ = 1;
};

std::unique_ptr<TweenDriver>& Current() {
  static std::unique_ptr<TweenDriver> d;
  return d;
}

// Starting a tween does not stop an earlier one on the same node; both would then write to it.
int Tween(GObject& node, double seconds, Ease ease, std::function<void(GObject&, double)> apply,
          std::function<void()> complete) {
  Ref<GObject> ref(&node);
  return TweenDriver::Get().Start(
      seconds, ease,
      [ref, apply = std::move(apply)](double e) {
        GObject* n = ref.get();
        if (!n) return false;  // disposed: killed, no completion
        apply(*n, e);
        return true;
      },
      std::move(complete));
}
}  // namespace

TweenDriver& TweenDriver::Get() {
  if (!Current()) Current() = std::make_unique<EngineDriver>();
  return *Current();
}

// The old driver is destroyed here, and the built-in one kills its tweens as it goes. With null,
// the next Get builds a fresh one.
void TweenDriver::Set(std::unique_ptr<TweenDriver> driver) { Current() = std::move(driver); }

// From alpha 1 to 0.2, a fraction of 0.5 gives 1 + (0.2 - 1) * 0.5 = 0.6.
int TweenFade(GObject& node, float alpha, double seconds, Ease ease, std::function<void()> complete) {
  float from = node.alpha();
  return Tween(
      node, seconds, ease, [from, alpha](GObject& n, double e) { n.SetAlpha(float(from + (alpha - from) * e)); },
      std::move(complete));
}

int TweenScale(GObject& node, float sx, float sy, double seconds, Ease ease, std::function<void()> complete) {
  float fx = node.scaleX(), fy = node.scaleY();
  return Tween(
      node, seconds, ease,
      [fx, fy, sx, sy](GObject& n, double e) { n.SetScale(float(fx + (sx - fx) * e), float(fy + (sy - fy) * e)); },
      std::move(complete));
}

void KillTween(int id) { TweenDriver::Get().Kill(id); }

}  // namespace engine::ui
