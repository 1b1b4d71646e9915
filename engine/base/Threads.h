#pragma once
// Scheduling of the engine's own worker threads.

namespace engine {

// Lowers the calling thread's priority (nice 10): a worker (web transfers, hashing, file moves)
// then never keeps a core from the main thread, which draws the frames, and still has every core
// the main thread leaves. Does nothing where the platform cannot.
void LowerThreadPriority();

}  // namespace engine
