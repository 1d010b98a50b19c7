// The ring tone service: watches the radio for incoming calls and, for the
// seconds in which the phone picks its ring tone, points the ring tone setting
// at the sound "Ring.Set" assigns to the caller.
//
// Two threads use it: the window thread (commands, timer, table loads) and
// the notification thread of the current watch, which fetches notifications
// and switches the ring tone. One lock guards the table, the saved ring tone,
// the handler table and the radio handle. A second lock lets one switch run
// at a time: a watch stopped and started anew has a new thread while the old
// one may still be in its three seconds, and a switch that began then would
// take the switched tone for the user's.
//
// While a switch holds, the user's ring tone is also kept beside the setting
// (kUserRingToneValue), so that a service ended in those seconds puts it back
// at its next start instead of keeping the switched one for good.
//
// Classes in this file:
//   CRingService   the service state and its operations
#pragma once
#include <windows.h>

#include <atomic>

#include "ring_format.h"
#include "scoped_lock.h"

namespace toneward {

// The saved ring tone when the setting is missing, empty or unreadable.
constexpr wchar_t kDefaultRing[] = L"DefaultRing ";
// The user's ring tone while a switch holds: beside "Sound", written before
// the switch and removed after the restore.
constexpr wchar_t kUserRingToneValue[] = L"TonewardSaved";
// Characters of the saved ring tone, terminator included.
constexpr DWORD kSavedRingToneChars = 64;
// How long the assigned sound stays in the setting.
constexpr DWORD kSwitchMs = 3000;
constexpr int kMaxHandlers = 9;
constexpr int kMaxRetiredThreads = 8;

class CRingService {
 public:
  // folder: the program folder, with its trailing backslash.
  explicit CRingService(const wchar_t* folder);
  // Stops watching and waits for the notification threads to end.
  ~CRingService();
  CRingService(const CRingService&) = delete;
  CRingService& operator=(const CRingService&) = delete;

  // At process start: puts back the user's ring tone when a switch was cut
  // short, then reads the setting into the saved ring tone.
  void SaveRingTone();
  // Writes the saved ring tone back into the setting, creating its key.
  void RestoreRingTone();
  // Replaces the table by "Ring.Set" of the program folder.
  void LoadTable();
  // Runs the converter, then loads the table.
  void ReloadContacts();
  void StartWatching();
  void StopWatching();
  // The user's Stop / Start: stops and clears enabled, or starts and sets it.
  void ToggleEnabled();
  // The minute tick: the converter on every 32nd, watching resumed when lost.
  void OnMinute();
  // A second start asked for this: load the table and watch anew.
  void Reload();
  bool IsEnabled() const { return enabled_; }
  bool IsWatching() const { return watching_; }
  // Ends when every notification thread has ended (at most timeoutMs each).
  void WaitForThreads(DWORD timeoutMs);

 private:
  typedef void (CRingService::*Handler)(const BYTE* notification);
  struct HandlerEntry {
    DWORD code;
    Handler handler;
  };
  struct ThreadStart {
    CRingService* service;
    HANDLE event;
    HANDLE stop;
  };

  static DWORD WINAPI NotificationThread(void* param);
  // The loop of one watch: wait, fetch, run the handlers, until stop is set.
  void RunNotifications(HANDLE event, HANDLE stop);
  void OnCallerId(const BYTE* notification);
  void OnRadioState(const BYTE* notification);
  // Save, set the caller's sound, wait kSwitchMs, restore.
  void SwitchRingTone(const wchar_t* number);
  // Each called with the lock held.
  void SaveLocked();
  void SetLocked(const wchar_t* name);
  // Writes the saved ring tone into the setting and drops the kept copy.
  void RestoreLocked();
  // Writes a kept user's ring tone back into the setting, if there is one.
  void RecoverLocked();
  void StopWatchingLocked();
  void AddHandlerLocked(DWORD code, Handler handler);
  // Starts the notification thread of a new watch on event_.
  void StartThreadLocked();

  wchar_t folder_[MAX_PATH];
  kit::CCriticalSection lock_;
  kit::CCriticalSection switchLock_;  // held for a whole switch; taken before lock_
  std::atomic<bool> enabled_{true};
  std::atomic<bool> watching_{false};
  // Until a setting has been read, the ring tone the phone falls back to.
  wchar_t saved_[kSavedRingToneChars] = L"DefaultRing ";
  ringfiles::CRingTable table_;
  HANDLE radio_ = INVALID_HANDLE_VALUE;
  HANDLE event_ = nullptr;
  HANDLE stop_ = nullptr;  // set to end the current watch's thread
  HANDLE threads_[kMaxRetiredThreads + 1] = {};
  HandlerEntry handlers_[kMaxHandlers] = {};
  int handlerCount_ = 0;
  int minutes_ = 0;
};

}  // namespace toneward
