// Locks for what a program's threads share: a critical section the object
// owns, and a guard that holds one for as long as it lives.
//
// Classes in this file:
//   CCriticalSection   owns a critical section
//   CScopedLock        enters it on construction, leaves it on destruction
#pragma once
#include <windows.h>

namespace kit {

class CCriticalSection {
 public:
  CCriticalSection() { InitializeCriticalSection(&section_); }
  ~CCriticalSection() { DeleteCriticalSection(&section_); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class CScopedLock {
 public:
  explicit CScopedLock(CCriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~CScopedLock() { lock_.Leave(); }
  CScopedLock(const CScopedLock&) = delete;
  CScopedLock& operator=(const CScopedLock&) = delete;

 private:
  CCriticalSection& lock_;
};

}  // namespace kit
