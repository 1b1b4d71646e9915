#pragma once
// Free lists of small blocks for objects made and dropped at a high rate (routine frames and
// states, Lua references, values handed to Lua). One set of lists per thread; each size class
// keeps a bounded number of blocks, so memory stays flat. Under AddressSanitizer every block goes
// straight to the heap, so that use-after-free is still caught.
#include <cstddef>
#include <new>

namespace engine::pool {

void* Allocate(size_t size);
void Free(void* p, size_t size) noexcept;

// For std::allocate_shared.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::pool
