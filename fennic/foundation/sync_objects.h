// Synchronisation objects and the locks that hold them.
//
// Each object owns its platform handle (0 when it could not be created; Lock
// then fails) and closes it when destroyed. The locks keep their acquired
// flags without a lock of their own: each belongs to the one thread that
// waits through it.
//
// Classes in this file:
//   CSyncObject        base: Lock (wait), Unlock (release), the handle
//   CSemaphore         counting semaphore
//   CMutex             mutex
//   CEvent             event; Set / Pulse / Reset through EventModify
//   CCriticalSection   critical section (no handle)
//   CSingleLock        holds one object while it lives
//   CMultiLock         waits on up to 8 objects in its own slots, more on the heap
//   CAutoLock          locks in its constructor, unlocks in its destructor
#pragma once
#include <windows.h>

#include "fennic_api.h"

class FENNIC_API CSyncObject {
 public:
  // The name is not used; derived classes pass theirs to the platform.
  explicit CSyncObject(const wchar_t* name);
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;

  // Waits for the handle; 1 when it was signalled within timeout.
  virtual BOOL Lock(DWORD timeout = INFINITE);
  // Releases count times (a semaphore); the base does nothing and returns 1.
  virtual BOOL Unlock(LONG count, LONG* previousCount = nullptr);
  virtual BOOL Unlock() = 0;
  virtual ~CSyncObject();

  BOOL Verify() const { return m_hObject != nullptr; }
  operator void*() const { return m_hObject; }
  HANDLE GetHandle() const { return m_hObject; }

 protected:
  HANDLE m_hObject;
};

class FENNIC_API CSemaphore : public CSyncObject {
 public:
  explicit CSemaphore(LONG initialCount = 1, LONG maximumCount = 1, const wchar_t* name = nullptr,
                      SECURITY_ATTRIBUTES* security = nullptr);
  using CSyncObject::Unlock;
  // One release.
  BOOL Unlock() override;
  BOOL Unlock(LONG count, LONG* previousCount = nullptr) override;
};

class FENNIC_API CMutex : public CSyncObject {
 public:
  explicit CMutex(BOOL initiallyOwned = FALSE, const wchar_t* name = nullptr,
                  SECURITY_ATTRIBUTES* security = nullptr);
  using CSyncObject::Unlock;
  BOOL Unlock() override;
};

class FENNIC_API CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL initiallySignalled = FALSE, BOOL manualReset = FALSE,
                  const wchar_t* name = nullptr, SECURITY_ATTRIBUTES* security = nullptr);
  using CSyncObject::Unlock;
  // An event has nothing to release; 1.
  BOOL Unlock() override;
  // Through EventModify; its result.
  BOOL SetEvent();
  BOOL PulseEvent();
  BOOL ResetEvent();
};

class FENNIC_API CCriticalSection : public CSyncObject {
 public:
  CCriticalSection();
  ~CCriticalSection() override;
  using CSyncObject::Unlock;
  // Enters; the timeout is ignored. Returns 1.
  BOOL Lock(DWORD timeout) override;
  BOOL Lock();
  // Leaves; returns 1.
  BOOL Unlock() override;
  operator CRITICAL_SECTION*() { return &m_section; }

 private:
  CRITICAL_SECTION m_section;
};

class FENNIC_API CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeout = INFINITE);
  // Releases what is held; 1 when nothing is held afterwards (also when
  // nothing was).
  BOOL Unlock();
  BOOL Unlock(LONG count, LONG* previousCount = nullptr);
  BOOL IsLocked() const { return m_bAcquired; }

 private:
  CSyncObject* m_pObject;
  HANDLE m_hObject;
  BOOL m_bAcquired;
};

class FENNIC_API CMultiLock {
 public:
  // The number of objects held in the lock's own slots.
  static constexpr DWORD kSlots = 8;

  CMultiLock();
  // Init, then with initialLock a wait for all of them.
  CMultiLock(CSyncObject* const* objects, DWORD count, BOOL initialLock = FALSE);
  ~CMultiLock();
  CMultiLock(const CMultiLock&) = delete;
  CMultiLock& operator=(const CMultiLock&) = delete;

  // Takes the objects' handles (the array itself is kept, not copied); up to
  // kSlots in the lock's own slots, more in arrays from the heap. 0 when
  // those cannot be had (the lock is then empty).
  BOOL Init(CSyncObject* const* objects, DWORD count);
  // Waits (with a wake mask, also for input messages). A result below the
  // count marks the object it names acquired, or with waitForAll every one;
  // the platform's result is returned as it is.
  DWORD Lock(DWORD timeout = INFINITE, BOOL waitForAll = TRUE, DWORD wakeMask = 0);
  // Releases every acquired object; 1.
  BOOL Unlock();
  // Releases every acquired object count times; 1 when there was one to release.
  BOOL Unlock(LONG count, LONG* previousCount = nullptr);
  // Appends one more handle while fewer than kSlots are held; 1 on success.
  // Such an entry has no object: it is waited for but never released here.
  BOOL AddObject(CSyncObject* object);
  BOOL AddObject(CSyncObject& object) { return AddObject(&object); }
  BOOL AddObject(HANDLE handle);
  BOOL IsLocked(DWORD index) const { return m_bLockedArray[index]; }

 private:
  void FreeArrays();

  HANDLE m_hPreallocated[kSlots];
  BOOL m_bPreallocated[kSlots];
  CSyncObject* const* m_ppObjectArray;
  HANDLE* m_pHandleArray;
  BOOL* m_bLockedArray;
  DWORD m_dwCount;
  // Entries from Init, which have an object in m_ppObjectArray.
  DWORD m_dwObjectCount;
};

class FENNIC_API CAutoLock {
 public:
  explicit CAutoLock(CSyncObject* object);
  ~CAutoLock();
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CSyncObject* m_pObject;
};
