#include "ring_service.h"

#include <string.h>
#include <wchar.h>

#include <new>

#include "registry.h"
#include "ril.h"
#include "ring_io.h"
#include "toneward.h"

namespace toneward {

namespace {

constexpr DWORD kNotificationBytes = 3200;
// The size argument the fetch is given; the buffer's capacity is its first word.
constexpr DWORD kFetchSizeArgument = 16;
constexpr DWORD kEventNameBytes = 260;
const wchar_t* const kSoundFolders[] = {L"\\Windows\\", L"\\Windows\\Rings\\"};

// True when a plain file name (no folder in it) lies in one of the sound folders.
bool SoundExists(const wchar_t* name) {
  // A separator or colon is refused because the name is appended to the folders below and could
  // otherwise lead out of them.
  if (!*name || wcspbrk(name, L"\\/:")) return false;
  for (const wchar_t* folder : kSoundFolders) {
    wchar_t path[MAX_PATH];
    // The 1 is for the terminator: behind the 15 characters of the second folder a name of up to
    // 244 fits into the 260 of MAX_PATH.
    if (wcslen(folder) + wcslen(name) + 1 > MAX_PATH) continue;
    wcscpy(path, folder);
    wcscat(path, name);
    const DWORD a = GetFileAttributesW(path);
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY)) return true;
  }
  return false;
}

}  // namespace

CRingService::CRingService(const wchar_t* folder) {
  wcsncpy(folder_, folder, MAX_PATH - 1);
  folder_[MAX_PATH - 1] = 0;
}

CRingService::~CRingService() {
  StopWatching();
  WaitForThreads(kSwitchMs + 2000);
}

void CRingService::WaitForThreads(DWORD timeoutMs) {
  for (HANDLE& t : threads_) {
    if (!t) continue;
    WaitForSingleObject(t, timeoutMs);
    CloseHandle(t);
    t = nullptr;
  }
}

void CRingService::SaveRingTone() {
  kit::CScopedLock hold(lock_);
  RecoverLocked();
  SaveLocked();
}

void CRingService::RestoreRingTone() {
  kit::CScopedLock hold(lock_);
  RestoreLocked();
}

// When the key cannot be opened, saved_ keeps its earlier value; when only the read fails or gives
// an empty string, it becomes kDefaultRing.
void CRingService::SaveLocked() {
  CRegistry key;
  if (!key.Open(HKEY_CURRENT_USER, ril::kRingToneKey, TRUE, FALSE, FALSE, 0)) return;
  wchar_t value[kSavedRingToneChars];
  DWORD length = kSavedRingToneChars;
  if (key.ReadString(ril::kRingToneValue, value, &length) && value[0])
    wcscpy(saved_, value);
  else
    wcscpy(saved_, kDefaultRing);
}

void CRingService::SetLocked(const wchar_t* name) {
  if (!SoundExists(name)) return;
  CRegistry key;
  if (!key.Open(HKEY_CURRENT_USER, ril::kRingToneKey, FALSE, FALSE, FALSE, 0)) return;
  // Without the kept copy an end in the next seconds would lose the user's tone.
  if (key.WriteString(kUserRingToneValue, saved_)) key.WriteString(ril::kRingToneValue, name);
}

void CRingService::RestoreLocked() {
  CRegistry key;
  if (key.Open(HKEY_CURRENT_USER, ril::kRingToneKey, FALSE, TRUE, FALSE, 0) &&
      key.WriteString(ril::kRingToneValue, saved_))
    key.DeleteValue(kUserRingToneValue);
}

void CRingService::RecoverLocked() {
  CRegistry key;
  if (!key.Open(HKEY_CURRENT_USER, ril::kRingToneKey, FALSE, FALSE, FALSE, 0)) return;
  wchar_t kept[kSavedRingToneChars];
  DWORD length = kSavedRingToneChars;
  if (key.ReadString(kUserRingToneValue, kept, &length) && kept[0] &&
      key.WriteString(ril::kRingToneValue, kept))
    key.DeleteValue(kUserRingToneValue);
}

void CRingService::LoadTable() {
  // The converter may take seconds; the table is swapped in only when read.
  ringfiles::CRingTable fresh;
  ringfiles::LoadRingSet(folder_, &fresh);
  kit::CScopedLock hold(lock_);
  table_.Swap(fresh);
}

void CRingService::ReloadContacts() {
  ringfiles::RunConverter(folder_);
  LoadTable();
}

void CRingService::AddHandlerLocked(DWORD code, Handler handler) {
  // StartWatching can run again while the radio is open, and a pair entered twice would run its
  // handler twice per notification.
  for (int i = 0; i < handlerCount_; ++i)
    if (handlers_[i].code == code && handlers_[i].handler == handler) return;
  if (handlerCount_ < kMaxHandlers) handlers_[handlerCount_++] = HandlerEntry{code, handler};
}

void CRingService::StartThreadLocked() {
  // Manual reset, so that once set it stays set for all the waits in RunNotifications that test
  // it.
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ThreadStart* start = new (std::nothrow) ThreadStart{this, nullptr, nullptr};
  const HANDLE self = GetCurrentProcess();
  // The thread gets its own duplicates and closes them itself, so the service can close event_ and
  // stop_ while the thread still waits on the same objects.
  if (!stop || !start || !DuplicateHandle(self, event_, self, &start->event, 0, FALSE, DUPLICATE_SAME_ACCESS) ||
      !DuplicateHandle(self, stop, self, &start->stop, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    if (start && start->event) CloseHandle(start->event);
    if (stop) CloseHandle(stop);
    delete start;
    return;
  }
  HANDLE thread = CreateThread(nullptr, 0, NotificationThread, start, 0, nullptr);
  if (!thread) {
    CloseHandle(start->event);
    CloseHandle(start->stop);
    CloseHandle(stop);
    delete start;
    return;
  }
  stop_ = stop;
  // Keep the handle so that the end of the service can wait for it; threads
  // that have ended make room.
  for (HANDLE& t : threads_) {
    if (t && WaitForSingleObject(t, 0) == WAIT_OBJECT_0) {
      CloseHandle(t);
      t = nullptr;
    }
  }
  for (HANDLE& t : threads_) {
    if (!t) {
      t = thread;
      return;
    }
  }
  CloseHandle(thread);
}

void CRingService::StartWatching() {
  kit::CScopedLock hold(lock_);
  watching_ = false;
  if (radio_ == INVALID_HANDLE_VALUE) {
    radio_ = CreateFileW(ril::kRadioDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (radio_ == INVALID_HANDLE_VALUE) return;
    BYTE name[kEventNameBytes] = {};
    DWORD got = 0;
    const DWORD nameBytes = static_cast<DWORD>((wcslen(kRadioClientName) + 1) * sizeof(wchar_t));
    if (DeviceIoControl(radio_, ril::kRegisterCode, const_cast<wchar_t*>(kRadioClientName), nameBytes, name,
                        kEventNameBytes - sizeof(wchar_t), &got, nullptr)) {
      if (event_) CloseHandle(event_);
      event_ = CreateEventW(nullptr, TRUE, FALSE, reinterpret_cast<const wchar_t*>(name));
      if (stop_) {
        SetEvent(stop_);
        CloseHandle(stop_);
        stop_ = nullptr;
      }
      if (event_) StartThreadLocked();
    }
  }
  AddHandlerLocked(ril::kNotifyCallerId, &CRingService::OnCallerId);
  AddHandlerLocked(ril::kNotifyRadioEquipmentState, &CRingService::OnRadioState);
  watching_ = true;
}

void CRingService::StopWatching() {
  kit::CScopedLock hold(lock_);
  StopWatchingLocked();
}

void CRingService::StopWatchingLocked() {
  handlerCount_ = 0;
  if (radio_ != INVALID_HANDLE_VALUE) {
    CloseHandle(radio_);
    radio_ = INVALID_HANDLE_VALUE;
  }
  // The watch's thread ends instead of waiting on an event nobody sets.
  if (stop_) {
    SetEvent(stop_);
    CloseHandle(stop_);
    stop_ = nullptr;
  }
  watching_ = false;
}

void CRingService::ToggleEnabled() {
  if (enabled_) {
    StopWatching();
    enabled_ = false;
  } else {
    StartWatching();
    enabled_ = true;
  }
}

void CRingService::OnMinute() {
  const int taken = minutes_++;
  // The count is taken before the increment: 0 to kConverterTicks pass, and the tick after those,
  // number kConverterTicks + 2, runs the converter.
  if (taken > kConverterTicks) {
    ReloadContacts();
    minutes_ = 0;
  }
  if (enabled_ && !watching_) StartWatching();
}

void CRingService::Reload() {
  LoadTable();
  // StartWatching registers only when radio_ is closed, so without this stop the old watch would
  // simply carry on.
  StopWatching();
  StartWatching();
}

DWORD WINAPI CRingService::NotificationThread(void* param) {
  ThreadStart* start = static_cast<ThreadStart*>(param);
  start->service->RunNotifications(start->event, start->stop);
  CloseHandle(start->event);
  CloseHandle(start->stop);
  delete start;
  return 0;
}

void CRingService::RunNotifications(HANDLE event, HANDLE stop) {
  const HANDLE waits[2] = {stop, event};
  for (;;) {
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
    BYTE* buffer = new (std::nothrow) BYTE[kNotificationBytes];
    if (!buffer) return;
    memset(buffer, 0, kNotificationBytes);
    const DWORD capacity = kNotificationBytes;
    memcpy(buffer + ril::kNotifyCapacityOffset, &capacity, sizeof(capacity));
    HandlerEntry handlers[kMaxHandlers];
    int count = 0;
    BOOL fetched = FALSE;
    {
      // A stopped watch fetches nothing more, so it never switches a ring tone.
      kit::CScopedLock hold(lock_);
      if (radio_ != INVALID_HANDLE_VALUE && WaitForSingleObject(stop, 0) == WAIT_TIMEOUT) {
        DWORD got = 0;
        fetched = DeviceIoControl(radio_, ril::kFetchCode, nullptr, 0, buffer, kFetchSizeArgument, &got, nullptr);
        count = handlerCount_;
        memcpy(handlers, handlers_, sizeof(HandlerEntry) * count);
      }
    }
    if (fetched) {
      DWORD code;
      memcpy(&code, buffer + ril::kNotifyCodeOffset, sizeof(code));
      for (int i = 0; i < count; ++i)
        if (handlers[i].code == code) (this->*handlers[i].handler)(buffer);
    }
    delete[] buffer;
    // A failed fetch leaves the event as it was; do not spin on it.
    if (!fetched && WaitForSingleObject(stop, 100) == WAIT_OBJECT_0) return;
  }
}

void CRingService::OnCallerId(const BYTE* notification) {
  if (!enabled_) return;
  DWORD size;
  memcpy(&size, notification + ril::kNotifySizeOffset, sizeof(size));
  // The size comes from the notification and is cut to what party holds; after a shorter record
  // the rest of party stays zero.
  if (size > ril::kRemotePartyBytes) size = ril::kRemotePartyBytes;
  BYTE party[ril::kRemotePartyBytes] = {};
  memcpy(party, notification + ril::kNotifyHeaderBytes, size);
  constexpr DWORD kChars = (ril::kRemotePartyBytes - ril::kRemotePartyNumberOffset) / sizeof(wchar_t);
  wchar_t number[kChars];
  memcpy(number, party + ril::kRemotePartyNumberOffset, sizeof(number));
  number[kChars - 1] = 0;
  SwitchRingTone(number);
}

// Runs on the watch's own thread, so it only signals the stop and does not wait; the loop ends at
// its next wait.
void CRingService::OnRadioState(const BYTE*) {
  if (enabled_) StopWatching();
}

void CRingService::SwitchRingTone(const wchar_t* number) {
  kit::CScopedLock oneSwitch(switchLock_);
  {
    kit::CScopedLock hold(lock_);
    if (table_.Count() == 0) return;
    SaveLocked();
    wchar_t chosen[kSavedRingToneChars];
    if (!table_.Lookup(number, chosen, kSavedRingToneChars)) wcscpy(chosen, saved_);
    SetLocked(chosen);
  }
  Sleep(kSwitchMs);
  kit::CScopedLock hold(lock_);
  RestoreLocked();
}

}  // namespace toneward
