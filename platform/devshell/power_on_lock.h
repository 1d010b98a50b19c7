// The power-on lock: while a password is set, turning the device on (a boot,
// the power key, a wake for a run-at-time program) locks it until a prompt
// hands in the right password. The prompt runs in a process of its own
// ("\Windows\lockprompt.exe", which asks the system password panel), so that
// a prompt that crashes, is killed or returns nothing leaves the device
// locked and the shell simply prompts again. While locked, only the prompt's
// windows take taps and keys (the power switch's input hooks ask the lock).
//
// Names in this file:
//   kPolicyKey..., kActivePeriodValue                 when the lock asks
//   kLogLocked, kLogUnlocked, kLogPromptAgain         device log lines
//   CPowerOnLock                                      the lock
#pragma once
#include <windows.h>

#include "lock_request.h"
#include "shell_windows.h"

namespace devshell {

// The inactivity period ("ActivePeriod", DWORD minutes): 0 asks at every
// turn-on, N asks when the device was off for N minutes or more; a boot always
// asks. Its key depends on the system's major version: below 4 the user's, from
// 4 on the machine's.
constexpr wchar_t kPolicyKeyCurrentUser[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Shell";
constexpr wchar_t kPolicyKeyLocalMachine[] = L"Security\\Policies\\Shell";
constexpr wchar_t kActivePeriodValue[] = L"ActivePeriod";

// Device log lines of the lock (never the password).
constexpr wchar_t kLogLocked[] = L"shell: locked";
constexpr wchar_t kLogUnlocked[] = L"shell: unlocked";
constexpr wchar_t kLogPromptAgain[] = L"shell: the password prompt ended without the password; prompting again";

class CPowerOnLock {
 public:
  CPowerOnLock() = default;
  ~CPowerOnLock();
  CPowerOnLock(const CPowerOnLock&) = delete;
  CPowerOnLock& operator=(const CPowerOnLock&) = delete;

  // Creates the hidden window prompts hand in to; 1 on success.
  int Create();
  // Ends a running prompt and destroys the window (also done by the destructor).
  void Destroy();
  // The device has booted: locks when a password is set.
  void OnBoot();
  // The device has been turned on after offMs dark: locks when a password is
  // set and the inactivity period says so. Nothing while already locked.
  void OnTurnOn(DWORD offMs);
  // Called every shell tick: a prompt that ended while the device is still
  // locked is started again, and the prompt is kept in front.
  void OnTick();
  // While locked: whether a tap at the screen point may reach its window,
  // and whether a key may reach the foreground window (only the prompt's).
  bool AllowsTapAt(POINT point) const;
  bool AllowsKey() const;
  // A prompt hands in a password; 1 when it is the system password and the
  // device is unlocked.
  BOOL OnUnlockRequest(const COPYDATASTRUCT* data);

 private:
  class CLockWindow : public CShellWindow {
   public:
    explicit CLockWindow(CPowerOnLock& lock) : lock_(lock) {}
    int Create();

   protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

   private:
    CPowerOnLock& lock_;
  };

  void Lock();
  void StartPrompt();
  void EndPrompt();
  // Whether window (or its top-level window) belongs to the running prompt.
  bool IsPromptWindow(HWND window) const;
  // EnumWindows callback: the first visible window of the prompt.
  struct PromptSearch {
    const CPowerOnLock* lock;
    HWND found;
  };
  static BOOL CALLBACK FindPromptWindow(HWND window, LPARAM param);

  CLockWindow window_{*this};
  bool locked_ = false;
  HANDLE prompt_ = nullptr;
  DWORD promptId_ = 0;
  DWORD promptStartedAt_ = 0;
};

}  // namespace devshell
