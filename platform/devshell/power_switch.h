// The device's power: on, or off with the screen dark. The power key turns it
// off and on; while it is off, any key or tap turns it on and goes no further.
// Watching the keys and the stylus of every program takes low-level input
// hooks; the changes themselves arrive as power requests at the task bar, so
// that the hooks, the core calls and the shell take one path.
//
// Classes in this file:
//   CPowerSwitch   the power state, the dark screen and the input hooks
#pragma once
#include <windows.h>

#include "shell_windows.h"

namespace devshell {

class CPowerOnLock;

class CPowerSwitch {
 public:
  CPowerSwitch() = default;
  ~CPowerSwitch();
  CPowerSwitch(const CPowerSwitch&) = delete;
  CPowerSwitch& operator=(const CPowerSwitch&) = delete;

  // Creates the dark screen and installs the hooks, which post power requests
  // (message, wParam kPowerOff / kPowerOn) to target; 1 on success.
  int Start(HWND target, UINT message);
  // The lock that turning on may lock and that decides, while locked, which
  // taps and keys pass.
  void SetLock(CPowerOnLock* lock) { lock_ = lock; }
  // Removes the hooks and the dark screen (also done by the destructor).
  void Stop();
  // Turns the device off (screen dark, logged); nothing when it is off.
  void TurnOff();
  // Turns the device on (logged), telling the lock; nothing when it is on.
  void TurnOn();
  // Keeps the dark screen above windows raised while the device is off.
  void KeepDark();

 private:
  static LRESULT CALLBACK KeyboardHook(int code, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK MouseHook(int code, WPARAM wp, LPARAM lp);
  // Whether the hooks swallow the key event, after posting any request.
  bool OnKey(DWORD vk, bool down);
  // Whether the hooks swallow the stylus event at point, after posting any request.
  bool OnStylus(WPARAM message, POINT point);
  void Request(WPARAM request) const;

  static CPowerSwitch* active_;
  HHOOK keyboard_ = nullptr;
  HHOOK mouse_ = nullptr;
  CDarkScreen dark_;
  CPowerOnLock* lock_ = nullptr;
  DWORD offSince_ = 0;
  HWND target_ = nullptr;
  UINT message_ = 0;
  bool on_ = true;
  // The input that woke the device also ends as it began: unseen.
  DWORD wakeKey_ = 0;
  bool wakeButton_ = false;
  // A press the lock kept from its window ends as it began: its release too.
  bool lockedButton_ = false;
};

}  // namespace devshell
