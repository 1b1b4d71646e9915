#pragma once
// Routines: C++20 coroutines resumed by the frame loop on the main thread.
//
//   engine::Routine Blink(Light* l) {
//     while (true) { l->Toggle(); co_await engine::WaitForSeconds{0.5}; }
//   }
//   behaviour->StartCoroutine(Blink(light));
//
// A plain callable can also wait one frame without a coroutine (RoutineScheduler::CallNextFrame):
// its handle behaves like a routine's.
//
// Awaitables: WaitForSeconds (scaled), WaitForSecondsRealtime, NextFrame, WaitForEndOfFrame,
// WaitUntil / WaitWhile (predicates), another Routine (started, awaited, and stopped with the
// awaiting routine), a separately started Coroutine (awaited, keeps running if the awaiting
// routine stops), a YieldInstruction, and any std::shared_ptr<T> whose T has
// `bool IsDone() const` (requests, loads). A routine runs synchronously to its first wait.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/SmallPool.h"

namespace engine {

class Object;
struct RoutineState;

enum class WaitPhase { Update, EndOfFrame };

// What a suspended routine waits for.
struct Wait {
  std::function<bool()> ready;  // polled by the frame loop in its phase
  WaitPhase phase = WaitPhase::Update;
  std::function<void()> cancel;  // stops what is awaited when the routine is stopped
  // Without `ready`: over once the frame count has passed this (-1: no such condition).
  int afterFrame = -1;
  static Wait NextFrameAfter(int frame) {
    Wait w;
    w.afterFrame = frame;
    return w;
  }
  // Whether the wait is over (polled by the frame loop).
  bool Over(int frameCount) const { return ready ? ready() : frameCount > afterFrame; }
  bool await_ready() const noexcept { return false; }
  template <class H>
  void await_suspend(H h) noexcept;
  void await_resume() const noexcept {}
};

struct WaitForSeconds {
  double seconds;
};
struct WaitForSecondsRealtime {
  double seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
// A predicate wait, made to be awaited at once: `co_await WaitUntil{[p] { return p->done; }}`.
// The co_await takes the predicate over. The awaitable itself is trivially destructible on
// purpose: GCC 12 may destroy a temporary of a co_await expression through a second, bitwise
// copy, which would free the predicate's captures twice if the awaitable owned them.
struct PredicateWait {
  template <class F>
  requires std::is_invocable_r_v<bool, F&> PredicateWait(F&& f)
      : predicate(new std::function<bool()>(std::forward<F>(f))) {}
  std::function<bool()>* predicate;  // owned by whoever awaits it
};
struct WaitUntil : PredicateWait {
  using PredicateWait::PredicateWait;
};
struct WaitWhile : PredicateWait {
  using PredicateWait::PredicateWait;
};

class Coroutine;
class Routine;

// A wait chosen at run time (the scripts' "to_yield"): nothing (one frame), seconds, real
// seconds, end of frame, a predicate, an operation, or a routine to start and wait for.
class YieldInstruction {
 public:
  enum class Kind { Frame, Seconds, SecondsRealtime, EndOfFrame, Until, Routine };
  YieldInstruction() = default;
  static YieldInstruction Frame() { return {}; }
  static YieldInstruction Seconds(double s);
  static YieldInstruction SecondsRealtime(double s);
  static YieldInstruction EndOfFrame();
  static YieldInstruction Until(std::function<bool()> ready);
  static YieldInstruction FromRoutine(Routine routine);
  Kind kind() const { return kind_; }
  double seconds() const { return seconds_; }
  bool IsRoutine() const { return kind_ == Kind::Routine; }
  // The routine of a Routine instruction (once; later calls give an empty routine).
  Routine TakeRoutine() const;
  // The wait of any other kind, measured from now.
  Wait ToWait() const;

 private:
  Kind kind_ = Kind::Frame;
  double seconds_ = 0;
  std::function<bool()> ready_;
  std::shared_ptr<Routine> routine_;
};

class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;
    RoutineState* state = nullptr;

    // Frames come from the small-block pool: routines are started and ended at a high rate.
    static void* operator new(size_t size) { return pool::Allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { pool::Free(p, size); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    Wait await_transform(Wait w) { return w; }
    Wait await_transform(WaitForSeconds w);
    Wait await_transform(WaitForSecondsRealtime w);
    Wait await_transform(NextFrame);
    Wait await_transform(WaitForEndOfFrame);
    Wait await_transform(WaitUntil w);
    Wait await_transform(WaitWhile w);
    Wait await_transform(Routine&& child);
    Wait await_transform(const Coroutine& running);
    Wait await_transform(const YieldInstruction& y);
    template <class T>
    requires requires(const T& t) {
      { t.IsDone() } -> std::convertible_to<bool>;
    }
    Wait await_transform(const std::shared_ptr<T>& op) {
      std::shared_ptr<T> keep = op;
      std::function<void()> cancel;  // stopping the routine aborts what it waits for
      if constexpr (requires { keep->Abort(); }) cancel = [keep] { keep->Abort(); };
      return Wait{[keep] { return !keep || keep->IsDone(); }, WaitPhase::Update, std::move(cancel)};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();
  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_;
};

template <class H>
void Wait::await_suspend(H h) noexcept {
  h.promise().wait = std::move(*this);
}

// Handle of a started routine: a plain value (no ownership). It reads done once the routine has
// ended, also after its state has gone back to the scheduler's pool and serves another routine.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(RoutineState* s);
  bool IsDone() const;
  bool IsValid() const { return state_ != nullptr; }
  bool operator==(const Coroutine& o) const { return state_ == o.state_ && generation_ == o.generation_; }
  // The state of the routine while it has not been recycled; null otherwise.
  RoutineState* state() const;

 private:
  RoutineState* state_ = nullptr;
  uint64_t generation_ = 0;
};

// Pooled: a state is reused for a later routine once its own has ended and left the scheduler;
// `generation` tells the handles of the two apart.
struct RoutineState {
  Routine::Handle handle;
  std::vector<Coroutine> waiters;  // resumed as soon as this one completes
  std::weak_ptr<Object> owner;
  uint64_t generation = 0;
  bool hasOwner = false;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  // A call instead of a coroutine: `call` runs the callable held in `callable` once the frame
  // count has passed `callAfterFrame`; `drop` destroys it (when it has run or is stopped).
  static constexpr size_t kCallableBytes = 48;
  void (*call)(void*) = nullptr;
  void (*drop)(void*) noexcept = nullptr;
  int callAfterFrame = -1;
  alignas(std::max_align_t) unsigned char callable[kCallableBytes];
  bool IsCall() const { return drop != nullptr; }
};

// Runs every live routine; owned by the Application.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  // Starts a routine (owner may be null) and runs it to its first wait.
  Coroutine Start(Routine routine, Object* owner);
  // Calls f once in the next frame's update, in the order of the routines around it, as a routine
  // `co_await NextFrame{}; f();` would, without a coroutine frame: f is kept inside the pooled
  // state. Stopping the handle first drops f uncalled; an exception from f is reported.
  // `stored`, when given, receives where f is kept while it waits.
  template <class F>
  Coroutine CallNextFrame(F f, Object* owner, F** stored = nullptr) {
    static_assert(sizeof(F) <= RoutineState::kCallableBytes && alignof(F) <= alignof(std::max_align_t) &&
                  std::is_nothrow_move_constructible_v<F> && std::is_nothrow_destructible_v<F>);
    RoutineState* s = NewCallState(owner);
    F* kept = new (s->callable) F(std::move(f));
    if (stored != nullptr) *stored = kept;
    s->call = [](void* p) { (*static_cast<F*>(p))(); };
    s->drop = [](void* p) noexcept { static_cast<F*>(p)->~F(); };
    return AddCallState(s);
  }
  void Stop(const Coroutine& c);
  void StopOwnedBy(const Object* owner);
  void StopAll();
  // Resumes the routines of this phase whose wait is over.
  void Tick(WaitPhase phase);
  size_t Count() const;

 private:
  void Resume(RoutineState* s);
  RoutineState* NewCallState(Object* owner);
  Coroutine AddCallState(RoutineState* s);
  void RunCall(RoutineState* s);
  void ResumeWaiters(RoutineState* s);
  void Finish(RoutineState& s);
  // Hands the ended routines' states back to the pool (never while a tick or resume runs).
  void Recycle();
  std::vector<RoutineState*> routines_;
  int busy_ = 0;
};

}  // namespace engine
