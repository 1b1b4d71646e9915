#pragma once
// Named countdown timers owned by one object, stepped by Update(delta) once per frame. Timers are
// a doubly linked list walked without allocation; a callback may set, reset or remove any timer,
// its own included, and may Clear() the set. Times are 32-bit float seconds.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Master {

class STimer {
 public:
  using Action = std::function<void()>;

  class TimerNode {
   public:
    const std::string& key() const { return _key; }
    int runIndex() const { return _runIndex; }

   private:
    friend class STimer;
    TimerNode* _next = nullptr;
    TimerNode* _prev = nullptr;
    float _interval = 0;
    float _passTime = 0;
    std::string _key;  // empty: keyless
    int _runIndex = 0;
    int _runCount = 0;
    std::shared_ptr<const Action> _listener;  // shared so a running callback outlives its reset
    bool _disposed = false;
    bool _running = true;
    bool _tagToAdd = false;
    bool _linked = false;
  };

  STimer() = default;
  ~STimer();
  STimer(const STimer&) = delete;
  STimer& operator=(const STimer&) = delete;

  // A live timer named key is reset in place (keeping its paused flag and its place); otherwise a
  // new one is linked at the tail, or on the next frame when called from inside Update. An empty
  // key makes a keyless timer. runCount 0 or less: unlimited.
  void SetTimer(float interval, Action callback, const std::string& key = "", int runCount = 0);
  void RemoveTimer(const std::string& key);
  void PauseTimerByKey(const std::string& key);
  void ResumeTimerByKey(const std::string& key);
  void ReClock(const std::string& key);
  void SetInterval(const std::string& key, float interval);
  void SetPassTime(const std::string& key, float t);
  float GetPassTime(const std::string& key) const;
  float GetLeftTime(const std::string& key) const;
  void CallTimer(const std::string& key);
  int GetRunIndex(const std::string& key) const;
  bool HasTimer(const std::string& key) const;
  int32_t Count() const { return _count; }
  // Disposes every linked timer; timers set during the current Update still start next frame.
  void Clear();
  void Update(float delta);

 private:
  TimerNode* Find(const std::string& key) const;
  void Link(TimerNode* node);
  void Unlink(TimerNode* node);
  // Unlinks, forgets the key, clears the listener and frees (or parks until the walk ends).
  void Dispose(TimerNode* node);
  void Step(float delta);
  // After the outermost walk: frees disposed nodes, links the timers set during it.
  void EndWalk();

  bool _isLocked = false;
  TimerNode* _head = nullptr;
  TimerNode* _tail = nullptr;
  std::unordered_map<std::string, TimerNode*> _timers;
  std::vector<TimerNode*> _delayAddList;
  std::vector<TimerNode*> _graveyard;  // disposed during a walk, freed after it
  int32_t _count = 0;
};

}  // namespace Master
