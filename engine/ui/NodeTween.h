#pragma once
// Node tweens: fade and scale a node with an ease and a completion callback. A tween of a node
// that is disposed is killed without its completion. The timing runs on a `TweenDriver`: the
// built-in one runs every node tween as a tween of the engine's tween library (game time; the
// runner installs that library's frame drive), and tests or tools may swap in another.
#include <functional>
#include <memory>

namespace engine::ui {

class GObject;

enum class Ease {
  Linear = 0,
  QuadIn = 1,
  QuadOut = 2,
  QuadInOut = 3,
  CubicOut = 4,
  BackOut = 5,
  InCirc = 6,
  OutBounce = 7,
  SineInOut = 8,
  ElasticOut = 9
};
// The eased fraction of t in [0, 1].
double ApplyEase(Ease ease, double t);

class TweenDriver {
 public:
  virtual ~TweenDriver() = default;
  // Calls update with the eased fraction every frame for `seconds`, then complete; returns an id.
  // update answers false to kill the tween (no completion).
  virtual int Start(double seconds, Ease ease, std::function<bool(double eased)> update,
                    std::function<void()> complete) = 0;
  // Stops a tween without its completion.
  virtual void Kill(int id) = 0;
  virtual int running() const = 0;

  static TweenDriver& Get();
  // Replaces the driver (null: the built-in one again).
  static void Set(std::unique_ptr<TweenDriver> driver);
};

// Fade the node's alpha / scale it to the target. Returns the tween's id.
int TweenFade(GObject& node, float alpha, double seconds, Ease ease = Ease::QuadOut,
              std::function<void()> complete = {});
int TweenScale(GObject& node, float scaleX, float scaleY, double seconds, Ease ease = Ease::QuadOut,
               std::function<void()> complete = {});
void KillTween(int id);

}  // namespace engine::ui
