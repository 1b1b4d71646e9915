#pragma once
// The tween engine: a value moved from what its getter reads when the tween starts (after its
// delay) to an end value over a duration with an ease, or relative to that start; loops
// (restart, yoyo, incremental), delays, axis constraints, shakes, paths and sequences;
// callbacks on every step, completion, kill and every completed pass.
//
//   auto t = TweenEngine::Get().ToFloat([&] { return x; }, [&](float v) { x = v; }, 10, 0.5f);
//   t.SetEase(Ease::OutBack).SetLoops(3, LoopType::Yoyo).OnComplete([] { ... });
//
// Tweens are handles with stable ids: a handle of a tween that is gone does nothing and
// reads as inactive. Callbacks may kill any tween (themselves included) and start new ones; a
// tween started inside a callback runs from the next frame. Slots are pooled: once warm,
// running and restarting tweens allocate nothing beyond the callables handed in.
//
// A tween of a plain float (`ToFloat(float*, …)`) takes a fast lane while it plays inside one
// pass with no step or update callback and no link: such tweens are eased together, grouped by
// ease, in a tight loop over their own arrays, and written straight to their floats. Everything
// that is not ordinary (its delay, a pass boundary, completion, a handle call, a kill) goes
// through the ordinary path, so a lane tween behaves exactly like its getter/setter twin; lane
// tweens are stepped before the others within a frame.
#include <array>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

using TweenId = uint64_t;  // 0 is no tween

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };
enum class UpdateType { Scaled = 0, Unscaled = 1, Manual = 2 };
enum class PathType { Linear = 0, CatmullRom = 1 };
enum Axis : uint8_t { AxisX = 1, AxisY = 2, AxisZ = 4, AxisAll = 7 };
using Float4 = std::array<float, 4>;  // a colour: r, g, b, a

class TweenEngine;

class Tween {
 public:
  Tween() = default;
  Tween(TweenEngine* engine, TweenId id) : engine_(engine), id_(id) {}

  TweenId id() const { return id_; }
  bool valid() const;  // the tween still exists (not killed, not yet completed and removed)

  Tween& SetEase(Ease ease);
  // 0 and 1 play once, n plays n passes, -1 plays for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // The end value is added to the value read at start.
  Tween& SetRelative(bool relative = true);
  // Only these axes of a vector move; the others keep what the target holds.
  Tween& SetAxis(uint8_t axes);
  // Bookkeeping keys: kill everything of a target, or of an id.
  Tween& SetTarget(uint64_t target);
  Tween& SetId(int64_t id);
  Tween& SetUpdate(UpdateType type);
  // Killed (without completion) at its next update once `alive` answers false.
  Tween& SetLink(std::function<bool()> alive);
  // Completed tweens are removed unless this is false (then they stay until killed).
  Tween& SetAutoKill(bool autoKill);
  Tween& OnUpdate(std::function<void()> f);
  Tween& OnComplete(std::function<void()> f);
  Tween& OnKill(std::function<void()> f);
  Tween& OnStepComplete(std::function<void()> f);

  // Sequences only: place tweens and callbacks on the sequence's time line. A tween placed in a
  // sequence is driven by it and no longer on its own.
  Tween& Append(Tween t);
  Tween& Insert(float at, Tween t);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(std::function<void()> f);
  Tween& InsertCallback(float at, std::function<void()> f);

  // Without completing (no completion callback); with `complete`, it first jumps to its end.
  void Kill(bool complete = false);
  // Moves to an elapsed time (after the delay, across passes) without playing; reaching the
  // end completes it.
  void Goto(float elapsed, bool andPlay = false);
  // Advances a manual tween by dt seconds.
  void ManualUpdate(float dt);
  void Pause();
  void Play();

  float elapsed() const;   // after the delay, across passes
  float duration() const;  // of one pass
  int completedLoops() const;
  bool IsActive() const;    // exists and is not complete
  bool IsPlaying() const;   // active and not paused
  bool IsComplete() const;  // has reached its end (and still exists: auto-kill off)

 private:
  TweenEngine* engine_ = nullptr;
  TweenId id_ = 0;
};

class TweenEngine {
 public:
  static TweenEngine& Get();
  TweenEngine();
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  Tween ToFloat(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  // The float at `target` (which must outlive the tween, or be released with SetTarget/kill).
  Tween ToFloat(float* target, float end, float duration);
  Tween ToInt64(std::function<int64_t()> get, std::function<void(int64_t)> set, int64_t end, float duration);
  Tween ToVector2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
  Tween ToVector3(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  Tween ToColor(std::function<Float4()> get, std::function<void(Float4)> set, Float4 end, float duration);
  // Takes time and does nothing visible.
  Tween Timer(float duration);
  // Shakes around the value read at start, returning to it: `vibrato` moves a second, each
  // turning back within `randomness` degrees, smaller and smaller when fading out.
  Tween Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration, Vector3 strength,
              int vibrato = 10, float randomness = 90, bool fadeOut = true);
  // Through the waypoints, starting from the value read at start; `resolution` points a
  // segment for Catmull-Rom (below 2 means 1).
  Tween Path(std::function<Vector3()> get, std::function<void(Vector3)> set, std::vector<Vector3> waypoints,
             float duration, PathType type = PathType::Linear, int resolution = 10);
  Tween Sequence();

  // One frame: scaled tweens by dt, unscaled by unscaledDt; manual tweens not at all.
  void Update(float dt, float unscaledDt);
  int KillAll(bool complete = false);
  int KillTarget(uint64_t target, bool complete = false);
  int KillId(int64_t id, bool complete = false);
  size_t activeCount() const;  // existing tweens, sequence children included
  size_t poolSize() const;
  size_t laneCount() const;  // tweens in the fast lane now

  // Registers the frame-loop drive (again after Application::Reset).
  void Install();
  // Kills everything without callbacks; every slot goes back to the pool (tests, restart).
  void Reset();

  struct Slot;
  struct Lanes;

 private:
  friend class Tween;
  Slot* Find(TweenId id);
  // Find for a handle's change: the tween leaves the fast lane first.
  Slot* Take(TweenId id);
  const Slot* Find(TweenId id) const;
  static TweenId IdOf(const Slot& s);
  static bool Alive(const Slot& s, TweenId id);  // the slot still holds that tween
  Tween NewTween(int kind, float duration);
  void Advance(Slot& s, float dt);
  void GotoTotal(Slot& s, double total);
  void Apply(Slot& s, double pos01, int loopIndex);
  void StartValue(Slot& s);
  void Rewind(Slot& s);
  void DriveChildren(Slot& s, double local, int loopIndex);
  void DriveChild(TweenId child, double local);
  void KillSlot(Slot& s, bool complete);
  void Complete(Slot& s);
  bool Call(Slot& s, std::function<void()> Slot::*field);
  bool CallChild(Slot& seq, size_t child);
  void RunGuarded(const std::function<void()>& f);
  // Getters and setters may throw (a script error): reported, and the walk goes on.
  template <class F>
  static void Guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) { ReportException(e); }
  }
  static void ReportException(const std::exception& e);
  // A walk visits the ids live when it began, skipping the ones killed meanwhile; slots are
  // freed only once no walk or callback is running (Flush).
  std::vector<TweenId>& BeginWalk(bool withLane = true);
  void EndWalk();
  template <class Pred>
  int KillWhere(bool complete, Pred pred);
  void Flush();
  // The fast lane: joined after an ordinary step that leaves the tween inside a pass, left at a
  // pass boundary, on any change through a handle and on kill.
  void StepLanes(float dt, float unscaledDt);
  void JoinLane(Slot& s);
  void LeaveLane(Slot& s);

  // Slots in fixed chunks: stable addresses (a slot outlives every reference into it) and
  // neighbours in memory, so that a walk over running tweens streams through them.
  struct SlotStore {
    static constexpr uint32_t kChunk = 256;
    std::vector<std::unique_ptr<Slot[]>> chunks;
    uint32_t count = 0;
    Slot& operator[](uint32_t i);
    const Slot& operator[](uint32_t i) const;
    uint32_t size() const { return count; }
    Slot& emplace_back();
  };
  SlotStore slots_;
  std::unique_ptr<Lanes> lanes_;
  std::vector<uint8_t> inLane_;  // by slot index: skipped by the ordinary walk
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;
  std::vector<uint32_t> pendingFree_;
  std::deque<std::vector<TweenId>> walks_;
  int walkDepth_ = 0;
  int depth_ = 0;
  int hook_ = 0;
  uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace engine::tween
