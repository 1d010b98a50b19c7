/*
 * Carries notifications between processes through a named shared section that holds a small ring
 * queue for each client. Register claims a slot and names its event, Broadcast appends to every
 * live client's queue and sets the events, and Fetch takes the oldest entry and resets the event
 * once the queue is empty. These methods do nothing unless the constructor mapped the section, and
 * they work under one named mutex. The radio's on/off state lives in the registry instead and
 * needs neither section nor mutex.
 */
#include "radio_exchange.h"

#include <stdio.h>
#include <string.h>

#include "ril.h"

namespace ril {

namespace {

// Processes meet through these names alone, so all of them must use the same two.
constexpr wchar_t kSectionName[] = L"TarvoRadioExchange";
constexpr wchar_t kLockName[] = L"TarvoRadioExchangeLock";

// Holds the exchange's named mutex for one scope.
class CExchangeLock {
 public:
  // The mutex handle is borrowed and must outlive the scope. Methods check shared_ first, which is
  // set only if the mutex exists, so a null handle does not get here.
  explicit CExchangeLock(HANDLE mutex) : mutex_(mutex) {
    // An owner that died while holding it leaves the lock abandoned; taking
    // it over is fine because every change is complete before release.
    WaitForSingleObject(mutex_, INFINITE);
  }
  ~CExchangeLock() { ReleaseMutex(mutex_); }
  CExchangeLock(const CExchangeLock&) = delete;
  CExchangeLock& operator=(const CExchangeLock&) = delete;

 private:
  HANDLE mutex_;
};

// Sets or resets a client's event by its name.
void SignalEvent(const wchar_t* name, bool set) {
  // Opens the client's event, or creates it if nobody holds it. An event vanishes with its last
  // handle, so the client must keep its own handle open for the signal to last beyond CloseHandle
  // below.
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, name);
  if (!e) return;
  if (set)
    SetEvent(e);
  else
    ResetEvent(e);
  CloseHandle(e);
}

}  // namespace

// Holds plain data and no pointers, since each process may map the section at a different address.
// A new section is zero-filled, which means every slot is free.
struct CRadioExchange::Shared {
  struct Notification {
    DWORD code;
    DWORD size;
    BYTE payload[kRemotePartyBytes];
  };
  struct Client {
    DWORD inUse;
    DWORD pid;
    // head is the oldest entry and count the number queued, so the next one goes to (head + count)
    // % kQueueDepth. With head 6 and count 3, entries 6, 7 and 0 are in use and 1 is next.
    DWORD head;
    DWORD count;
    wchar_t event[kEventNameChars];
    Notification queue[kQueueDepth];
  };
  DWORD serial;
  Client clients[kMaxClients];
};

CRadioExchange::CRadioExchange() {
  lock_ = CreateMutexW(nullptr, FALSE, kLockName);
  // Opens the section if another process has already created it. It is backed by the paging file
  // and disappears with its last handle and view.
  mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Shared),
                                kSectionName);
  if (lock_ && mapping_)
    shared_ = static_cast<Shared*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared)));
}

CRadioExchange::~CRadioExchange() {
  if (shared_) UnmapViewOfFile(shared_);
  if (mapping_) CloseHandle(mapping_);
  if (lock_) CloseHandle(lock_);
}

void CRadioExchange::ReapDeadClients() {
  for (Shared::Client& c : shared_->clients) {
    if (!c.inUse) continue;
    HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, c.pid);
    // A timeout means the process is still running. One that cannot be opened counts as ended and
    // loses its slot.
    const bool alive = p && WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    if (p) CloseHandle(p);
    if (!alive) c.inUse = 0;
  }
}

int CRadioExchange::Register(wchar_t* eventName, DWORD eventNameChars) {
  // The caller's buffer must hold a full event name, because wcscpy below does not check its size.
  if (!shared_ || eventNameChars < kEventNameChars) return -1;
  CExchangeLock hold(lock_);
  ReapDeadClients();
  for (int i = 0; i < kMaxClients; ++i) {
    Shared::Client& c = shared_->clients[i];
    if (c.inUse) continue;
    c.inUse = 1;
    c.pid = GetCurrentProcessId();
    // Freeing a slot leaves its queue in place, so it is emptied here or the new client would
    // receive the old one's notifications.
    c.head = c.count = 0;
    // A fresh name per registration, so that no event of an earlier client is reused.
    _snwprintf(c.event, kEventNameChars, L"RIL1 notify %lu", static_cast<unsigned long>(++shared_->serial));
    // _snwprintf writes no terminator when the text fills the buffer.
    c.event[kEventNameChars - 1] = 0;
    wcscpy(eventName, c.event);
    return i;
  }
  return -1;
}

void CRadioExchange::Unregister(int slot) {
  if (!shared_ || slot < 0 || slot >= kMaxClients) return;
  CExchangeLock hold(lock_);
  Shared::Client& c = shared_->clients[slot];
  // The slot may have been reaped and taken by another process since, so only the process that
  // holds it may free it.
  if (c.pid == GetCurrentProcessId()) c.inUse = 0;
}

int CRadioExchange::Fetch(int slot, BYTE* buffer, DWORD capacity) {
  if (!shared_ || slot < 0 || slot >= kMaxClients) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  CExchangeLock hold(lock_);
  Shared::Client& c = shared_->clients[slot];
  if (!c.inUse || c.count == 0) {
    SetLastError(ERROR_NO_DATA);
    return 0;
  }
  const Shared::Notification& n = c.queue[c.head];
  // A caller-ID notification needs 16 + 1576 = 1592 bytes. Returning before head moves keeps it
  // queued for another try.
  if (capacity < kNotifyHeaderBytes + n.size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // These three words fill bytes 4 to 15; the first word, the caller's capacity, is left
  // untouched.
  const DWORD header[3] = {n.size, n.code, 0};
  memcpy(buffer + kNotifySizeOffset, header, sizeof(header));
  memcpy(buffer + kNotifyHeaderBytes, n.payload, n.size);
  c.head = (c.head + 1) % kQueueDepth;
  // Still under the lock, so no Broadcast can set the event between the count reaching 0 and the
  // reset.
  if (--c.count == 0) SignalEvent(c.event, false);
  return 1;
}

int CRadioExchange::Broadcast(DWORD code, const void* payload, DWORD size) {
  if (!shared_ || size > kRemotePartyBytes) return 0;
  CExchangeLock hold(lock_);
  ReapDeadClients();
  int reached = 0;
  for (Shared::Client& c : shared_->clients) {
    if (!c.inUse) continue;
    // With head 2 and count 8, head moves to 3 and count to 7, and the new entry lands at (3 + 7)
    // % 8 = 2, over the oldest.
    if (c.count == kQueueDepth) {
      c.head = (c.head + 1) % kQueueDepth;
      --c.count;
    }
    Shared::Notification& n = c.queue[(c.head + c.count) % kQueueDepth];
    n.code = code;
    n.size = size;
    memcpy(n.payload, payload, size);
    ++c.count;
    SignalEvent(c.event, true);
    ++reached;
  }
  return reached;
}

int CRadioExchange::Pending() {
  if (!shared_) return 0;
  CExchangeLock hold(lock_);
  // Without this, the queue of a client that died would keep the sum above 0 and make a caller
  // that polls for 0 wait out its full time.
  ReapDeadClients();
  int pending = 0;
  for (const Shared::Client& c : shared_->clients)
    if (c.inUse) pending += static_cast<int>(c.count);
  return pending;
}

int CRadioExchange::Clients() {
  if (!shared_) return 0;
  CExchangeLock hold(lock_);
  ReapDeadClients();
  int clients = 0;
  for (const Shared::Client& c : shared_->clients) clients += c.inUse ? 1 : 0;
  return clients;
}

void CRadioExchange::SetRadioOn(bool on) {
  const DWORD state = on ? kEquipmentOn : kEquipmentOff;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, kRadioStateKey, kRadioStateValue, REG_DWORD, &state,
                  sizeof(state));
}

bool CRadioExchange::IsRadioOn() {
  // The state starts as on and keeps that value when the registry has none. A stored value other
  // than kEquipmentOff also counts as on.
  DWORD state = kEquipmentOn, size = sizeof(state);
  RegGetValueW(HKEY_LOCAL_MACHINE, kRadioStateKey, kRadioStateValue, RRF_RT_REG_DWORD, nullptr,
               &state, &size);
  return state != kEquipmentOff;
}

}  // namespace ril
