/*
 * Recycles small blocks through per-thread lists, one for each 16-byte size class, and falls back
 * to the heap for other sizes. Free must get the size given to Allocate, because the class is
 * worked out again from it. No locks are needed, and a block freed on another thread joins that
 * thread's list.
 */
#include "engine/core/SmallPool.h"

#include <cstdint>

namespace engine::pool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kStep = 16;
constexpr size_t kClasses = 32;   // blocks up to 512 bytes
constexpr uint32_t kKeep = 4096;  // blocks kept per class

struct Block {
  Block* next;
};

struct Lists {
  Block* head[kClasses] = {};
  uint32_t count[kClasses] = {};
  bool gone = false;  // blocks freed by later thread-exit work go straight back to the heap
  ~Lists() {
    gone = true;
    for (size_t c = 0; c < kClasses; ++c) {
      while (Block* b = head[c]) {
        head[c] = b->next;
        ::operator delete(b);
      }
    }
  }
};

thread_local Lists t_lists;

// Rounds up to a class index: 1 to 16 bytes give 0, 17 gives 1, 512 gives 31. Size 0 would wrap
// around, so callers exclude it.
size_t ClassOf(size_t size) { return (size + kStep - 1) / kStep - 1; }

}  // namespace

void* Allocate(size_t size) {
  if (!kPooled || size == 0 || size > kStep * kClasses) return ::operator new(size);
  size_t c = ClassOf(size);
  Lists& l = t_lists;
  if (l.gone) return ::operator new(size);
  if (Block* b = l.head[c]) {
    l.head[c] = b->next;
    --l.count[c];
    return b;
  }
  // Allocates the full class size, 32 bytes for a request of 24, so the block can later serve any
  // size in its class.
  return ::operator new((c + 1) * kStep);
}

void Free(void* p, size_t size) noexcept {
  if (p == nullptr) return;
  if (!kPooled || size == 0 || size > kStep * kClasses) {
    ::operator delete(p);
    return;
  }
  size_t c = ClassOf(size);
  Lists& l = t_lists;
  if (l.gone || l.count[c] >= kKeep) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<Block*>(p);
  b->next = l.head[c];
  l.head[c] = b;
  ++l.count[c];
}

}  // namespace engine::pool
