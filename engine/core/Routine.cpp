#include "engine/core/Routine.h"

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
  if (h_) h_.destroy();
}

Wait Routine::promise_type::await_transform(WaitForSeconds w) {
  double end = Time::time() + w.seconds;
  return Wait{[end] { return Time::time() >= end; }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  double end = Time::realtimeSinceStartup() + w.seconds;
  return Wait{[end] { return Time::realtimeSinceStartup() >= end; }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(NextFrame) {
  int frame = Time::frameCount();
  return Wait{[frame] { return Time::frameCount() > frame; }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(WaitForEndOfFrame) {
  return Wait{[] { return true; }, WaitPhase::EndOfFrame, nullptr};
}

Wait Routine::promise_type::await_transform(WaitUntil w) {
  return Wait{std::move(w.predicate), WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(WaitWhile w) {
  auto p = std::move(w.predicate);
  return Wait{[p] { return !p(); }, WaitPhase::Update, nullptr};
}

Wait Routine::promise_type::await_transform(Routine&& child) {
  Object* owner = nullptr;
  if (state != nullptr && state->hasOwner) owner = state->owner.lock().get();
  Coroutine c = Application::Instance().Routines().Start(std::move(child), owner);
  if (state != nullptr && c.state() && !c.IsDone()) c.state()->waiters.push_back(state->weak_from_this());
  return Wait{[c] { return c.IsDone(); }, WaitPhase::Update,
              [c] { Application::Instance().Routines().Stop(c); }};
}

Wait Routine::promise_type::await_transform(const Coroutine& running) {
  Coroutine c = running;
  if (state != nullptr && c.state() && !c.IsDone()) c.state()->waiters.push_back(state->weak_from_this());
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
      return Wait{[r] { return !r || r(); }, WaitPhase::Update, nullptr};
    }
    case Kind::Frame:
    case Kind::Routine: break;
  }
  int frame = Time::frameCount();
  return Wait{[frame] { return Time::frameCount() > frame; }, WaitPhase::Update, nullptr};
}

bool Coroutine::IsDone() const { return !state_ || state_->done; }

RoutineScheduler::~RoutineScheduler() { StopAll(); }

Coroutine RoutineScheduler::Start(Routine routine, Object* owner) {
  auto s = std::make_shared<RoutineState>();
  s->handle = routine.Release();
  if (!s->handle) {
    s->done = true;
    return Coroutine(s);
  }
  s->handle.promise().state = s.get();
  if (owner != nullptr) {
    s->hasOwner = true;
    s->owner = owner->weak_from_this();
  }
  routines_.push_back(s);
  Resume(s);
  return Coroutine(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
  if (s.done) return;
  s.done = true;
  if (s.handle) {
    auto h = s.handle;
    s.handle = nullptr;
    h.destroy();
  }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || s->running) return;
  auto& p = s->handle.promise();
  p.wait = Wait{};
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->handle.done()) {
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& e) {
        Application::ReportException(e);
      } catch (...) {
        Application::ReportException(std::runtime_error("unknown exception in routine"));
      }
    }
    Finish(*s);
    // Whoever awaits this routine goes on in the same frame.
    auto waiters = std::move(s->waiters);
    for (auto& w : waiters) {
      auto ws = w.lock();
      if (!ws || ws->done || ws->running || !ws->handle) continue;
      auto& wait = ws->handle.promise().wait;
      if (wait.ready && wait.ready()) Resume(ws);
    }
  } else if (s->stopRequested) {
    Stop(Coroutine(s));
  }
}

void RoutineScheduler::Stop(const Coroutine& c) {
  auto s = c.state();
  if (!s || s->done) return;
  if (s->running) {  // stopped from inside itself: ends at its next wait
    s->stopRequested = true;
    return;
  }
  std::function<void()> cancel;
  if (s->handle) cancel = std::move(s->handle.promise().wait.cancel);
  Finish(*s);
  if (cancel) cancel();
}

void RoutineScheduler::StopOwnedBy(const Object* owner) {
  std::vector<std::shared_ptr<RoutineState>> hit;
  for (auto& s : routines_) {
    if (s->done || !s->hasOwner) continue;
    auto o = s->owner.lock();
    if (!o || o.get() == owner) hit.push_back(s);
  }
  for (auto& s : hit) Stop(Coroutine(s));
}

void RoutineScheduler::StopAll() {
  auto all = routines_;
  for (auto& s : all) Stop(Coroutine(s));
  routines_.clear();
}

void RoutineScheduler::Tick(WaitPhase phase) {
  ++ticking_;
  // Routines started during the tick are appended and looked at in the same pass.
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::shared_ptr<RoutineState> s = routines_[i];
    if (s->done || s->running) continue;
    if (s->hasOwner && s->owner.expired()) {
      Stop(Coroutine(s));
      continue;
    }
    auto& w = s->handle.promise().wait;
    if (w.phase != phase) continue;
    if (w.ready && !w.ready()) continue;
    Resume(s);
  }
  --ticking_;
  if (ticking_ == 0)
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                    routines_.end());
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (auto& s : routines_)
    if (!s->done) ++n;
  return n;
}

}  // namespace engine
