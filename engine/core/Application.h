#pragma once
// The frame loop. Per frame: pumps, scene loads, Start of new behaviours, fixed steps (0.02 s),
// Update, routine resumes, LateUpdate, end-of-frame resumes, GUI.
// Runs on the real clock (target frame rate) or stepped by a caller on the virtual clock.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

// When a store that keeps changes in memory is asked to write them.
enum class SaveMoment { EndOfFrame, FocusLost, Paused, Quit };

struct RunOptions {
  int maxFrames = -1;      // stop after this many frames (< 0: no bound)
  double maxSeconds = -1;  // stop after this much time: wall time, or virtual time when stepped
  double stepSeconds = 0;  // > 0: virtual clock, each frame advances this much, no sleeping
};

class Application {
 public:
  static Application& Instance();

  RoutineScheduler& Routines() { return routines_; }

  static void SetTargetFrameRate(int fps) { Instance().targetFrameRate_ = fps; }
  static int targetFrameRate() { return Instance().targetFrameRate_; }

  // One frame of dt seconds; in virtual mode the device clock is advanced by dt first.
  void Step(double dt);
  // Steps frames of dt until `seconds` have passed.
  void StepFor(double seconds, double dt = 1.0 / 60.0);
  // Runs frames until Quit or a bound of the options; returns the exit code.
  int Run(const RunOptions& options);

  // Ends the run after this frame (os.exit, a signal handler: safe to call from one).
  void Quit(int exitCode = 0);
  bool isQuitting() const { return quitRequested_; }
  // The one way out for a close request (the window's close button): inside Run the loop ends
  // after this frame, outside it the quit is sent at once. Either way the quit callbacks run and
  // then the save hooks write what changed.
  void Shutdown(int exitCode = 0);
  static bool isPlaying() { return true; }

  // Platform events, forwarded to every active behaviour.
  void SetFocus(bool hasFocus);
  void SetPause(bool paused);
  void SendQuit();

  // Process-wide stores that keep changes in memory (the record store): called at the end of
  // every frame, and after the behaviours heard of a focus loss, a pause or the quit. Kept
  // across Reset.
  int AddSaveHook(std::function<void(SaveMoment)> hook);
  void RemoveSaveHook(int handle);
  void RunSaveHooks(SaveMoment moment);

  // Called at the start of every frame (web pumps, main-thread queues).
  int AddFrameHook(std::function<void()> hook);
  void RemoveFrameHook(int handle);
  // Called at the end of every frame, after the GUI pass (the renderer draws and presents here).
  int AddFrameEndHook(std::function<void()> hook);
  void RemoveFrameEndHook(int handle);

  // Stepped frames only: called once the virtual clock has moved and before the frame hooks.
  // A hold may block, in real time, until outside work (the network) is ready, so that what
  // the frame sees does not depend on how long that work takes on this machine.
  int AddStepHold(std::function<void()> hold);
  void RemoveStepHold(int handle);

  // The real time the last frame's work took, in seconds: from after the step holds to the end
  // of the frame (neither the holds' wait for outside work nor the loop's pacing sleep).
  double lastFrameSeconds() const { return lastFrameSeconds_; }

  // Every exception that reaches the engine (callbacks, routines, hooks) is logged here and
  // then shown to the handler, if one is set (the runner's --fail-on-script-error).
  static void ReportException(const std::exception& e);
  static void SetExceptionHandler(std::function<void(const std::exception&)> handler);

  // Registered by behaviours when they wake.
  void Register(Behaviour* b);
  size_t BehaviourCount() const;

  // Destroys every object and routine, resets time (tests).
  void Reset();

 private:
  template <class F>
  void ForEachActive(F&& f);
  void RunStarts();
  // Calls every hook of a handle map (a snapshot: hooks may add or remove hooks); exceptions are reported.
  template <class Hooks, class... Args>
  static void RunHooks(const Hooks& hooks, Args... args);
  void Frame(double unscaledDelta);

  RoutineScheduler routines_;
  std::vector<std::weak_ptr<Behaviour>> behaviours_;
  std::map<int, std::function<void()>> hooks_;
  std::map<int, std::function<void()>> endHooks_;
  std::map<int, std::function<void()>> holds_;
  bool stepping_ = false;
  double lastFrameSeconds_ = 0;
  std::map<int, std::function<void(SaveMoment)>> saveHooks_;
  int nextHook_ = 1;
  std::function<void(const std::exception&)> exceptionHandler_;
  int targetFrameRate_ = -1;
  std::atomic<bool> quitRequested_ = false;
  bool quitSent_ = false;
  bool running_ = false;
  std::atomic<int> exitCode_ = 0;
};

}  // namespace engine
