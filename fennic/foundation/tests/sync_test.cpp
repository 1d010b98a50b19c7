// The synchronisation classes on real events, mutexes and semaphores, the
// lock classes' bookkeeping, and the thread starter.
#include <windows.h>

#include <gtest/gtest.h>

#include "sync_objects.h"
#include "thread.h"

namespace {

// A sync object over a real manual-reset event that counts how the locks
// call it.
class CountingSync : public CSyncObject {
 public:
  // The event is manual-reset, so a successful wait does not use up the signal, and repeated locks
  // succeed until Signal(FALSE) is called.
  explicit CountingSync(BOOL signalled = TRUE) : CSyncObject(nullptr) {
    m_hObject = CreateEventW(nullptr, TRUE, signalled, nullptr);
  }
  BOOL Lock(DWORD timeout) override {
    // Counted before the wait, so attempts that time out are included in locks.
    ++locks;
    return CSyncObject::Lock(timeout);
  }
  // Only records the call and leaves the event as it is. The two overloads have separate counters,
  // so a test can tell which one a lock class chose.
  BOOL Unlock() override {
    ++unlocks;
    return 1;
  }
  BOOL Unlock(LONG count, LONG*) override {
    ++countedUnlocks;
    lastCount = count;
    return 1;
  }
  void Signal(BOOL on) { on ? ::SetEvent(m_hObject) : ::ResetEvent(m_hObject); }

  int locks = 0, unlocks = 0, countedUnlocks = 0;
  LONG lastCount = 0;
};

// Carries a callable and its result through the single void pointer that a thread routine
// receives. Run is static because CreateThread needs a plain function.
template <class Fn>
struct OtherThreadCall {
  Fn* fn;
  BOOL result;
  static DWORD WINAPI Run(void* p) {
    OtherThreadCall* call = static_cast<OtherThreadCall*>(p);
    call->result = (*call->fn)();
    return 0;
  }
};

// Runs fn on another thread and returns its result (waits up to 10 s).
template <class Fn>
BOOL OnOtherThread(Fn fn) {
  OtherThreadCall<Fn> call = {&fn, 0};
  // The thread works on call and fn, which live in this stack frame, so it must have ended before
  // this function returns. The result is read only after the wait.
  HANDLE t = CreateThread(nullptr, 0, &OtherThreadCall<Fn>::Run, &call, 0, nullptr);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 10000));
  CloseHandle(t);
  return call.result;
}

TEST(SyncTest, EventsSetPulseAndResetThroughTheirObject) {
  CEvent autoReset;
  EXPECT_EQ(1, autoReset.Verify());
  EXPECT_EQ(0, autoReset.Lock(0));
  EXPECT_EQ(1, autoReset.SetEvent());
  EXPECT_EQ(1, autoReset.Lock(0));
  EXPECT_EQ(0, autoReset.Lock(0));  // taken by the first wait
  // Unlock reports success although the Lock just before it failed: an event has no owner to
  // check.
  EXPECT_EQ(1, autoReset.Unlock());

  CEvent manual(TRUE, TRUE);
  EXPECT_EQ(1, manual.Lock(0));
  EXPECT_EQ(1, manual.Lock(0));
  EXPECT_EQ(1, manual.ResetEvent());
  EXPECT_EQ(0, manual.Lock(0));
  // A pulse with nobody waiting leaves the event unsignalled.
  EXPECT_EQ(1, manual.PulseEvent());
  EXPECT_EQ(0, manual.Lock(0));
  EXPECT_EQ(static_cast<void*>(manual.GetHandle()), static_cast<void*>(manual));
}

TEST(SyncTest, AnObjectThatCannotBeCreatedHasNoHandleAndNeverLocks) {
  // Windows keeps events and mutexes in one name space, so creating the mutex fails as long as
  // this event exists. It has to stay alive through the checks.
  CEvent named(FALSE, FALSE, L"TarvoSyncTestName");
  // A mutex cannot take a name that an event holds.
  CMutex clash(FALSE, L"TarvoSyncTestName");
  EXPECT_EQ(0, clash.Verify());
  EXPECT_EQ(0, clash.Lock(0));
  EXPECT_EQ(nullptr, static_cast<void*>(clash));
}

TEST(SyncTest, DestroyedObjectsGiveTheirHandlesBack) {
  { CEvent event(FALSE, FALSE, L"TarvoSyncTestGone"); }
  // A named kernel object disappears with its last handle, so a failing open shows that the
  // destructor closed the handle.
  EXPECT_EQ(nullptr, OpenEventW(SYNCHRONIZE, FALSE, L"TarvoSyncTestGone"));
  { CMutex mutex(FALSE, L"TarvoSyncTestGoneMutex"); }
  EXPECT_EQ(nullptr, OpenMutexW(SYNCHRONIZE, FALSE, L"TarvoSyncTestGoneMutex"));
}

TEST(SyncTest, MutexIsHeldByOneThreadAtATime) {
  // The mutex starts out owned by this thread. The attempt to take it must come from another
  // thread, since a mutex lets its owner in again.
  CMutex mutex(TRUE);
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Lock(0); }));
  EXPECT_EQ(1, mutex.Unlock());
  EXPECT_TRUE(OnOtherThread([&] {
    CSingleLock lock(&mutex, TRUE);
    return lock.IsLocked();
  }));
  // The other thread's lock let go when it ended its scope.
  EXPECT_EQ(1, mutex.Lock(0));
  EXPECT_EQ(1, mutex.Unlock());
  EXPECT_EQ(0, mutex.Unlock());  // not owned any more
}

TEST(SyncTest, SemaphoreCountsReleasesAndWaits) {
  CSemaphore semaphore(0, 3);
  EXPECT_EQ(0, semaphore.Lock(0));
  LONG previous = -1;
  // The count goes from 0 to 2, and previous receives the 0. Two waits then bring it back to 0,
  // and the third one times out.
  EXPECT_EQ(1, semaphore.Unlock(2, &previous));
  EXPECT_EQ(0, previous);
  EXPECT_EQ(1, semaphore.Lock(0));
  EXPECT_EQ(1, semaphore.Lock(0));
  EXPECT_EQ(0, semaphore.Lock(0));
  EXPECT_EQ(1, semaphore.Unlock());
  // The count was 1 after the single release, so adding 2 reaches the maximum of 3 and reports 1
  // as the previous value.
  EXPECT_EQ(1, semaphore.Unlock(2, &previous));
  EXPECT_EQ(1, previous);
  EXPECT_EQ(0, semaphore.Unlock(1, nullptr));  // beyond the maximum of 3
}

TEST(SyncTest, CriticalSectionKeepsOtherThreadsOut) {
  CCriticalSection section;
  // A critical section is not a kernel object, so there is no handle to return.
  EXPECT_EQ(nullptr, section.GetHandle());
  EXPECT_EQ(1, section.Lock());
  // A critical section can be entered again by its owner, so only a try from another thread shows
  // that it is held.
  EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(section); }));
  EXPECT_EQ(1, section.Unlock());
  EXPECT_TRUE(OnOtherThread([&] {
    BOOL entered = TryEnterCriticalSection(section);
    // The section has to be left on the thread that entered it. Otherwise it would stay owned by a
    // thread that has ended, and the later checks could not enter.
    if (entered) LeaveCriticalSection(section);
    return entered;
  }));
  {
    CAutoLock lock(&section);
    EXPECT_FALSE(OnOtherThread([&] { return TryEnterCriticalSection(section); }));
  }
  EXPECT_TRUE(OnOtherThread([&] {
    CSingleLock lock(&section);
    return lock.Lock(0);
  }));
}

TEST(SingleLockTest, UnlockReleasesOnlyWhatWasAcquired) {
  CountingSync object(FALSE);
  {
    CSingleLock lock(&object);
    EXPECT_EQ(0, object.locks);
    // With nothing acquired, both forms of Unlock return 1 without calling the object.
    EXPECT_EQ(1, lock.Unlock());
    EXPECT_EQ(1, lock.Unlock(5));
    EXPECT_EQ(0, object.unlocks + object.countedUnlocks);
    // The event is unsignalled, so this attempt fails and must not mark the lock as held. The
    // Unlock after it therefore still does not reach the object.
    EXPECT_EQ(0, lock.Lock(0));
    EXPECT_EQ(0, lock.IsLocked());
    EXPECT_EQ(1, lock.Unlock());
    EXPECT_EQ(0, object.unlocks);

    object.Signal(TRUE);
    EXPECT_EQ(1, lock.Lock(0));
    EXPECT_EQ(1, lock.IsLocked());
    EXPECT_EQ(1, lock.Unlock(3));
    EXPECT_EQ(1, object.countedUnlocks);
    EXPECT_EQ(3, object.lastCount);
    EXPECT_EQ(0, lock.IsLocked());
    // Acquired again and left held on purpose, so that the destructor has something to release.
    EXPECT_EQ(1, lock.Lock(0));
  }
  // The destructor released the held lock once.
  EXPECT_EQ(1, object.unlocks);
  // Three attempts: the one that timed out and the two that succeeded.
  EXPECT_EQ(3, object.locks);
  {
    CSingleLock initial(&object, TRUE);
    EXPECT_EQ(4, object.locks);
    EXPECT_EQ(1, initial.IsLocked());
  }
  EXPECT_EQ(2, object.unlocks);
}

TEST(MultiLockTest, WaitForAllMarksEveryEntryAndWaitForOneOnlyItsIndex) {
  CountingSync a, b, c;
  CSyncObject* objects[] = {&a, &b, &c};
  {
    CMultiLock lock(objects, 3, TRUE);
    for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(1, lock.IsLocked(i)) << i;
  }
  // The destructor released every acquired entry.
  EXPECT_EQ(3, a.unlocks + b.unlocks + c.unlocks);

  a.Signal(FALSE);
  c.Signal(FALSE);
  CMultiLock lock(objects, 3);
  EXPECT_EQ(0, lock.IsLocked(1));
  // FALSE asks for any one object instead of all. Only b is still signalled, so the wait returns
  // its index, 1, and marks just that entry.
  EXPECT_EQ(1u, lock.Lock(INFINITE, FALSE, 0));
  EXPECT_EQ(0, lock.IsLocked(0));
  EXPECT_EQ(1, lock.IsLocked(1));
  EXPECT_EQ(0, lock.IsLocked(2));
  EXPECT_EQ(1, lock.Unlock(2));
  EXPECT_EQ(1, b.countedUnlocks);
  EXPECT_EQ(0, a.countedUnlocks + c.countedUnlocks);
  EXPECT_EQ(0, lock.IsLocked(1));
  // Unlike CSingleLock, the counted Unlock returns 0 when it finds no acquired entry.
  EXPECT_EQ(0, lock.Unlock(2));  // nothing acquired any more

  // A timeout marks nothing and returns the platform's result.
  b.Signal(FALSE);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), lock.Lock(0, FALSE, 0));
  for (DWORD i = 0; i < 3; ++i) EXPECT_EQ(0, lock.IsLocked(i)) << i;
}

TEST(MultiLockTest, AWakeMaskAlsoWakesForInputMessages) {
  CountingSync a(FALSE), b(FALSE);
  CSyncObject* objects[] = {&a, &b};
  CMultiLock lock(objects, 2);
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // this thread gets its queue
  // Posting to a thread fails while it has no message queue, which is why the peek has to come
  // first.
  PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
  // Waking for input is reported as the number of objects, here 2. That index lies past both
  // entries, so neither may be marked as locked.
  EXPECT_EQ(WAIT_OBJECT_0 + 2, lock.Lock(10000, FALSE, QS_POSTMESSAGE));
  EXPECT_EQ(0, lock.IsLocked(0));
  EXPECT_EQ(0, lock.IsLocked(1));
  b.Signal(TRUE);
  // The posted message has not been removed yet, but the signalled b is what gets reported, as
  // index 1.
  EXPECT_EQ(WAIT_OBJECT_0 + 1, lock.Lock(10000, FALSE, QS_POSTMESSAGE));
  EXPECT_EQ(1, lock.IsLocked(1));
  // Empties the queue so that the message is not left for later tests on this thread.
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST(MultiLockTest, EightSlotsThenTheHeapAndAddObjectOnlyIntoFreeSlots) {
  // Eight slots are built in: 3 objects leave room for 5 more, 8 leave none, and 9 go to the heap,
  // where nothing can be added. With 0 objects, the ninth extra event is refused.
  const struct {
    DWORD objects;
    int added;  // AddObject calls that succeed
  } kCases[] = {{3, 5}, {8, 0}, {9, 0}, {0, 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.objects);
    // Declared before the lock and so destroyed after it, because the lock keeps pointers to these
    // objects.
    CountingSync sync[10];
    CSyncObject* objects[10];
    for (int i = 0; i < 10; ++i) objects[i] = &sync[i];
    CMultiLock lock(objects, c.objects);
    int added = 0;
    CEvent extra[9];
    for (CEvent& e : extra) {
      // Set before it is added, because the wait below is for all entries without a timeout and
      // would hang on an unsignalled one.
      e.SetEvent();
      if (!lock.AddObject(&e)) break;
      ++added;
    }
    EXPECT_EQ(c.added, added);
    DWORD total = c.objects + added;
    // Every entry, from the slots or the heap, is waited for.
    EXPECT_EQ(WAIT_OBJECT_0, lock.Lock(INFINITE, TRUE, 0));
    for (DWORD i = 0; i < total; ++i) EXPECT_EQ(1, lock.IsLocked(i)) << i;
    // Entries added by handle have no object to release.
    EXPECT_EQ(1, lock.Unlock());
    int released = 0;
    for (const CountingSync& s : sync) released += s.unlocks;
    EXPECT_EQ(static_cast<int>(c.objects), released);
    for (DWORD i = 0; i < c.objects; ++i) EXPECT_EQ(0, lock.IsLocked(i)) << i;
  }
  CMultiLock empty;
  // With no entries at all, the plain Unlock still returns 1 while the counted one returns 0.
  EXPECT_EQ(1, empty.Unlock());
  EXPECT_EQ(0, empty.Unlock(1));
  CEvent event;
  // The same event is passed twice, once as itself and once as its handle, and both calls succeed.
  EXPECT_EQ(1, empty.AddObject(event));
  EXPECT_EQ(1, empty.AddObject(event.GetHandle()));
}

TEST(AutoLockTest, LocksForItsLifetimeAndToleratesNoObject) {
  CountingSync object;
  {
    CAutoLock lock(&object);
    EXPECT_EQ(1, object.locks);
    EXPECT_EQ(0, object.unlocks);
  }
  EXPECT_EQ(1, object.unlocks);
  // Neither the constructor nor the destructor may touch a null object. Reaching the end of the
  // test is the check.
  CAutoLock none(nullptr);
}

// Shared by the test and its thread: the thread fills in seenId and sets started, then stays alive
// until the test sets release.
struct ThreadRecord {
  DWORD seenId;
  HANDLE release;
  HANDLE started;
};

DWORD WINAPI RecordAndWait(void* p) {
  ThreadRecord* r = static_cast<ThreadRecord*>(p);
  // Stored before started is set, so the test can read it as soon as its wait on that event ends.
  r->seenId = GetCurrentThreadId();
  SetEvent(r->started);
  WaitForSingleObject(r->release, INFINITE);
  return 7;
}

TEST(ThreadTest, StartsTheRoutineWithItsParameterAndReportsItsIdentifier) {
  ThreadRecord record = {0, CreateEventW(nullptr, TRUE, FALSE, nullptr),
                         CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HANDLE running = nullptr;
  {
    CThread thread(RecordAndWait, &record);
    ASSERT_NE(nullptr, thread.GetHandle());
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(record.started, 10000));
    EXPECT_EQ(record.seenId, thread.GetThreadID());
    // The test needs a handle of its own to keep watching the thread after the CThread object is
    // gone.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread.GetHandle(), GetCurrentProcess(),
                                &running, 0, FALSE, DUPLICATE_SAME_ACCESS));
  }
  // Destroying the object neither waited for nor stopped the thread.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(running, 0));
  SetEvent(record.release);
  // The thread uses record and its events, so it has to finish before the handles are closed and
  // this frame ends.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(running, 10000));
  DWORD code = 0;
  GetExitCodeThread(running, &code);
  EXPECT_EQ(7u, code);
  CloseHandle(running);
  CloseHandle(record.release);
  CloseHandle(record.started);

  CThread idle;
  EXPECT_EQ(0u, idle.GetThreadID());
  // A null routine is refused with 0, and the object stays without a handle.
  EXPECT_EQ(0, idle.CreateThread(nullptr, nullptr));
  EXPECT_EQ(nullptr, idle.GetHandle());
}

}  // namespace
