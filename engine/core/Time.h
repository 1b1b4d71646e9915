#pragma once
// Frame time, written by the Application at the start of every frame.
namespace engine {

class Time {
 public:
  static double time() { return time_; }            // scaled game time of this frame
  static double deltaTime() { return deltaTime_; }  // scaled; fixedDeltaTime inside FixedUpdate
  static double unscaledTime() { return unscaledTime_; }
  static double unscaledDeltaTime() { return unscaledDeltaTime_; }
  static double fixedTime() { return fixedTime_; }
  static double fixedDeltaTime() { return fixedDeltaTime_; }
  static double realtimeSinceStartup();  // device clock, moves in stepped mode too
  static int frameCount() { return frameCount_; }
  static double timeScale() { return timeScale_; }
  static void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  static double maximumDeltaTime() { return maximumDeltaTime_; }
  static bool inFixedTimeStep() { return inFixed_; }

 private:
  friend class Application;
  static inline double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
  static inline double fixedTime_ = 0, fixedDeltaTime_ = 0.02, timeScale_ = 1, maximumDeltaTime_ = 1.0 / 3.0;
  static inline double frameDelta_ = 0;
  static inline int frameCount_ = 0;
  static inline bool inFixed_ = false;
};

}  // namespace engine
