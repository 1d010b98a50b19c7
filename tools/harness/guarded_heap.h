// A heap that makes use after free fault at once: objects of a class deriving
// from GuardedHeap<T> get pages of their own, and deleting one turns its pages
// inaccessible for the rest of the process (they are never handed out again),
// so that any later read or write through a stale pointer stops the test with
// an access violation instead of passing because the freed block kept its bytes.
//
// Classes in this file:
//   GuardedHeap   base whose operator new and delete are the guarded heap
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdlib>

namespace harness {

template <class T>
class GuardedHeap {
 public:
  static void* operator new(std::size_t size) {
    void* block = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!block) std::abort();  // a test without memory cannot go on
    return block;
  }
  static void operator delete(void* block, std::size_t size) {
    if (!block) return;
    DWORD old = 0;
    VirtualProtect(block, size, PAGE_NOACCESS, &old);
  }
};

}  // namespace harness
