#pragma once
// A Lua callback waiting one frame on the shared runner, and the handle Lua gets for it.
//
// A callback that waits a frame again for itself from inside its call (a loop re-armed every
// frame) gets the same handle userdata back each frame: the handle of the loop, which reads done
// once the loop has stopped re-arming. No userdata is made per re-arm. The handle of a wait made
// outside such a call keeps its own meaning: it reads done once its callback has run.
#include <cstring>

#include "engine/core/Routine.h"
#include "engine/lua/Lua.h"

namespace runner_lua {

struct FrameCall {
  engine::lua::LuaCallbackRef fn;
  engine::lua::LuaRef handle;  // this wait's handle userdata, when a re-arm of fn may take it on
  bool inLoop = false;         // made inside the call of another FrameCall
  // The FrameCall whose callback runs now on this thread.
  static inline thread_local FrameCall* running = nullptr;

  explicit operator bool() const { return static_cast<bool>(fn); }
  void operator()() {
    struct Mark {
      FrameCall* before;
      explicit Mark(FrameCall* now) : before(running) { running = now; }
      ~Mark() { running = before; }
    } mark(this);
    fn();
  }
};

// What the runner hands back to Lua for a wait: the routine handle and, for a one-frame Lua
// callback, the call kept in the scheduler.
struct Handle {
  engine::Coroutine coroutine;
  FrameCall* call = nullptr;
};

}  // namespace runner_lua

namespace engine::lua {

template <>
struct Stack<runner_lua::Handle> {
  static void Push(lua_State* L, const runner_lua::Handle& h) {
    runner_lua::FrameCall* call = h.call;
    if (call != nullptr && call->handle.state() != nullptr) {
      call->handle.Push(L);  // the loop's userdata, now for this wait
      Box* box = detail::ToBox(L, -1);
      if (box != nullptr && box->cls == detail::ClassFor<Coroutine>(L) && detail::IsInlineBox(box)) {
        std::memcpy(box->ptr(), &h.coroutine, sizeof(Coroutine));
        return;
      }
      detail::SetTop(L, detail::Top(L) - 1);
    }
    Stack<Coroutine>::Push(L, h.coroutine);
    if (call != nullptr && call->inLoop) call->handle = LuaRef::FromStack(L, -1);
  }
  static std::string Name(const Api& api) { return Stack<Coroutine>::Name(api); }
};

}  // namespace engine::lua
