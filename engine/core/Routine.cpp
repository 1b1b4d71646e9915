/*
 * Runs coroutines cooperatively on the main thread. Each co_await passes through await_transform,
 * which turns it into a Wait kept in the promise; Tick polls these waits in their phase and
 * resumes the routines whose wait is over. Routines that end or are stopped are just marked done,
 * and Recycle returns their states to a pool once busy_ shows that no tick or resume is on the
 * stack. Handles pair a state with its generation, so reuse cannot confuse two routines.
 */
#include "engine/core/Routine.h"

#include <memory>

#include <algorithm>
#include <stdexcept>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  // Frees a frame that was never started. After Release the handle is empty and the scheduler
  // destroys the frame instead.
  if (h_) h_.destroy();
}

Wait Routine::promise_type::await_transform(WaitForSeconds w) {
  // The deadline is fixed when the wait begins: 0.5 seconds awaited at time 10 ends at the first
  // Update tick with time at or past 10.5.
  double end = Time::time() + w.seconds;
  return Wait{[end] { return Time::time() >= end; }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  double end = Time::realtimeSinceStartup() + w.seconds;
  return Wait{[end] { return Time::realtimeSinceStartup() >= end; }, WaitPhase::Update, nullptr};
}

// Awaited in frame 7, this is over from frame 8 on, so a second poll within frame 7 cannot end it.
Wait Routine::promise_type::await_transform(NextFrame) { return Wait::NextFrameAfter(Time::frameCount()); }

Wait Routine::promise_type::await_transform(WaitForEndOfFrame) {
  return Wait{[] { return true; }, WaitPhase::EndOfFrame, nullptr};
}

Wait Routine::promise_type::await_transform(WaitUntil w) {
  // Takes over the heap-allocated predicate and frees it once its content has moved into the Wait.
  std::unique_ptr<std::function<bool()>> p(w.predicate);
  return Wait{std::move(*p), WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(WaitWhile w) {
  std::unique_ptr<std::function<bool()>> owned(w.predicate);
  return Wait{[p = std::move(*owned)] { return !p(); }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(Routine&& child) {
  Object* owner = nullptr;
  if (state != nullptr && state->hasOwner) owner = state->owner.lock().get();
  // Start runs the child to its first wait, so it may already be done here; the parent then still
  // suspends until its next poll. Otherwise the parent registers as a waiter and goes on in the
  // frame the child completes. Sharing the owner means StopOwnedBy reaches both.
  Coroutine c = Application::Instance().Routines().Start(std::move(child), owner);
  if (state != nullptr && !c.IsDone()) c.state()->waiters.push_back(Coroutine(state));
  return Wait{[c] { return c.IsDone(); }, WaitPhase::Update, [c] { Application::Instance().Routines().Stop(c); }};
}

Wait Routine::promise_type::await_transform(const Coroutine& running) {
  Coroutine c = running;
  if (state != nullptr && !c.IsDone()) c.state()->waiters.push_back(Coroutine(state));
  // No cancel function: stopping the awaiting routine leaves the awaited one running.
  return Wait{[c] { return c.IsDone(); }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(const YieldInstruction& y) {
  if (y.IsRoutine()) return await_transform(y.TakeRoutine());
  return y.ToWait();
}

YieldInstruction YieldInstruction::Seconds(double s) {
  YieldInstruction y;
  y.kind_ = Kind::Seconds;
  y.seconds_ = s;
  return y;
}

YieldInstruction YieldInstruction::SecondsRealtime(double s) {
  YieldInstruction y;
  y.kind_ = Kind::SecondsRealtime;
  y.seconds_ = s;
  return y;
}

YieldInstruction YieldInstruction::EndOfFrame() {
  YieldInstruction y;
  y.kind_ = Kind::EndOfFrame;
  return y;
}

YieldInstruction YieldInstruction::Until(std::function<bool()> ready) {
  YieldInstruction y;
  y.kind_ = Kind::Until;
  y.ready_ = std::move(ready);
  return y;
}

YieldInstruction YieldInstruction::FromRoutine(Routine routine) {
  YieldInstruction y;
  y.kind_ = Kind::Routine;
  // Instructions are copyable but a Routine is move-only, so copies share one routine and the
  // first await takes it.
  y.routine_ = std::make_shared<Routine>(std::move(routine));
  return y;
}

Routine YieldInstruction::TakeRoutine() const {
  if (!routine_) return Routine();
  return std::move(*routine_);
}

Wait YieldInstruction::ToWait() const {
  switch (kind_) {
    case Kind::Seconds: {
      double end = Time::time() + seconds_;
      return Wait{[end] { return Time::time() >= end; }, WaitPhase::Update, nullptr};
    }
    case Kind::SecondsRealtime: {
      double end = Time::realtimeSinceStartup() + seconds_;
      return Wait{[end] { return Time::realtimeSinceStartup() >= end; }, WaitPhase::Update, nullptr};
    }
    case Kind::EndOfFrame: return Wait{[] { return true; }, WaitPhase::EndOfFrame, nullptr};
    case Kind::Until: {
      auto r = ready_;
      // An empty predicate counts as ready.
      return Wait{[r] { return !r || r(); }, WaitPhase::Update, nullptr};
    }
    case Kind::Frame:
    case Kind::Routine: break;
  }
  return Wait::NextFrameAfter(Time::frameCount());
}

namespace {

// States of ended routines, for reuse (main thread only, like the scheduler); kept for the process.
std::vector<RoutineState*>& StatePool() {
  static auto* pool = new std::vector<RoutineState*>();
  return *pool;
}

RoutineState* AcquireState() {
  auto& pool = StatePool();
  if (pool.empty()) return new RoutineState();
  RoutineState* s = pool.back();
  pool.pop_back();
  return s;
}

// Resets everything but the generation, which must keep growing. A handle taken at generation 3
// reads done once the state is at 4, although the done flag is false again.
void ReleaseState(RoutineState* s) {
  ++s->generation;  // every handle of the ended routine now reads done
  s->handle = nullptr;
  s->waiters.clear();
  s->owner.reset();
  s->hasOwner = false;
  s->done = false;
  s->running = false;
  s->stopRequested = false;
  s->call = nullptr;
  s->drop = nullptr;
  s->callAfterFrame = -1;
  StatePool().push_back(s);
}

}  // namespace

Coroutine::Coroutine(RoutineState* s) : state_(s), generation_(s != nullptr ? s->generation : 0) {}

bool Coroutine::IsDone() const { return state_ == nullptr || state_->generation != generation_ || state_->done; }

RoutineState* Coroutine::state() const {
  return state_ != nullptr && state_->generation == generation_ ? state_ : nullptr;
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

Coroutine RoutineScheduler::Start(Routine routine, Object* owner) {
  RoutineState* s = AcquireState();
  s->handle = routine.Release();
  if (!s->handle) {
    // The handle is made before the release, so the generation bump makes it read done at once.
    Coroutine ended(s);
    ReleaseState(s);
    return ended;
  }
  // Set before the first resume, because await_transform uses it to find the owner and to register
  // waiters.
  s->handle.promise().state = s;
  if (owner != nullptr) {
    s->hasOwner = true;
    s->owner = owner->weak_from_this();
  }
  // Listed before it runs: a routine that ends during this first resume is then still found by
  // Recycle.
  routines_.push_back(s);
  Coroutine c(s);
  Resume(s);
  return c;
}

RoutineState* RoutineScheduler::NewCallState(Object* owner) {
  RoutineState* s = AcquireState();
  // Tick asks for a later frame than this one, so a call added in frame 7 waits for frame 8 even
  // if the current tick still reaches it.
  s->callAfterFrame = Time::frameCount();
  if (owner != nullptr) {
    s->hasOwner = true;
    s->owner = owner->weak_from_this();
  }
  return s;
}

Coroutine RoutineScheduler::AddCallState(RoutineState* s) {
  routines_.push_back(s);
  return Coroutine(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.done) return;
  // Marked done before anything is destroyed, since destructors of the routine's locals or of the
  // callable may call Stop on it again, which then returns early.
  s.done = true;
  if (s.handle) {
    auto h = s.handle;
    s.handle = nullptr;
    h.destroy();
  }
  if (s.drop != nullptr) {
    auto drop = s.drop;
    s.drop = nullptr;
    s.call = nullptr;
    drop(s.callable);
  }
}

void RoutineScheduler::RunCall(RoutineState* s) {
  ++busy_;
  s->running = true;
  try {
    s->call(s->callable);
  } catch (const std::exception& e) { Application::ReportException(e); } catch (...) {
    Application::ReportException(std::runtime_error("unknown exception in routine"));
  }
  s->running = false;
  Finish(*s);
  ResumeWaiters(s);
  --busy_;
}

void RoutineScheduler::ResumeWaiters(RoutineState* s) {
  // Whoever awaits this routine goes on in the same frame.
  if (s->waiters.empty()) return;
  // Resume runs routine code, so the loop works on a list taken out of the state.
  auto waiters = std::move(s->waiters);
  s->waiters.clear();
  for (const Coroutine& w : waiters) {
    RoutineState* ws = w.state();
    if (ws == nullptr || ws->done || ws->running || !ws->handle) continue;
    auto& wait = ws->handle.promise().wait;
    // A waiter may have moved on to another wait since it registered, so its present wait is
    // checked. An empty Wait has afterFrame -1, which any frame count would pass, and is ruled out
    // first.
    if ((wait.ready || wait.afterFrame >= 0) && wait.Over(Time::frameCount())) Resume(ws);
  }
}

void RoutineScheduler::Resume(RoutineState* s) {
  if (s->done || s->running) return;
  if (s->IsCall()) {
    RunCall(s);
    return;
  }
  ++busy_;
  auto& p = s->handle.promise();
  // Drops the finished wait with its captures; the next co_await stores a new one.
  p.wait = Wait{};
  s->running = true;
  s->handle.resume();
  s->running = false;
  // The final suspend keeps the frame alive, so the stored error can still be read until Finish
  // destroys it.
  if (s->handle.done()) {
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) { Application::ReportException(e); } catch (...) {
        Application::ReportException(std::runtime_error("unknown exception in routine"));
      }
    }
    Finish(*s);
    ResumeWaiters(s);
  } else if (s->stopRequested) {
    // Running is already false here, so this Stop takes effect and also cancels the wait just
    // begun.
    Stop(Coroutine(s));
  }
  --busy_;
}

void RoutineScheduler::Stop(const Coroutine& c) {
  RoutineState* s = c.state();
  if (s == nullptr || s->done) return;
  if (s->running) {  // stopped from inside itself: ends at its next wait
    s->stopRequested = true;
    return;
  }
  std::function<void()> cancel;
  // The cancel function lives in the frame that Finish destroys, so it is moved out first and
  // called last. Waiters are not resumed here; they see the routine as done at their next poll.
  if (s->handle) cancel = std::move(s->handle.promise().wait.cancel);
  Finish(*s);
  if (cancel) cancel();
}

void RoutineScheduler::StopOwnedBy(const Object* owner) {
  // Gathered first, because Stop can run code that starts routines and so changes the list.
  // Routines whose owner has been freed are stopped too.
  std::vector<Coroutine> hit;
  for (RoutineState* s : routines_) {
    if (s->done || !s->hasOwner) continue;
    auto o = s->owner.lock();
    if (!o || o.get() == owner) hit.emplace_back(s);
  }
  for (const Coroutine& c : hit) Stop(c);
}

void RoutineScheduler::StopAll() {
  std::vector<Coroutine> all(routines_.begin(), routines_.end());
  for (const Coroutine& c : all) Stop(c);
  // Does nothing when called from within a tick or routine; the outer Tick recycles later.
  Recycle();
}

void RoutineScheduler::Tick(WaitPhase phase) {
  ++busy_;
  const int frame = Time::frameCount();
  // Routines started during the tick are appended and looked at in the same pass.
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* s = routines_[i];
    if (s->done || s->running) continue;
    // Expired means the owner's memory is gone; an owner destroyed but still held elsewhere does
    // not count.
    if (s->hasOwner && s->owner.expired()) {
      Stop(Coroutine(s));
      continue;
    }
    if (s->IsCall()) {
      if (phase == WaitPhase::Update && frame > s->callAfterFrame) RunCall(s);
      continue;
    }
    auto& w = s->handle.promise().wait;
    if (w.phase != phase) continue;
    if (!w.Over(frame)) continue;
    Resume(s);
  }
  --busy_;
  Recycle();
}

// Live entries slide down over the ended ones: with A and C done, A B C D becomes B D and the size
// 2. The write index never passes the read position.
void RoutineScheduler::Recycle() {
  if (busy_ != 0) return;
  // In place, keeping the order (no temporary buffer each frame).
  size_t kept = 0;
  for (RoutineState* s : routines_) {
    if (s->done) {
      ReleaseState(s);
    } else {
      routines_[kept++] = s;
    }
  }
  routines_.resize(kept);
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (RoutineState* s : routines_)
    if (!s->done) ++n;
  return n;
}

}  // namespace engine
