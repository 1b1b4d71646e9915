/*
 * Drives the engine: Frame sets the clocks in Time, then runs hooks, scene loading, behaviour
 * callbacks and routines in a fixed order, whether called from Step on virtual time or from Run on
 * the real clock. Behaviours enter through Register and are reached through ForEachActive, which
 * catches their exceptions so that one failing callback does not stop the rest. Quit only raises a
 * flag that the loops test between frames; SendQuit delivers the quit callbacks and the final save
 * once.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Debug.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

Application& Application::Instance() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static Application* app = new Application();
  return *app;
}

void Application::Register(Behaviour* b) {
  // Held weakly, so registration keeps nothing alive. b must already be owned by a shared_ptr, or
  // shared_from_this throws.
  behaviours_.push_back(std::static_pointer_cast<Behaviour>(b->shared_from_this()));
}

size_t Application::BehaviourCount() const {
  size_t n = 0;
  for (auto& w : behaviours_)
    if (auto b = w.lock(); b && !b->IsDestroyed()) ++n;
  return n;
}

template <class F>
void Application::ForEachActive(F&& f) {
  // A snapshot: callbacks may add, disable or destroy behaviours.
  std::vector<std::shared_ptr<Behaviour>> live;
  live.reserve(behaviours_.size());
  for (auto& w : behaviours_)
    if (auto b = w.lock()) live.push_back(std::move(b));
  for (auto& b : live) {
    // Tested just before the call: a behaviour disabled or destroyed by an earlier one is skipped,
    // while one registered during the pass waits for the next.
    if (!b->isActiveAndEnabled()) continue;
    try {
      f(*b);
    } catch (const std::exception& e) { ReportException(e); } catch (...) {
      ReportException(std::runtime_error("unknown exception"));
    }
  }
}

void Application::ReportException(const std::exception& e) {
  Debug::LogException(e);
  auto& handler = Instance().exceptionHandler_;
  if (handler) handler(e);
}

void Application::SetExceptionHandler(std::function<void(const std::exception&)> handler) {
  Instance().exceptionHandler_ = std::move(handler);
}

void Application::RunStarts() {
  ForEachActive([](Behaviour& b) {
    if (!b.started_) {
      // Set first, so a Start that throws is not run again next frame.
      b.started_ = true;
      b.Start();
    }
  });
}

int Application::AddFrameHook(std::function<void()> hook) {
  // One counter serves all hook kinds, so a handle works only with its own Remove function; the
  // map runs hooks in order of adding.
  int h = nextHook_++;
  hooks_[h] = std::move(hook);
  return h;
}

void Application::RemoveFrameHook(int handle) { hooks_.erase(handle); }

int Application::AddFrameEndHook(std::function<void()> hook) {
  int h = nextHook_++;
  endHooks_[h] = std::move(hook);
  return h;
}

void Application::RemoveFrameEndHook(int handle) { endHooks_.erase(handle); }

int Application::AddStepHold(std::function<void()> hold) {
  int h = nextHook_++;
  holds_[h] = std::move(hold);
  return h;
}

void Application::RemoveStepHold(int handle) { holds_.erase(handle); }

int Application::AddSaveHook(std::function<void(SaveMoment)> hook) {
  int h = nextHook_++;
  saveHooks_[h] = std::move(hook);
  return h;
}

void Application::RemoveSaveHook(int handle) { saveHooks_.erase(handle); }

void Application::RunSaveHooks(SaveMoment moment) { RunHooks(saveHooks_, moment); }

template <class Hooks, class... Args>
void Application::RunHooks(const Hooks& hooks, Args... args) {
  if (hooks.empty()) return;
  // A copy: a hook may add or remove hooks.
  auto calls = hooks;
  // A hook removed by an earlier one still runs in this pass.
  for (auto& [h, call] : calls) {
    try {
      call(args...);
    } catch (const std::exception& e) { ReportException(e); }
  }
}

void Application::Frame(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  Time::frameCount_++;
  Time::unscaledDeltaTime_ = unscaledDelta;
  Time::unscaledTime_ += unscaledDelta;
  Time::frameDelta_ = unscaledDelta * Time::timeScale_;
  Time::time_ += Time::frameDelta_;
  Time::deltaTime_ = Time::frameDelta_;

  Debug::DeliverQueued();  // log messages for main-thread subscribers
  if (stepping_) RunHooks(holds_);
  const auto workStart = std::chrono::steady_clock::now();
  RunHooks(hooks_);
  SceneManager::Tick();
  RunStarts();

  // Fixed steps catch up with game time; at most a third of a second of them per frame.
  const double fixed = Time::fixedDeltaTime_;
  // With 0.02 s steps and a third of a second this is ceil(16.67) = 17.
  int maxSteps = static_cast<int>(std::ceil(Time::maximumDeltaTime_ / fixed));
  int steps = 0;
  Time::inFixed_ = true;
  // The 1e-9 keeps rounding in the sums from putting off a step that is due.
  while (Time::fixedTime_ + fixed <= Time::time_ + 1e-9) {
    if (steps == maxSteps) {
      // The backlog is dropped, not carried over: in a 1 s frame, 17 steps cover 0.34 s and the
      // rest is skipped, so slow frames cannot pile up work.
      Time::fixedTime_ = Time::time_;
      break;
    }
    Time::fixedTime_ += fixed;
    // FixedUpdate reads the fixed step from deltaTime; the frame's own value returns after the
    // loop.
    Time::deltaTime_ = fixed;
    ForEachActive([](Behaviour& b) { b.FixedUpdate(); });
    ++steps;
  }
  Time::inFixed_ = false;
  Time::deltaTime_ = Time::frameDelta_;

  ForEachActive([](Behaviour& b) {
    // A behaviour woken since RunStarts waits for its Start in a later frame.
    if (b.started_) b.Update();
  });
  routines_.Tick(WaitPhase::Update);
  ForEachActive([](Behaviour& b) {
    if (b.started_) b.LateUpdate();
  });
  routines_.Tick(WaitPhase::EndOfFrame);
  ForEachActive([](Behaviour& b) { b.OnGUI(); });
  RunHooks(endHooks_);
  RunSaveHooks(SaveMoment::EndOfFrame);

  behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(),
                                   [](auto& w) {
                                     auto b = w.lock();
                                     return !b || b->IsDestroyed();
                                   }),
                    behaviours_.end());
  lastFrameSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - workStart).count();
}

void Application::Step(double dt) {
  Clock::Advance(dt);
  stepping_ = true;
  Frame(dt);
  stepping_ = false;
}

void Application::StepFor(double seconds, double dt) {
  // A dt of zero or less would never reach the end.
  if (dt <= 0) return;
  double done = 0;
  while (done + 1e-9 < seconds && !quitRequested_) {
    // The last step is cut to fit: 0.05 s at 0.02 runs 0.02, 0.02 and 0.01.
    double d = std::min(dt, seconds - done);
    Step(d);
    done += d;
  }
}

int Application::Run(const RunOptions& o) {
  using clock = std::chrono::steady_clock;
  int frames = 0;
  double elapsed = 0;
  auto last = clock::now();
  running_ = true;
  while (!quitRequested_) {
    if (o.maxFrames >= 0 && frames >= o.maxFrames) break;
    if (o.maxSeconds >= 0 && elapsed >= o.maxSeconds) break;
    if (o.stepSeconds > 0) {
      Step(o.stepSeconds);
      elapsed += o.stepSeconds;
    } else {
      auto frameStart = clock::now();
      double dt = frames == 0 ? 0.0 : std::chrono::duration<double>(frameStart - last).count();
      last = frameStart;
      Frame(dt);
      elapsed += dt;
      int fps = targetFrameRate_ > 0 ? targetFrameRate_ : 60;
      // Counted from the frame's start, so work eats into the sleep; a frame that overruns does
      // not sleep at all.
      auto next = frameStart + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(next);
    }
    ++frames;
  }
  running_ = false;
  SendQuit();
  return exitCode_;
}

void Application::Quit(int exitCode) {
  exitCode_ = exitCode;
  quitRequested_ = true;
}

void Application::Shutdown(int exitCode) {
  Quit(exitCode);
  if (!running_) SendQuit();
}

// A phone may end a paused or unfocused app without another word: what changed is written now.
void Application::SetFocus(bool hasFocus) {
  ForEachActive([hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
  if (!hasFocus) RunSaveHooks(SaveMoment::FocusLost);
}

void Application::SetPause(bool paused) {
  ForEachActive([paused](Behaviour& b) { b.OnApplicationPause(paused); });
  if (paused) RunSaveHooks(SaveMoment::Paused);
}

void Application::SendQuit() {
  if (quitSent_) return;
  // Set before the callbacks, so one that calls Shutdown or SendQuit does not start a second
  // round.
  quitSent_ = true;
  ForEachActive([](Behaviour& b) { b.OnApplicationQuit(); });
  RunSaveHooks(SaveMoment::Quit);
}

// Save hooks, the exception handler and nextHook_ are kept, so a handle from before the reset
// cannot match a hook added later.
void Application::Reset() {
  routines_.StopAll();
  SceneManager::Reset();
  behaviours_.clear();
  hooks_.clear();
  endHooks_.clear();
  holds_.clear();
  quitRequested_ = false;
  quitSent_ = false;
  running_ = false;
  exitCode_ = 0;
  targetFrameRate_ = -1;
  lastFrameSeconds_ = 0;
  Time::time_ = Time::deltaTime_ = Time::unscaledTime_ = Time::unscaledDeltaTime_ = 0;
  Time::fixedTime_ = 0;
  Time::frameDelta_ = 0;
  Time::timeScale_ = 1;
  Time::frameCount_ = 0;
}

}  // namespace engine
