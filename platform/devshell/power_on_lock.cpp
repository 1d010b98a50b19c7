#include "power_on_lock.h"

#include <shellapi.h>

#include <cwchar>

#include "coredll.h"
#include "device_log.h"
#include "device_shell.h"

namespace devshell {
namespace {

// A prompt that ends at once is started again no faster than this.
constexpr DWORD kPromptRestartMs = 1000;
// Longest password a prompt can hand in, in characters.
constexpr size_t kMaxPasswordChars = coredll::kPasswordMaxChars;

// Whether the owner has a password: the owner key's type says so, or the
// password service has one (the lock does not open because the type byte went
// missing).
bool PasswordIsSet() {
  BYTE type[4] = {};
  DWORD size = sizeof(type);
  if (RegGetValueW(HKEY_CURRENT_USER, coredll::kOwnerKey, coredll::kPasswordTypeValue,
                   RRF_RT_REG_BINARY, nullptr, type, &size) == ERROR_SUCCESS &&
      size >= 1 && type[0] != 0)
    return true;
  wchar_t empty[] = L"";
  return !CheckPassword(empty);
}

// The inactivity period in minutes from the policy key of the running system.
DWORD ActivePeriodMinutes() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExW(&version);
#pragma GCC diagnostic pop
  const bool old = version.dwMajorVersion < 4;
  DWORD minutes = 0, size = sizeof(minutes);
  if (RegGetValueW(old ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE,
                   old ? kPolicyKeyCurrentUser : kPolicyKeyLocalMachine, kActivePeriodValue,
                   RRF_RT_REG_DWORD, nullptr, &minutes, &size) != ERROR_SUCCESS)
    return 0;
  return minutes;
}

}  // namespace

CPowerOnLock::~CPowerOnLock() { Destroy(); }

int CPowerOnLock::CLockWindow::Create() {
  return CreateShellWindow(kLockWindowClass, L"", WS_POPUP, WS_EX_TOOLWINDOW, RECT{0, 0, 0, 0},
                           nullptr, nullptr);
}

LRESULT CPowerOnLock::CLockWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) return lock_.OnUnlockRequest(reinterpret_cast<const COPYDATASTRUCT*>(lp));
  if (msg == WM_CLOSE) return 0;  // the lock lives as long as the shell
  return CShellWindow::OnMessage(msg, wp, lp);
}

int CPowerOnLock::Create() { return window_.Create(); }

void CPowerOnLock::Destroy() {
  EndPrompt();
  window_.Destroy();
}

void CPowerOnLock::OnBoot() {
  if (PasswordIsSet()) Lock();
}

void CPowerOnLock::OnTurnOn(DWORD offMs) {
  if (locked_ || !PasswordIsSet()) return;
  const DWORD minutes = ActivePeriodMinutes();
  if (minutes == 0 || offMs / 60000 >= minutes) Lock();
}

void CPowerOnLock::Lock() {
  locked_ = true;
  platform::DeviceLog(L"%ls", kLogLocked);
  StartPrompt();
}

void CPowerOnLock::StartPrompt() {
  EndPrompt();
  promptStartedAt_ = GetTickCount();
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.hwnd = FindWindowW(kDesktopClass, nullptr);
  sei.lpFile = kPromptProgram;
  sei.nShow = SW_SHOWNORMAL;
  // A prompt that cannot start is tried again at the next ticks; the device
  // stays locked meanwhile.
  if (!ShellExecuteExW(&sei) || !sei.hProcess) return;
  prompt_ = sei.hProcess;
  promptId_ = GetProcessId(prompt_);
}

void CPowerOnLock::EndPrompt() {
  if (!prompt_) return;
  if (WaitForSingleObject(prompt_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(prompt_, 1);
    WaitForSingleObject(prompt_, 2000);
  }
  CloseHandle(prompt_);
  prompt_ = nullptr;
  promptId_ = 0;
}

void CPowerOnLock::OnTick() {
  if (!locked_) return;
  const bool running = prompt_ && WaitForSingleObject(prompt_, 0) == WAIT_TIMEOUT;
  if (!running) {
    if (GetTickCount() - promptStartedAt_ < kPromptRestartMs) return;
    if (prompt_) platform::DeviceLog(L"%ls", kLogPromptAgain);
    StartPrompt();
    return;
  }
  // Keep the prompt in front of whatever else came up.
  if (IsPromptWindow(GetForegroundWindow())) return;
  PromptSearch search = {this, nullptr};
  EnumWindows(FindPromptWindow, reinterpret_cast<LPARAM>(&search));
  if (search.found) SetForegroundWindow(search.found);
}

BOOL CALLBACK CPowerOnLock::FindPromptWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<PromptSearch*>(param);
  if (!IsWindowVisible(window) || !search->lock->IsPromptWindow(window)) return TRUE;
  search->found = window;
  return FALSE;
}

bool CPowerOnLock::IsPromptWindow(HWND window) const {
  if (!window || !promptId_) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(GetAncestor(window, GA_ROOT), &process);
  return process == promptId_;
}

bool CPowerOnLock::AllowsTapAt(POINT point) const {
  return !locked_ || IsPromptWindow(WindowFromPoint(point));
}

bool CPowerOnLock::AllowsKey() const { return !locked_ || IsPromptWindow(GetForegroundWindow()); }

BOOL CPowerOnLock::OnUnlockRequest(const COPYDATASTRUCT* data) {
  if (!data || data->dwData != kUnlockRequest || !data->lpData) return FALSE;
  // A whole, terminated text of a password's length, copied before it is judged.
  const size_t chars = data->cbData / sizeof(wchar_t);
  if (data->cbData % sizeof(wchar_t) != 0 || chars == 0 || chars > kMaxPasswordChars + 1)
    return FALSE;
  wchar_t text[kMaxPasswordChars + 1];
  memcpy(text, data->lpData, chars * sizeof(wchar_t));
  const BOOL right = text[chars - 1] == L'\0' && CheckPassword(text);
  SecureZeroMemory(text, sizeof(text));
  if (right && locked_) {
    locked_ = false;
    platform::DeviceLog(L"%ls", kLogUnlocked);
  }
  return right;
}

}  // namespace devshell
