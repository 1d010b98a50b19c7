/*
 * Wraps platform synchronisation handles and a critical section behind one Lock and Unlock
 * interface, and adds holders that release what they acquired. The derived constructors create the
 * handle, and the base class waits on it and closes it. The single and multiple locks record
 * success in flags, and their Unlock acts only on flagged entries. The holders keep plain
 * pointers, so the objects must outlive them.
 */
#include "sync_objects.h"

#include <cstdlib>

#include "coredll.h"

CSyncObject::CSyncObject(const wchar_t*) : m_hObject(nullptr) {}

CSyncObject::~CSyncObject() {
  if (m_hObject) {
    CloseHandle(m_hObject);
    m_hObject = nullptr;
  }
}

BOOL CSyncObject::Lock(DWORD timeout) {
  // Without a handle this fails at once instead of waiting.
  return m_hObject && WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0;
}

BOOL CSyncObject::Unlock(LONG, LONG*) { return 1; }

CSemaphore::CSemaphore(LONG initialCount, LONG maximumCount, const wchar_t* name,
                       SECURITY_ATTRIBUTES* security)
    : CSyncObject(name) {
  m_hObject = CreateSemaphoreW(security, initialCount, maximumCount, name);
}

BOOL CSemaphore::Unlock() { return Unlock(1, nullptr); }

BOOL CSemaphore::Unlock(LONG count, LONG* previousCount) {
  return ReleaseSemaphore(m_hObject, count, previousCount);
}

CMutex::CMutex(BOOL initiallyOwned, const wchar_t* name, SECURITY_ATTRIBUTES* security)
    : CSyncObject(name) {
  m_hObject = CreateMutexW(security, initiallyOwned, name);
}

// A mutex belongs to a thread, so the platform refuses a release from any thread but the owner.
BOOL CMutex::Unlock() { return ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL initiallySignalled, BOOL manualReset, const wchar_t* name,
               SECURITY_ATTRIBUTES* security)
    : CSyncObject(name) {
  // The platform takes the reset mode before the initial state, the reverse of this constructor's
  // order.
  m_hObject = CreateEventW(security, manualReset, initiallySignalled, name);
}

BOOL CEvent::Unlock() { return 1; }
BOOL CEvent::SetEvent() { return EventModify(m_hObject, EVENT_SET); }
BOOL CEvent::PulseEvent() { return EventModify(m_hObject, EVENT_PULSE); }
BOOL CEvent::ResetEvent() { return EventModify(m_hObject, EVENT_RESET); }

// The inherited handle stays null, so Verify reports 0 even though the section is usable; locking
// goes through the overrides below.
CCriticalSection::CCriticalSection() : CSyncObject(nullptr) { InitializeCriticalSection(&m_section); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_section); }

BOOL CCriticalSection::Lock(DWORD) { return Lock(); }

// The owning thread may enter again without blocking, but each entry needs its own Unlock.
BOOL CCriticalSection::Lock() {
  EnterCriticalSection(&m_section);
  return 1;
}

BOOL CCriticalSection::Unlock() {
  LeaveCriticalSection(&m_section);
  return 1;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock)
    : m_pObject(object), m_hObject(object ? object->GetHandle() : nullptr), m_bAcquired(FALSE) {
  if (initialLock) Lock(INFINITE);
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout) {
  // A null object leaves the flag at 0, which also keeps Unlock from using the pointer.
  m_bAcquired = m_pObject && m_pObject->Lock(timeout);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  // A refused release leaves the flag set, so the lock still counts as held and a later call tries
  // again.
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG count, LONG* previousCount) {
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(count, previousCount);
  return !m_bAcquired;
}

CMultiLock::CMultiLock()
    : m_hPreallocated(), m_bPreallocated(), m_ppObjectArray(nullptr),
      m_pHandleArray(m_hPreallocated), m_bLockedArray(m_bPreallocated), m_dwCount(0),
      m_dwObjectCount(0) {}

// The default constructor runs first because Init frees any heap arrays, which it recognises by
// comparing the pointers with the built-in slots.
CMultiLock::CMultiLock(CSyncObject* const* objects, DWORD count, BOOL initialLock) : CMultiLock() {
  Init(objects, count);
  if (initialLock) Lock(INFINITE, TRUE, 0);
}

CMultiLock::~CMultiLock() {
  // Must come before FreeArrays, since the flags that say what to release may lie in a heap array.
  // The caller's object array is read here too, so it must still exist.
  Unlock();
  FreeArrays();
}

void CMultiLock::FreeArrays() {
  if (m_pHandleArray != m_hPreallocated) free(m_pHandleArray);
  if (m_bLockedArray != m_bPreallocated) free(m_bLockedArray);
  m_pHandleArray = m_hPreallocated;
  m_bLockedArray = m_bPreallocated;
}

BOOL CMultiLock::Init(CSyncObject* const* objects, DWORD count) {
  FreeArrays();
  m_ppObjectArray = objects;
  // Zeroed before anything can fail, so that an early return leaves an empty lock.
  m_dwCount = m_dwObjectCount = 0;
  if (count > 0 && !objects) return 0;
  if (count > kSlots) {
    m_pHandleArray = static_cast<HANDLE*>(calloc(count, sizeof(HANDLE)));
    m_bLockedArray = static_cast<BOOL*>(calloc(count, sizeof(BOOL)));
    if (!m_pHandleArray || !m_bLockedArray) {
      // One of the two allocations may have succeeded; freeing the null one does nothing.
      free(m_pHandleArray);
      free(m_bLockedArray);
      m_pHandleArray = m_hPreallocated;
      m_bLockedArray = m_bPreallocated;
      return 0;
    }
  }
  for (DWORD i = 0; i < count; ++i) {
    m_pHandleArray[i] = objects[i]->GetHandle();
    m_bLockedArray[i] = FALSE;
  }
  m_dwCount = m_dwObjectCount = count;
  return 1;
}

DWORD CMultiLock::Lock(DWORD timeout, BOOL waitForAll, DWORD wakeMask) {
  DWORD result = wakeMask == 0
                     ? WaitForMultipleObjects(m_dwCount, m_pHandleArray, waitForAll, timeout)
                     : MsgWaitForMultipleObjectsEx(m_dwCount, m_pHandleArray, timeout, wakeMask, 0);
  // WAIT_OBJECT_0 is 0, so a result below the count is an index: with three handles, 1 means the
  // second. A timeout marks nothing, and neither does a result equal to the count, which reports
  // input.
  if (result < m_dwCount) {
    if (waitForAll) {
      for (DWORD i = 0; i < m_dwCount; ++i) m_bLockedArray[i] = TRUE;
    } else {
      m_bLockedArray[result] = TRUE;
    }
  }
  return result;
}

BOOL CMultiLock::Unlock() {
  if (!m_ppObjectArray) return 1;
  // Stops at the entries from Init; handles appended by AddObject have no object to call, and
  // their flags stay as they are.
  for (DWORD i = 0; i < m_dwObjectCount; ++i) {
    if (m_bLockedArray[i]) m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
  }
  return 1;
}

BOOL CMultiLock::Unlock(LONG count, LONG* previousCount) {
  BOOL released = 0;
  for (DWORD i = 0; m_ppObjectArray && i < m_dwObjectCount; ++i) {
    if (!m_bLockedArray[i]) continue;
    m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(count, previousCount);
    released = 1;
  }
  return released;
}

BOOL CMultiLock::AddObject(CSyncObject* object) {
  return object ? AddObject(object->GetHandle()) : 0;
}

BOOL CMultiLock::AddObject(HANDLE handle) {
  // The limit holds for heap arrays too: these have exactly the size given to Init, which is above
  // kSlots, so an append there is refused.
  if (m_dwCount >= kSlots) return 0;
  m_pHandleArray[m_dwCount] = handle;
  m_bLockedArray[m_dwCount] = FALSE;
  ++m_dwCount;
  return 1;
}

// A null object makes constructor and destructor do nothing, which allows optional locking.
CAutoLock::CAutoLock(CSyncObject* object) : m_pObject(object) {
  if (m_pObject) m_pObject->Lock(INFINITE);
}

CAutoLock::~CAutoLock() {
  if (m_pObject) m_pObject->Unlock();
}
