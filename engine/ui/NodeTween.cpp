#include "engine/ui/NodeTween.h"

#include <cmath>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/ui/GObject.h"

namespace engine::ui {

double ApplyEase(Ease ease, double t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return 1 - (1 - t) * (1 - t);
    case Ease::QuadInOut: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    case Ease::CubicOut: return 1 - std::pow(1 - t, 3);
    case Ease::BackOut: {
      const double c1 = 1.70158, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    }
  }
  return t;
}

namespace {
// Steps every tween once a frame on the game time.
class FrameDriver : public TweenDriver {
 public:
  ~FrameDriver() override {
    if (hook_) Application::Instance().RemoveFrameHook(hook_);
  }
  int Start(double seconds, Ease ease, std::function<bool(double)> update, std::function<void()> complete) override {
    int id = next_++;
    tweens_[id] = {seconds, 0, ease, std::move(update), std::move(complete)};
    if (!hook_) hook_ = Application::Instance().AddFrameHook([this] { Step(); });
    return id;
  }
  void Kill(int id) override { tweens_.erase(id); }
  int running() const override { return int(tweens_.size()); }

 private:
  struct Tween {
    double seconds, elapsed;
    Ease ease;
    std::function<bool(double)> update;
    std::function<void()> complete;
  };
  void Step() {
    double dt = Time::deltaTime();
    std::vector<int> ids;
    for (auto& [id, _] : tweens_) ids.push_back(id);
    for (int id : ids) {
      auto it = tweens_.find(id);
      if (it == tweens_.end()) continue;
      Tween& t = it->second;
      t.elapsed += dt;
      double f = t.seconds <= 0 ? 1 : std::min(1.0, t.elapsed / t.seconds);
      if (!t.update(ApplyEase(t.ease, f))) {
        tweens_.erase(id);
        continue;
      }
      if (f >= 1) {
        auto done = std::move(t.complete);
        tweens_.erase(id);
        if (done) done();
      }
    }
    if (tweens_.empty() && hook_) {
      Application::Instance().RemoveFrameHook(hook_);
      hook_ = 0;
    }
  }
  std::map<int, Tween> tweens_;
  int next_ = 1, hook_ = 0;
};

std::unique_ptr<TweenDriver>& Current() {
  static std::unique_ptr<TweenDriver> d;
  return d;
}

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
  if (!Current()) Current() = std::make_unique<FrameDriver>();
  return *Current();
}

void TweenDriver::Set(std::unique_ptr<TweenDriver> driver) { Current() = std::move(driver); }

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
