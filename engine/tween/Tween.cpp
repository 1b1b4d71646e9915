/*
 * Hands out tweens from a pool of reusable slots and steps them. A handle holds an id made of slot
 * number and generation and looks its slot up on each call, so a stale handle does nothing. Update
 * first steps the lanes of plain float tweens, then walks the others through Advance, GotoTotal
 * and Apply; StartValue reads the start value once the delay is over, and a sequence drives its
 * children from GotoTotal. Callbacks may kill or create tweens at any point, so a kill just marks
 * the slot, and Flush frees it when depth_ is back at zero.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace engine::tween {

namespace {
// Kind decides what Apply computes, ValueType which setter receives it: shakes and paths have
// kinds of their own but are written as kVec3.
enum Kind { kValue = 0, kTimer, kShake, kPath, kSequence };
enum Hook : uint8_t { kHookUpdate = 1, kHookStep = 2, kHookLink = 4 };
enum ValueType { kFloat = 0, kInt64, kVec2, kVec3, kVec4 };

// One shape for all value types. Components a type doesn't use stay 0 in start, end and change, so
// the loops over four components need no special cases.
struct Value {
  double v[4] = {0, 0, 0, 0};
};

// An id is the generation in the high half and the slot number plus one in the low half: slot 0 in
// generation 1 is 0x100000001. The plus one, with generations starting at 1, leaves 0 free to mean
// no tween.
uint32_t IndexOf(TweenId id) { return static_cast<uint32_t>(id & 0xFFFFFFFFu) - 1; }
uint32_t GenerationOf(TweenId id) { return static_cast<uint32_t>(id >> 32); }
}  // namespace

// The state of one tween of any kind. Slots are recycled, so a field added here must be reset in
// NewTween, and anything that holds on to outside objects must be released in Flush.
struct TweenEngine::Slot {
  struct Child {
    TweenId tween = 0;  // 0: a callback entry
    double at = 0;
    std::function<void()> callback;
    bool fired = false;
  };

  uint32_t generation = 1;
  uint32_t index = 0;
  // inUse lasts from NewTween to Flush. killed is the stretch in between when the tween is dead to
  // Find but its memory is still untouched, because a caller up the stack may hold a reference to
  // it.
  bool inUse = false, killed = false, complete = false, started = false, playing = true, autoKill = true;
  bool relative = false;
  TweenId parent = 0;  // owned by this sequence
  int kind = kTimer;
  int type = kFloat;
  uint8_t axes = AxisAll;
  Ease ease;
  UpdateType update = UpdateType::Scaled;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1: for ever
  int completed = 0;
  float duration = 0, delay = 0, delayElapsed = 0;
  double total = 0;  // elapsed after the delay
  uint64_t target = 0;
  int64_t tag = 0;
  bool hasTag = false;
  uint8_t hooks = 0;     // which of onUpdate, onStep, link are set (read without touching them)
  float* ptr = nullptr;  // a plain float target (the fast lane's kind)
  int32_t lanePos = -1;  // place in its lane, -1 when not in one
  uint8_t lane = 0;

  // Hot: what a running float tween reads every frame sits in the first cache lines.
  std::function<void(float)> setF;
  Value start, change;
  std::function<float()> getF;
  // The end as the caller gave it. StartValue turns it into change, since whether it is a target
  // or an offset depends on relative, which may be set after creation.
  Value endArg;

  std::function<void()> onUpdate, onComplete, onKill, onStep;
  std::function<bool()> link;

  // Cold: what only other value types, shakes, paths and sequences use, made on first use and
  // kept with the slot (so that a float tween's slot stays small and a reused one allocates
  // nothing).
  struct Cold {
    std::function<int64_t()> getI;
    std::function<void(int64_t)> setI;
    std::function<Vector2()> get2;
    std::function<void(Vector2)> set2;
    std::function<Vector3()> get3;
    std::function<void(Vector3)> set3;
    std::function<Float4()> get4;
    std::function<void(Float4)> set4;
    Vector3 strength;
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    std::vector<Vector3> points;   // shake offsets, or path points (after the start)
    std::vector<double> lengths;   // path: cumulative length at each sample
    std::vector<Vector3> samples;  // path: the sampled curve
    PathType pathType = PathType::Linear;
    int resolution = 10;
    std::vector<Child> children;
  };
  std::unique_ptr<Cold> cold;
  Cold& C() {
    if (!cold) cold = std::make_unique<Cold>();
    return *cold;
  }
  bool hasChildren() const { return cold && !cold->children.empty(); }

  // A tween that loops for ever counts as one pass, to give a finite length. With a delay of 0.5,
  // a duration of 1 and 2 loops the result is 2.5.
  double FullDuration() const {
    int passes = loops < 0 ? 1 : std::max(1, loops);
    return delay + double(duration) * passes;
  }
};

// Slots live in fixed chunks, so growing the store leaves existing slots at their addresses. A
// Slot reference held across a callback that creates tweens stays usable because of this.
inline TweenEngine::Slot& TweenEngine::SlotStore::operator[](uint32_t i) { return chunks[i / kChunk][i % kChunk]; }
inline const TweenEngine::Slot& TweenEngine::SlotStore::operator[](uint32_t i) const {
  return chunks[i / kChunk][i % kChunk];
}

TweenEngine::Slot& TweenEngine::SlotStore::emplace_back() {
  // The count reaches a multiple of kChunk exactly when the chunks so far are full. A new chunk
  // constructs all its slots at once; later calls just hand out the next one.
  if (count % kChunk == 0) chunks.push_back(std::make_unique<Slot[]>(kChunk));
  Slot& s = (*this)[count++];
  return s;
}

// The lane's positions for one step: the time after it and the position in the pass (flipped on
// a yoyo's way back), as GotoTotal and Apply compute them. One loop over plain arrays, vectorised.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]]
#endif
static void
LanePositions(size_t n, double step, const double* __restrict total, const double* __restrict passStart,
              const double* __restrict dur, const double* __restrict tA, const double* __restrict tB,
              double* __restrict next, float* __restrict t) {
  for (size_t i = 0; i < n; ++i) {
    const double now = total[i] + step;
    next[i] = now;
    // tA and tB are 0 and 1 going forward, 1 and -1 on the way back. With a pass of 1 s begun at 1
    // and a new time of 1.25, the fraction is 0.25, which a returning yoyo turns into 0.75.
    t[i] = float(tA[i] + tB[i] * std::max(0.0, (now - passStart[i]) / dur[i]));
  }
}

// The values for the eased positions, in place, as Apply computes them.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic")]]
#endif
static void
LaneValues(size_t n, const double* __restrict start, const double* __restrict change, const double* __restrict base,
           float* __restrict t) {
  for (size_t i = 0; i < n; ++i) t[i] = float(start[i] + change[i] * (base[i] + double(t[i])));
}

// The fast lane of plain float tweens, one group per ease and time kind, as parallel arrays.
// An entry is in the middle of pass `index` of its tween: total in [index·d, passEnd), and its
// value is what the ordinary path gives for that time (the same operations in the same order).
struct TweenEngine::Lanes {
  // Entry i of each array belongs to the same tween, and slot[i] leads back to its Slot, whose
  // lanePos is i. JoinLane and LeaveLane must touch all the arrays alike or these pairs drift
  // apart.
  struct Group {
    std::vector<double> total, passEnd, passStart, dur, tA, tB, base, start, change;
    std::vector<float*> ptr;
    std::vector<uint32_t> slot;
    std::vector<double> next;  // scratch: the time after this frame's step
    std::vector<float> t;      // scratch: pass position, then eased
    size_t size() const { return slot.size(); }
  };
  static constexpr int kGroups = (Ease::kCount + 1) * 2;
  std::array<Group, kGroups> groups;
  size_t count = 0;
  static int GroupOf(Ease ease, UpdateType update) {
    // One ease and one clock per group let a frame use a single step and a single curve for the
    // whole group. The low bit tells the clock: OutQuad is 6, so it uses group 12 scaled and 13
    // unscaled.
    return int(ease.kind()) * 2 + (update == UpdateType::Unscaled ? 1 : 0);
  }
};

// ---- handle ---------------------------------------------------------------------------------

#define REEL_SLOT_OR(ret)                           \
  Slot* s = engine_ ? engine_->Take(id_) : nullptr; \
  if (!s) return ret
// Reads leave the tween where it is.
#define REEL_SLOT_READ_OR(ret)                      \
  Slot* s = engine_ ? engine_->Find(id_) : nullptr; \
  if (!s) return ret
using Slot = TweenEngine::Slot;

bool Tween::valid() const { return engine_ && engine_->Find(id_); }
Tween& Tween::SetEase(Ease e) {
  // Setters fetch the slot through Take, which pulls a running tween out of its lane. The lane
  // holds copies of the settings, so a change made behind its back would have no effect; the next
  // walk may put the tween back with fresh copies.
  REEL_SLOT_OR(*this);
  s->ease = e;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  REEL_SLOT_OR(*this);
  // Zero counts as one pass, and any negative number is stored as -1.
  s->loops = loops < 0 ? -1 : std::max(1, loops);
  s->loopType = type;
  return *this;
}
Tween& Tween::SetDelay(float d) {
  REEL_SLOT_OR(*this);
  s->delay = std::max(0.0f, d);
  return *this;
}
Tween& Tween::SetRelative(bool r) {
  REEL_SLOT_OR(*this);
  s->relative = r;
  return *this;
}
Tween& Tween::SetAxis(uint8_t axes) {
  REEL_SLOT_OR(*this);
  s->axes = axes & AxisAll;
  return *this;
}
Tween& Tween::SetTarget(uint64_t t) {
  REEL_SLOT_OR(*this);
  s->target = t;
  return *this;
}
Tween& Tween::SetId(int64_t tag) {
  REEL_SLOT_OR(*this);
  s->tag = tag;
  s->hasTag = true;
  return *this;
}
Tween& Tween::SetUpdate(UpdateType u) {
  REEL_SLOT_OR(*this);
  s->update = u;
  return *this;
}
Tween& Tween::SetLink(std::function<bool()> alive) {
  REEL_SLOT_OR(*this);
  s->link = std::move(alive);
  // The hook bits mirror which callables are set. They must be kept in step, as stepping tests the
  // bits first and JoinLane accepts a tween only when they are all clear.
  s->hooks = uint8_t(s->link ? s->hooks | kHookLink : s->hooks & ~kHookLink);
  return *this;
}
Tween& Tween::SetAutoKill(bool a) {
  REEL_SLOT_OR(*this);
  s->autoKill = a;
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
  REEL_SLOT_OR(*this);
  s->onUpdate = std::move(f);
  s->hooks = uint8_t(s->onUpdate ? s->hooks | kHookUpdate : s->hooks & ~kHookUpdate);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  REEL_SLOT_OR(*this);
  s->onComplete = std::move(f);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> f) {
  REEL_SLOT_OR(*this);
  s->onKill = std::move(f);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> f) {
  REEL_SLOT_OR(*this);
  s->onStep = std::move(f);
  s->hooks = uint8_t(s->onStep ? s->hooks | kHookStep : s->hooks & ~kHookStep);
  return *this;
}

// Places a tween on the sequence's time line and hands its stepping over to the sequence. The
// child's length is measured now, so its delay and loops should be set before inserting; changing
// them later doesn't lengthen the sequence.
Tween& Tween::Insert(float at, Tween t) {
  REEL_SLOT_OR(*this);
  if (s->kind != kSequence) {
    Debug::LogError("Tween->Insert: not a sequence");
    return *this;
  }
  Slot* c = engine_->Find(t.id());
  // A child must be fresh: one that has started already holds a start value from outside the
  // sequence, and one with a parent would be driven twice. Taking itself as a child would recurse
  // without end.
  if (!c || c == s || c->parent != 0 || c->started) {
    Debug::LogError("Tween->Insert: the tween is gone, already placed or already running");
    return *this;
  }
  if (c->loops < 0) {
    // An endless child would have no end for the sequence to reach.
    Debug::LogWarning("Tween->a tween looping for ever plays once inside a sequence");
    c->loops = 1;
  }
  // With a parent set, Update, Goto, ManualUpdate and the group kills pass over the child.
  // Auto-kill goes off because the child must survive its end to be rewound for the next pass.
  c->parent = id_;
  c->autoKill = false;
  s = engine_->Find(id_);  // the slots may have moved
  s->C().children.push_back({t.id(), std::max(0.0f, at), nullptr, false});
  // The sequence grows just far enough to hold the child. In a sequence 3 s long, a child of 2.5 s
  // placed at 2 moves the end to 4.5, while one of 0.5 s leaves it at 3.
  s->duration = std::max<float>(s->duration, float(std::max(0.0f, at) + c->FullDuration()));
  return *this;
}
Tween& Tween::Append(Tween t) {
  REEL_SLOT_OR(*this);
  // The current end is the place. After an AppendInterval that end includes the pause, which is
  // how an interval takes effect without an entry of its own.
  return Insert(s->duration, t);
}
Tween& Tween::AppendInterval(float seconds) {
  REEL_SLOT_OR(*this);
  if (s->kind == kSequence) s->duration += std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::InsertCallback(float at, std::function<void()> f) {
  REEL_SLOT_OR(*this);
  if (s->kind != kSequence) return *this;
  // Tween id 0 marks a callback entry. It has no length, so the sequence need only reach its time.
  s->C().children.push_back({0, std::max(0.0f, at), std::move(f), false});
  s->duration = std::max(s->duration, std::max(0.0f, at));
  return *this;
}
Tween& Tween::AppendCallback(std::function<void()> f) {
  REEL_SLOT_OR(*this);
  return InsertCallback(s->duration, std::move(f));
}

void Tween::Kill(bool complete) {
  REEL_SLOT_OR();
  // KillSlot only marks. The Flush after it frees the slot at once when called from outside, and
  // does nothing inside a walk or callback, where EndWalk or the outer caller flushes later.
  engine_->KillSlot(*s, complete);
  engine_->Flush();
}
// Jumps to a time counted after the delay, which is skipped. A tween owned by a sequence is
// refused, since its time comes from the sequence's own.
void Tween::Goto(float elapsed, bool andPlay) {
  REEL_SLOT_OR();
  if (s->killed || s->parent) return;
  // Raising depth_ holds back frees, so s stays this tween's slot even if a getter, setter or
  // callback in here kills it.
  engine_->depth_++;
  engine_->Guarded([&] {
    if (!s->started) engine_->StartValue(*s);
    // StartValue runs the caller's getter, which may have killed the tween.
    if (engine_->Find(id_)) {
      s->delayElapsed = s->delay;
      s->playing = andPlay;
      engine_->GotoTotal(*s, std::max(0.0f, elapsed));
    }
  });
  engine_->depth_--;
  engine_->Flush();
}
void Tween::ManualUpdate(float dt) {
  REEL_SLOT_OR();
  // Works for any update type, so a tween that isn't Manual moves by this step on top of its frame
  // steps.
  if (s->parent) return;
  engine_->depth_++;
  engine_->Guarded([&] { engine_->Advance(*s, dt); });
  engine_->depth_--;
  engine_->Flush();
}
void Tween::Pause() {
  REEL_SLOT_OR();
  s->playing = false;
}
void Tween::Play() {
  REEL_SLOT_OR();
  s->playing = true;
}
float Tween::elapsed() const {
  REEL_SLOT_READ_OR(0);
  // While a tween is in a lane its time advances there, and the slot's own total is stale until
  // LeaveLane copies it back.
  if (s->lanePos >= 0) return float(engine_->lanes_->groups[s->lane].total[size_t(s->lanePos)]);
  return float(s->total);
}
float Tween::duration() const {
  REEL_SLOT_READ_OR(0);
  return s->duration;
}
int Tween::completedLoops() const {
  REEL_SLOT_READ_OR(0);
  // Right for lane tweens too: a tween leaves its lane before it crosses a pass boundary, so the
  // count can't change while it is there.
  return s->completed;
}
bool Tween::IsActive() const {
  REEL_SLOT_READ_OR(false);
  return !s->killed && !s->complete;
}
bool Tween::IsPlaying() const {
  REEL_SLOT_READ_OR(false);
  return !s->killed && !s->complete && s->playing;
}
bool Tween::IsComplete() const {
  REEL_SLOT_READ_OR(false);
  // Stays true when auto-kill is off or the tween belongs to a sequence. Otherwise the tween is
  // killed right after onComplete, and its handle then reads false.
  return s->complete;
}
#undef REEL_SLOT_OR
#undef REEL_SLOT_READ_OR

// ---- engine ---------------------------------------------------------------------------------

TweenEngine& TweenEngine::Get() {
  // Never deleted, so the engine is still there for static objects that use it while the program
  // exits.
  static TweenEngine* e = new TweenEngine();
  return *e;
}
TweenEngine::TweenEngine() : lanes_(std::make_unique<Lanes>()) {}
TweenEngine::~TweenEngine() = default;

TweenEngine::Slot* TweenEngine::Find(TweenId id) {
  uint32_t i = IndexOf(id);
  // Id 0 would wrap to the largest slot number, hence its own test. The generation test rejects a
  // handle whose slot has since been given to another tween.
  if (id == 0 || i >= slots_.size()) return nullptr;
  Slot& s = slots_[i];
  return s.inUse && !s.killed && s.generation == GenerationOf(id) ? &s : nullptr;
}
const TweenEngine::Slot* TweenEngine::Find(TweenId id) const { return const_cast<TweenEngine*>(this)->Find(id); }

TweenEngine::Slot* TweenEngine::Take(TweenId id) {
  Slot* s = Find(id);
  if (s && s->lanePos >= 0) LeaveLane(*s);
  return s;
}

// Takes a free slot or grows the store, and resets the settings a former tween left behind. The
// generation is kept, because it is what tells the new tween from the old one.
Tween TweenEngine::NewTween(int kind, float duration) {
  uint32_t i;
  if (!free_.empty()) {
    i = free_.back();
    free_.pop_back();
  } else {
    i = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back().index = i;
    // inLane_ runs parallel to the slots, so that BeginWalk can skip lane tweens without touching
    // their slots.
    inLane_.push_back(0);
  }
  Slot& s = slots_[i];
  s.inUse = true;
  s.killed = s.complete = s.started = s.relative = false;
  s.playing = s.autoKill = true;
  s.parent = 0;
  s.kind = kind;
  s.type = kFloat;
  s.axes = AxisAll;
  s.ease = Ease(Ease::kDefault);
  s.update = UpdateType::Scaled;
  s.loopType = LoopType::Restart;
  s.loops = 1;
  s.completed = 0;
  // Infinite, NaN and negative durations become 0, which GotoTotal treats as a tween that ends on
  // its first step.
  s.duration = std::max(0.0f, std::isfinite(duration) ? duration : 0.0f);
  s.delay = s.delayElapsed = 0;
  s.total = 0;
  s.target = 0;
  s.tag = 0;
  s.hasTag = false;
  s.hooks = 0;
  s.ptr = nullptr;
  s.lanePos = -1;
  s.start = s.endArg = s.change = Value{};
  // The vectors are emptied but keep their capacity, so a reused slot rarely needs new memory.
  if (s.cold) {
    s.cold->points.clear();
    s.cold->lengths.clear();
    s.cold->samples.clear();
    s.cold->children.clear();
  }
  active_.push_back(i);
  return Tween(this, (TweenId(s.generation) << 32) | (i + 1));
}

Tween TweenEngine::ToFloat(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  Tween t = NewTween(kValue, duration);
  Slot& s = *Find(t.id());
  s.type = kFloat;
  s.getF = std::move(get);
  s.setF = std::move(set);
  s.endArg.v[0] = end;
  return t;
}
Tween TweenEngine::ToFloat(float* target, float end, float duration) {
  Tween t = NewTween(kValue, duration);
  Slot& s = *Find(t.id());
  s.type = kFloat;
  // With a raw pointer and no setter the tween can run in a lane. The float must outlive the
  // tween, since it is written without any check.
  s.ptr = target;
  s.endArg.v[0] = end;
  return t;
}
Tween TweenEngine::ToInt64(std::function<int64_t()> get, std::function<void(int64_t)> set, int64_t end,
                           float duration) {
  Tween t = NewTween(kValue, duration);
  Slot& s = *Find(t.id());
  s.type = kInt64;
  s.C().getI = std::move(get);
  s.C().setI = std::move(set);
  s.endArg.v[0] = double(end);
  return t;
}
Tween TweenEngine::ToVector2(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                             float duration) {
  Tween t = NewTween(kValue, duration);
  Slot& s = *Find(t.id());
  s.type = kVec2;
  s.C().get2 = std::move(get);
  s.C().set2 = std::move(set);
  s.endArg.v[0] = end.x;
  s.endArg.v[1] = end.y;
  return t;
}
Tween TweenEngine::ToVector3(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                             float duration) {
  Tween t = NewTween(kValue, duration);
  Slot& s = *Find(t.id());
  s.type = kVec3;
  s.C().get3 = std::move(get);
  s.C().set3 = std::move(set);
  s.endArg.v[0] = end.x;
  s.endArg.v[1] = end.y;
  s.endArg.v[2] = end.z;
  return t;
}
Tween TweenEngine::ToColor(std::function<Float4()> get, std::function<void(Float4)> set, Float4 end, float duration) {
  Tween t = NewTween(kValue, duration);
  Slot& s = *Find(t.id());
  s.type = kVec4;
  s.C().get4 = std::move(get);
  s.C().set4 = std::move(set);
  for (int k = 0; k < 4; ++k) s.endArg.v[k] = end[size_t(k)];
  return t;
}
Tween TweenEngine::Timer(float duration) { return NewTween(kTimer, duration); }

Tween TweenEngine::Shake(std::function<Vector3()> get, std::function<void(Vector3)> set, float duration,
                         Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  Tween t = NewTween(kShake, duration);
  Slot& s = *Find(t.id());
  s.type = kVec3;
  s.C().get3 = std::move(get);
  s.C().set3 = std::move(set);
  s.C().strength = strength;
  // At least one turn per second; StartValue multiplies this by the duration to get the number of
  // turning points.
  s.C().vibrato = std::max(1, vibrato);
  s.C().randomness = std::clamp(randomness, 0.0f, 180.0f);
  s.C().fadeOut = fadeOut;
  // The fade is already built into the offsets, so time runs evenly unless the caller sets another
  // ease.
  s.ease = Ease(Ease::Linear);
  return t;
}

Tween TweenEngine::Path(std::function<Vector3()> get, std::function<void(Vector3)> set, std::vector<Vector3> waypoints,
                        float duration, PathType type, int resolution) {
  Tween t = NewTween(kPath, duration);
  Slot& s = *Find(t.id());
  s.type = kVec3;
  s.C().get3 = std::move(get);
  s.C().set3 = std::move(set);
  s.C().points = std::move(waypoints);
  s.C().pathType = type;
  s.C().resolution = resolution < 2 ? 1 : resolution;
  s.ease = Ease(Ease::Linear);
  return t;
}

Tween TweenEngine::Sequence() {
  Tween t = NewTween(kSequence, 0);
  // The duration starts at 0 and grows with what is inserted.
  Find(t.id())->ease = Ease(Ease::Linear);
  return t;
}

// ---- stepping -------------------------------------------------------------------------------

bool TweenEngine::Alive(const Slot& s, TweenId id) { return s.inUse && !s.killed && s.generation == GenerationOf(id); }

TweenId TweenEngine::IdOf(const Slot& s) { return (TweenId(s.generation) << 32) | (s.index + 1); }

void TweenEngine::ReportException(const std::exception& e) { Application::ReportException(e); }

// A callback runs with frees deferred; what it throws is reported, not passed on.
void TweenEngine::RunGuarded(const std::function<void()>& f) {
  // An empty callable would throw when called, so it is skipped here and callers needn't test.
  if (!f) return;
  depth_++;
  try {
    f();
  } catch (const std::exception& e) { Application::ReportException(e); }
  depth_--;
}

// Runs a callback of a slot. The callable is moved out while it runs (it may kill its tween or
// replace itself) and put back when the slot still exists and nothing replaced it: no copy.
bool TweenEngine::Call(Slot& s, std::function<void()> Slot::*field) {
  // The id is taken first: after the callback the slot may be killed, and the id tells whether it
  // is still the same tween.
  const TweenId self = IdOf(s);
  if (s.*field) {
    std::function<void()> f = std::move(s.*field);
    // A moved-from std::function holds an unspecified value. Clearing it makes the later test for
    // a replacement reliable.
    s.*field = nullptr;
    RunGuarded(f);
    if (Alive(s, self) && !(s.*field)) s.*field = std::move(f);
  }
  return Alive(s, self);
}

// Does for a callback entry what Call does for a slot's own callbacks. The entry is looked up by
// position each time, because the callback may insert into this sequence and move the vector's
// storage.
bool TweenEngine::CallChild(Slot& seq, size_t i) {
  const TweenId self = IdOf(seq);
  std::function<void()> f = std::move(seq.C().children[i].callback);
  seq.C().children[i].callback = nullptr;
  RunGuarded(f);
  if (!Find(self)) return false;
  if (i < seq.C().children.size() && !seq.C().children[i].callback) seq.C().children[i].callback = std::move(f);
  return true;
}

// Takes a snapshot of ids for a walk. Tweens killed on the way fail Find, and those created on the
// way aren't in the list and wait for the next walk. Each nesting depth has its own list, so a
// callback that starts another walk doesn't overwrite the one in progress.
std::vector<TweenId>& TweenEngine::BeginWalk(bool withLane) {
  if (size_t(walkDepth_) == walks_.size()) walks_.emplace_back();
  auto& ids = walks_[size_t(walkDepth_++)];
  ids.clear();
  if (withLane || lanes_->count < active_.size())  // else every active tween is in the lane
    for (uint32_t i : active_)
      if ((withLane || !inLane_[i]) && slots_[i].inUse && !slots_[i].killed) ids.push_back(IdOf(slots_[i]));
  depth_++;
  return ids;
}

void TweenEngine::EndWalk() {
  walkDepth_--;
  depth_--;
  Flush();
}

// Reads the current value as the start, at the first step after the delay and not at creation, so
// tweens that follow one another on the same target pick up where the last one stopped.
void TweenEngine::StartValue(Slot& s) {
  s.started = true;
  if (s.kind == kTimer || s.kind == kSequence) return;
  Value v;
  switch (s.type) {
    case kFloat: v.v[0] = s.ptr ? *s.ptr : s.getF ? s.getF() : 0; break;
    case kInt64: v.v[0] = s.C().getI ? double(s.C().getI()) : 0; break;
    case kVec2: {
      Vector2 p = s.C().get2 ? s.C().get2() : Vector2{};
      v.v[0] = p.x, v.v[1] = p.y;
      break;
    }
    case kVec3: {
      Vector3 p = s.C().get3 ? s.C().get3() : Vector3{};
      v.v[0] = p.x, v.v[1] = p.y, v.v[2] = p.z;
      break;
    }
    case kVec4: {
      Float4 p = s.C().get4 ? s.C().get4() : Float4{};
      for (int k = 0; k < 4; ++k) v.v[k] = p[size_t(k)];
      break;
    }
  }
  s.start = v;
  // From a start of 10 with an end of 4, change is -6; when relative it is 4, and the tween
  // finishes at 14.
  for (int k = 0; k < 4; ++k) s.change.v[k] = s.relative ? s.endArg.v[k] : s.endArg.v[k] - v.v[k];

  if (s.kind == kShake) {
    // Offsets of the turning points: each turns back within the randomness, the last is zero.
    int n = std::max(2, int(std::lround(s.C().vibrato * std::max(0.01f, s.duration))));
    s.C().points.clear();
    float angle = float((seed_ % 360));
    for (int i = 0; i < n; ++i) {
      seed_ = seed_ * 1664525u + 1013904223u;
      float turn = (float(seed_ >> 8) / float(1 << 24) * 2 - 1) * s.C().randomness;
      // Half a turn back plus a random part: with a randomness of 0 the shake runs along one line,
      // with 90 it may stray up to a right angle from it.
      angle += 180 + turn;
      float fade = s.C().fadeOut ? 1.0f - float(i) / float(n) : 1.0f;
      float rad = angle * std::numbers::pi_v<float> / 180;
      // Multiplier and increment are both odd, so the lowest bit flips at each step and z
      // alternates between its two sides.
      float zsign = (seed_ & 1) ? 1.0f : -1.0f;
      s.C().points.push_back({std::cos(rad) * s.C().strength.x * fade, std::sin(rad) * s.C().strength.y * fade,
                              zsign * s.C().strength.z * fade});
    }
    s.C().points.push_back({0, 0, 0});
  }
  if (s.kind == kPath) {
    std::vector<Vector3> knots;
    knots.reserve(s.C().points.size() + 1);
    // The path begins at the value found now, so the waypoints hold just the points after it.
    knots.push_back({float(v.v[0]), float(v.v[1]), float(v.v[2])});
    knots.insert(knots.end(), s.C().points.begin(), s.C().points.end());
    s.C().samples.clear();
    s.C().lengths.clear();
    // Clamping repeats the first and last knot, which gives the curve the neighbours it needs on
    // the outer segments.
    auto at = [&](int i) { return knots[size_t(std::clamp(i, 0, int(knots.size()) - 1))]; };
    s.C().samples.push_back(knots[0]);
    for (int i = 0; i + 1 < int(knots.size()); ++i) {
      // A straight segment needs just its end point. Three waypoints give 4 samples when linear,
      // and 31 for CatmullRom with a resolution of 10.
      int steps = s.C().pathType == PathType::CatmullRom ? s.C().resolution : 1;
      for (int k = 1; k <= steps; ++k) {
        float u = float(k) / float(steps);
        Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        if (s.C().pathType == PathType::Linear) {
          s.C().samples.push_back({p1.x + (p2.x - p1.x) * u, p1.y + (p2.y - p1.y) * u, p1.z + (p2.z - p1.z) * u});
        } else {
          auto cr = [u](float a, float b, float c, float d) {
            return 0.5f * ((2 * b) + (-a + c) * u + (2 * a - 5 * b + 4 * c - d) * u * u +
                           (-a + 3 * b - 3 * c + d) * u * u * u);
          };
          s.C().samples.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y), cr(p0.z, p1.z, p2.z, p3.z)});
        }
      }
    }
    double len = 0;
    // lengths[i] is the distance travelled up to samples[i], so both vectors have the same size;
    // Apply relies on that when it searches one and reads the other.
    s.C().lengths.push_back(0);
    for (size_t i = 1; i < s.C().samples.size(); ++i) {
      const Vector3 &a = s.C().samples[i - 1], &b = s.C().samples[i];
      len += std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                       double(b.z - a.z) * (b.z - a.z));
      s.C().lengths.push_back(len);
    }
  }
}

// Writes the value for position t of pass loopIndex. It depends on nothing but the stored start,
// change and samples, never on the last value written, so jumps and uneven frames add no drift.
void TweenEngine::Apply(Slot& s, double t, int loopIndex) {
  if (s.kind == kTimer) return;
  if (s.loopType == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1 - t;
  const double e = s.ease.Evaluate(float(t));
  if (s.kind == kValue && s.type == kFloat) {
    // Incremental loops stack whole changes: with start 0, change 10 and a linear ease, the middle
    // of the third pass (index 2) is 10 * 2.5 = 25. LaneValues must keep the same arithmetic.
    const double base = s.loopType == LoopType::Incremental ? loopIndex : 0;
    const float v = float(s.start.v[0] + s.change.v[0] * (base + e));
    if (s.ptr) *s.ptr = v;
    else if (s.setF) s.setF(v);
    return;
  }
  Value out;
  if (s.kind == kShake) {
    // Knots: the start, each turning point, the start again (the last point is zero).
    size_t n = s.C().points.size();
    // With 6 points, e = 0.25 gives pos 1.5: halfway between points[0] and points[1].
    double pos = e * double(n);
    size_t i = std::min(n - 1, size_t(pos));
    double f = pos - double(i);
    const Vector3 &a = i == 0 ? Vector3{0, 0, 0} : s.C().points[i - 1], &b = s.C().points[i];
    out.v[0] = s.start.v[0] + a.x + (b.x - a.x) * f;
    out.v[1] = s.start.v[1] + a.y + (b.y - a.y) * f;
    out.v[2] = s.start.v[2] + a.z + (b.z - a.z) * f;
    // Lands exactly on the start, so repeated shakes leave no rounding residue.
    if (e >= 1) out = s.start;
  } else if (s.kind == kPath) {
    // No waypoints were given, so there is no segment to move along and the value stays at the
    // start.
    if (s.C().samples.size() < 2) {
      for (int k = 0; k < 3; ++k) out.v[k] = s.start.v[k];
    } else {
      // Searching by distance gives even speed however the samples are spaced. With lengths 0, 3,
      // 7 and e = 0.5, want is 3.5, i is 2 and f is 0.5 / 4 = 0.125.
      double want = e * s.C().lengths.back();
      size_t i = size_t(std::upper_bound(s.C().lengths.begin(), s.C().lengths.end(), want) - s.C().lengths.begin());
      if (i == 0) i = 1;
      // At e = 1 the search runs past the end, so the last segment is used, with f = 1. An ease
      // that overshoots carries on along that segment's line.
      if (i >= s.C().samples.size()) i = s.C().samples.size() - 1;
      double seg = s.C().lengths[i] - s.C().lengths[i - 1];
      // Two equal samples make a segment of no length; this avoids dividing by zero.
      double f = seg > 0 ? (want - s.C().lengths[i - 1]) / seg : 1;
      const Vector3 &a = s.C().samples[i - 1], &b = s.C().samples[i];
      out.v[0] = a.x + (b.x - a.x) * f;
      out.v[1] = a.y + (b.y - a.y) * f;
      out.v[2] = a.z + (b.z - a.z) * f;
    }
  } else {
    double base = s.loopType == LoopType::Incremental ? loopIndex : 0;
    for (int k = 0; k < 4; ++k) out.v[k] = s.start.v[k] + s.change.v[k] * (base + e);
  }
  switch (s.type) {
    case kFloat:
      if (s.ptr) *s.ptr = float(out.v[0]);
      else if (s.setF) s.setF(float(out.v[0]));
      break;
    case kInt64:
      if (s.C().setI) s.C().setI(static_cast<int64_t>(std::llround(out.v[0])));
      break;
    case kVec2: {
      Vector2 p{float(out.v[0]), float(out.v[1])};
      // Axes left out are written back with their current value, read at this moment, so another
      // tween or the game can move them meanwhile.
      if (s.axes != AxisAll && s.C().get2) {
        Vector2 now = s.C().get2();
        if (!(s.axes & AxisX)) p.x = now.x;
        if (!(s.axes & AxisY)) p.y = now.y;
      }
      if (s.C().set2) s.C().set2(p);
      break;
    }
    case kVec3: {
      Vector3 p{float(out.v[0]), float(out.v[1]), float(out.v[2])};
      if (s.axes != AxisAll && s.C().get3) {
        Vector3 now = s.C().get3();
        if (!(s.axes & AxisX)) p.x = now.x;
        if (!(s.axes & AxisY)) p.y = now.y;
        if (!(s.axes & AxisZ)) p.z = now.z;
      }
      if (s.C().set3) s.C().set3(p);
      break;
    }
    case kVec4:
      if (s.C().set4) s.C().set4({float(out.v[0]), float(out.v[1]), float(out.v[2]), float(out.v[3])});
      break;
  }
}

// Brings a child to a time measured from its place in the sequence. Before its delay is over it
// isn't started, so its start value is read when its turn comes, after earlier children have moved
// the target.
void TweenEngine::DriveChild(TweenId child, double local) {
  Slot* c = Find(child);
  if (!c) return;
  double t = local - c->delay;
  if (t < 0) return;
  if (!c->started) StartValue(*c);
  if (!Find(child)) return;
  c->delayElapsed = c->delay;
  GotoTotal(*c, t);
}

// Resets progress so that the next pass can run, nested sequences included. The start values stay
// as first read, because started isn't cleared.
void TweenEngine::Rewind(Slot& s) {
  s.complete = false;
  s.completed = 0;
  s.total = 0;
  if (!s.cold) return;
  for (auto& ch : s.cold->children) {
    ch.fired = false;
    if (Slot* c = Find(ch.tween)) {
      Rewind(*c);
      // Puts the target back to the child's start at once, so a child placed later doesn't keep
      // its end value until its turn comes. Incremental sequences leave the targets where they
      // are.
      if (c->started && c->kind != kSequence && s.loopType != LoopType::Incremental) Apply(*c, 0, 0);
    }
  }
}

// Plays the sequence's time line up to `local` of pass `loopIndex`: every pass it leaves on the
// way is first played to its end (its callbacks fire once each), then rewound.
void TweenEngine::DriveChildren(Slot& seq, double local, int loopIndex) {
  const TweenId self = IdOf(seq);
  // A jump back to an earlier pass starts over, and the loop below then replays the passes before
  // the wanted one, callbacks included.
  if (loopIndex < seq.completed) Rewind(seq);
  for (int pass = seq.completed; pass < loopIndex; ++pass) {
    for (size_t i = 0; i < seq.C().children.size(); ++i) {
      if (seq.C().children[i].tween) {
        // A time far beyond any child's length, which GotoTotal cuts to the child's own end.
        DriveChild(seq.C().children[i].tween, 1e18);
      } else if (!seq.C().children[i].fired) {
        // Marked before the call, so a callback that steps this sequence again can't fire itself
        // twice.
        seq.C().children[i].fired = true;
        if (!CallChild(seq, i)) return;
      }
      if (!Find(self)) return;
    }
    // Rewind sets completed to 0, so the pass count is put back afterwards. Jumping from pass 0 to
    // pass 2 plays passes 0 and 1 in full, then the part of pass 2 up to local.
    const int keep = pass + 1;
    Rewind(seq);
    seq.completed = keep;
  }
  for (size_t i = 0; i < seq.C().children.size(); ++i) {
    if (local < seq.C().children[i].at) continue;
    if (seq.C().children[i].tween) {
      DriveChild(seq.C().children[i].tween, local - seq.C().children[i].at);
    } else if (!seq.C().children[i].fired) {
      seq.C().children[i].fired = true;
      if (!CallChild(seq, i)) return;
    }
    if (!Find(self)) return;
  }
}

// Moves a tween to an absolute time after its delay: finds the pass and the position in it, writes
// the value, then runs onUpdate, onStep and completion in that order. Each callback may kill the
// tween, so each is followed by a check before the slot is used again.
void TweenEngine::GotoTotal(Slot& slot, double total) {
  const TweenId self = IdOf(slot);
  if (slot.complete) return;
  const double d = slot.duration;
  const bool forever = slot.loops < 0;
  int index;
  double pos;
  bool end = false;
  // With no length there is no division to make: the tween shows its end value at once and
  // finishes, unless it loops for ever.
  if (d <= 0) {
    index = 0;
    pos = 1;
    end = !forever;
  } else {
    // Times within a microsecond of a pass boundary count as on it: steps of 0.1 s reach the
    // end of a 0.3 s tween on the third step, whatever the rounding of their sum.
    constexpr double kEps = 1e-6;
    double limit = forever ? total : std::min(total, d * slot.loops);
    index = int(std::floor((limit + kEps) / d));
    // The tolerance can choose a pass whose start is a hair ahead of limit; max keeps the position
    // from turning negative.
    pos = std::max(0.0, (limit - index * d) / d);
    // The end belongs to the last pass, not to a new one: 2.5 s into 2 loops of 1 s is cut to 2,
    // gives index 2, and becomes pass 1 at position 1.
    if (!forever && index >= slot.loops) {
      index = slot.loops - 1;
      pos = 1;
      end = true;
    }
    total = limit;
  }
  const int before = slot.completed;
  if (slot.kind == kSequence) {
    // A sequence passes plain seconds on to its children; Apply and its ease serve the other
    // kinds.
    DriveChildren(slot, pos * d, index);
  } else {
    Apply(slot, pos, index);
  }
  if (!Alive(slot, self)) return;
  // Stored before the callbacks run, so they read the new time and pass count.
  slot.total = total;
  slot.completed = end ? slot.loops : index;
  if ((slot.hooks & kHookUpdate) && !Call(slot, &Slot::onUpdate)) return;
  // One onStep per pass finished, even when a long step crosses several: from pass 0 to the end of
  // 3 loops makes three calls.
  int passes = (end ? slot.loops : index) - before;
  if (slot.hooks & kHookStep)
    for (int i = 0; i < passes; ++i)
      if (!Call(slot, &Slot::onStep)) return;
  if (end) Complete(slot);
}

void TweenEngine::Complete(Slot& slot) {
  // Set before the callback, so a step made from inside onComplete returns at once.
  slot.complete = true;
  if (!Call(slot, &Slot::onComplete)) return;
  if (slot.autoKill && !slot.parent) KillSlot(slot, false);
}

void TweenEngine::Advance(Slot& slot, float dt) {
  // Written as !(dt >= 0) so that NaN is turned away along with negative steps.
  if (slot.killed || slot.complete || !slot.playing || !(dt >= 0)) return;
  const TweenId self = IdOf(slot);
  // The link is asked before the delay and before any write, so a tween whose owner has gone ends
  // without touching the target. It is killed without onComplete.
  if ((slot.hooks & kHookLink) && slot.link && !slot.link()) {
    KillSlot(slot, false);
    return;
  }
  double step = dt;
  if (slot.delayElapsed < slot.delay) {
    slot.delayElapsed += dt;
    if (slot.delayElapsed < slot.delay) return;
    // What is left of the frame after the delay goes into the tween: a delay of 0.5 with 0.4
    // passed and a step of 0.2 starts it about 0.1 s in.
    step = slot.delayElapsed - slot.delay;
    slot.delayElapsed = slot.delay;
  }
  if (!slot.started) StartValue(slot);
  if (Alive(slot, self)) GotoTotal(slot, slot.total + step);
}

// Marks the tween dead and queues the slot for Flush. When complete is set it first runs to its
// end with the usual callbacks; a tween that loops for ever has no end and is just stopped.
void TweenEngine::KillSlot(Slot& slot, bool complete) {
  if (slot.killed || !slot.inUse) return;
  if (slot.lanePos >= 0) LeaveLane(slot);
  const TweenId self = IdOf(slot);
  depth_++;
  if (complete && !slot.complete) {
    Guarded([&] {
      if (!slot.started) StartValue(slot);
      slot.delayElapsed = slot.delay;
      // One second more than the full length is sure to pass the last boundary; GotoTotal cuts off
      // the excess.
      if (slot.loops >= 0) GotoTotal(slot, slot.FullDuration() + 1);
    });
  }
  // Finishing above may have killed the tween through auto-kill, in which case the slot is already
  // queued and onKill has run.
  if (Find(self)) {
    // Set before onKill, so a kill from within that callback returns at the top and the slot isn't
    // queued twice.
    slot.killed = true;
    pendingFree_.push_back(slot.index);
    // Children go with their sequence, silently.
    if (slot.cold)
      for (auto& ch : slot.cold->children)
        if (Slot* c = Find(ch.tween)) {
          c->onKill = nullptr;
          c->onComplete = nullptr;
          KillSlot(*c, false);
        }
    std::function<void()> onKill = std::move(slot.onKill);
    slot.onKill = nullptr;
    RunGuarded(onKill);
  }
  depth_--;
}

void TweenEngine::Flush() {
  // While any walk or callback is running, a reference to one of these slots may still be on the
  // stack.
  if (depth_ > 0 || pendingFree_.empty()) return;
  for (uint32_t i : pendingFree_) {
    Slot& s = slots_[i];
    if (!s.inUse) continue;
    s.inUse = false;
    // From here on, ids of the old tween no longer match, even once the slot is reused.
    s.generation++;
    // Dropping the callables releases whatever they captured.
    s.getF = nullptr, s.setF = nullptr;
    s.ptr = nullptr;
    s.onUpdate = nullptr, s.onComplete = nullptr, s.onKill = nullptr, s.onStep = nullptr;
    s.link = nullptr;
    if (Slot::Cold* c = s.cold.get()) {
      c->getI = nullptr, c->setI = nullptr, c->get2 = nullptr, c->set2 = nullptr;
      c->get3 = nullptr, c->set3 = nullptr, c->get4 = nullptr, c->set4 = nullptr;
      c->children.clear();
    }
    free_.push_back(i);
  }
  pendingFree_.clear();
  // Keeps the order of the others, so walked tweens go on stepping in the order they were created.
  std::erase_if(active_, [this](uint32_t i) { return !slots_[i].inUse; });
}

void TweenEngine::Update(float dt, float unscaledDt) {
  // The lanes go first and return tweens that reach a pass boundary; the walk below must follow in
  // the same frame to step those. It lists just tweens outside the lanes, so none is stepped
  // twice.
  StepLanes(dt, unscaledDt);
  auto& ids = BeginWalk(false);
  for (size_t k = 0; k < ids.size(); ++k) {
    Slot* s = Find(ids[k]);
    if (!s || s->parent || s->update == UpdateType::Manual) continue;
    Guarded([&] { Advance(*s, s->update == UpdateType::Unscaled ? unscaledDt : dt); });
    // Tried after each ordinary step, so a tween enters a lane on its first step after the delay
    // and again after each pass boundary.
    if (s->ptr && Alive(*s, ids[k])) JoinLane(*s);
  }
  EndWalk();
}

void TweenEngine::JoinLane(Slot& s) {
  // A lane does nothing but write floats: no callbacks, links, delays or parents. onComplete and
  // onKill don't stand in the way, because the tween is back on the ordinary path before it ends.
  if (s.lanePos >= 0 || s.kind != kValue || s.killed || s.complete || !s.started || !s.playing || s.parent ||
      s.hooks != 0 || s.update == UpdateType::Manual || s.delayElapsed < s.delay || !(s.duration > 0))
    return;
  // The pass it is in, as the ordinary step finds it; the lane keeps it clear of the boundary by
  // more than the rounding of that test.
  constexpr double kEps = 1e-6;
  const double d = s.duration;
  const double index = std::floor((s.total + kEps) / d);
  // Beyond 1e9 passes the index comes too near the limit of int, to which it is cast below.
  if ((s.loops >= 0 && index >= s.loops) || index > 1e9) return;
  // GotoTotal rounds up to the next pass from 1e-6 s before the boundary. Stopping 2e-6 s before
  // it, and a little more for long times, leaves that decision to GotoTotal.
  const double passEnd = (index + 1) * d - 2 * kEps - (index + 1) * d * 1e-12;
  if (!(s.total < passEnd) || !std::isfinite(passEnd)) return;
  const bool flip = s.loopType == LoopType::Yoyo && std::fmod(index, 2.0) == 1;
  const int g = Lanes::GroupOf(s.ease, s.update);
  Lanes::Group& L = lanes_->groups[size_t(g)];
  s.lane = uint8_t(g);
  s.lanePos = int32_t(L.size());
  L.total.push_back(s.total);
  L.passEnd.push_back(passEnd);
  L.passStart.push_back(int(index) * d);
  L.dur.push_back(d);
  L.tA.push_back(flip ? 1 : 0);
  L.tB.push_back(flip ? -1 : 1);
  L.base.push_back(s.loopType == LoopType::Incremental ? int(index) : 0);
  L.start.push_back(s.start.v[0]);
  L.change.push_back(s.change.v[0]);
  L.ptr.push_back(s.ptr);
  L.slot.push_back(s.index);
  L.next.push_back(0);
  L.t.push_back(0);
  inLane_[s.index] = 1;
  lanes_->count++;
}

void TweenEngine::LeaveLane(Slot& s) {
  Lanes::Group& L = lanes_->groups[s.lane];
  const size_t i = size_t(s.lanePos), last = L.size() - 1;
  // The slot gets its time back first, because the ordinary path continues from total.
  s.total = L.total[i];
  s.lanePos = -1;
  inLane_[s.index] = 0;
  lanes_->count--;
  // The last entry fills the gap, so removal costs the same at any position but changes the order.
  // The moved tween must be told its new place; the scratch arrays are only shortened, as each
  // frame refills them.
  if (i != last) {
    L.total[i] = L.total[last], L.passEnd[i] = L.passEnd[last], L.passStart[i] = L.passStart[last];
    L.dur[i] = L.dur[last], L.tA[i] = L.tA[last], L.tB[i] = L.tB[last], L.base[i] = L.base[last];
    L.start[i] = L.start[last], L.change[i] = L.change[last], L.ptr[i] = L.ptr[last], L.slot[i] = L.slot[last];
    slots_[L.slot[i]].lanePos = int32_t(i);
  }
  for (auto* v : {&L.total, &L.passEnd, &L.passStart, &L.dur, &L.tA, &L.tB, &L.base, &L.start, &L.change})
    v->pop_back();
  L.ptr.pop_back();
  L.slot.pop_back();
  L.next.pop_back();
  L.t.pop_back();
}

// One frame of the lane: the same steps as Advance, GotoTotal and Apply for a time inside the
// pass; a tween that would reach its pass boundary is handed back untouched to the ordinary walk
// that follows, which steps it this frame.
void TweenEngine::StepLanes(float dt, float unscaledDt) {
  if (lanes_->count == 0) return;
  for (int g = 0; g < Lanes::kGroups; ++g) {
    Lanes::Group& L = lanes_->groups[size_t(g)];
    const size_t n = L.size();
    if (n == 0) continue;
    const float frameDt = (g & 1) ? unscaledDt : dt;
    // A negative or NaN step leaves the group where it is, as Advance does.
    if (!(frameDt >= 0)) continue;
    const double step = frameDt;
    LanePositions(n, step, L.total.data(), L.passStart.data(), L.dur.data(), L.tA.data(), L.tB.data(), L.next.data(),
                  L.t.data());
    float* t = L.t.data();
    Ease::EvaluateMany(static_cast<Ease::Kind>(g / 2), t, n);
    LaneValues(n, L.start.data(), L.change.data(), L.base.data(), t);
    double* total = L.total.data();
    const double *next = L.next.data(), *passEnd = L.passEnd.data();
    float* const* ptr = L.ptr.data();
    size_t leaving = 0;
    for (size_t i = 0; i < n; ++i) {
      // Values were computed for all entries, but one that would reach its boundary gets neither
      // value nor time from here, so the walk can repeat the step from the old time.
      if (next[i] < passEnd[i]) {
        total[i] = next[i];
        *ptr[i] = t[i];
      } else {
        ++leaving;
      }
    }
    if (leaving == 0) continue;
    // Backwards, because LeaveLane moves the last entry into the gap: that entry has been checked
    // already, and next and passEnd stay right for the positions still to come.
    for (size_t i = n; i-- > 0;)
      if (!(next[i] < passEnd[i])) LeaveLane(slots_[L.slot[i]]);
  }
}

size_t TweenEngine::laneCount() const { return lanes_->count; }

template <class Pred>
int TweenEngine::KillWhere(bool complete, Pred pred) {
  int n = 0;
  auto& ids = BeginWalk();
  for (size_t k = 0; k < ids.size(); ++k) {
    Slot* s = Find(ids[k]);
    // Children are skipped and not counted; they go with their sequence.
    if (s && !s->parent && pred(*s)) {
      KillSlot(*s, complete);
      ++n;
    }
  }
  EndWalk();
  return n;
}

int TweenEngine::KillAll(bool complete) {
  return KillWhere(complete, [](const Slot&) { return true; });
}
int TweenEngine::KillTarget(uint64_t target, bool complete) {
  // Tweens with no target set hold 0, so a target of 0 matches them.
  return KillWhere(complete, [target](const Slot& s) { return s.target == target; });
}
int TweenEngine::KillId(int64_t tag, bool complete) {
  // hasTag keeps 0 usable as an id: tweens that were never given one don't match it.
  return KillWhere(complete, [tag](const Slot& s) { return s.hasTag && s.tag == tag; });
}

size_t TweenEngine::activeCount() const {
  size_t n = 0;
  for (uint32_t i : active_) n += slots_[i].inUse && !slots_[i].killed;
  return n;
}
size_t TweenEngine::poolSize() const { return slots_.size(); }

void TweenEngine::Install() {
  auto& app = Application::Instance();
  // Drops an earlier hook first, or a second Install would step each tween twice per frame.
  if (hook_) app.RemoveFrameHook(hook_);
  hook_ = app.AddFrameHook([this] { Update(float(Time::deltaTime()), float(Time::unscaledDeltaTime())); });
}

void TweenEngine::Reset() {
  if (hook_) Application::Instance().RemoveFrameHook(hook_);
  hook_ = 0;
  for (uint32_t k = 0; k < slots_.size(); ++k) {
    Slot& s = slots_[k];
    if (!s.inUse) continue;
    // Reset is silent: onKill is cleared and onComplete isn't called.
    s.onKill = nullptr;
    s.killed = true;
    pendingFree_.push_back(s.index);
  }
  // The lanes are emptied whole, before Flush frees the slots they refer to; no times are copied
  // back, since these tweens are over.
  for (auto& L : lanes_->groups)
    for (uint32_t i : L.slot) slots_[i].lanePos = -1;
  for (auto& L : lanes_->groups) {
    for (auto* v : {&L.total, &L.passEnd, &L.passStart, &L.dur, &L.tA, &L.tB, &L.base, &L.start, &L.change}) v->clear();
    L.ptr.clear(), L.slot.clear(), L.next.clear(), L.t.clear();
  }
  lanes_->count = 0;
  std::fill(inLane_.begin(), inLane_.end(), 0);
  // Flush frees nothing above depth zero, so the counters are cleared first. A slot that was
  // already queued is in the list twice, and Flush skips it the second time.
  depth_ = 0;
  walkDepth_ = 0;
  Flush();
}

}  // namespace engine::tween
