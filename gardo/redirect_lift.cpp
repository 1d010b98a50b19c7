// The redirection lifted around the start of the system password panel.
#include "redirect_lift.h"

#include <shellapi.h>

#include "device_shell.h"
#include "foundation/registry.h"
#include "password_settings.h"

namespace gardo {
namespace {

// The lift under way in this process, for the crash filter.
CRedirectLift* g_activeLift = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

// A crash mid-lift puts the redirection back before the process goes.
LONG WINAPI RestoreOnCrash(EXCEPTION_POINTERS* info) {
  if (g_activeLift) g_activeLift->Restore();
  return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

// Whether "Redirect" names the lock screen; another module's is not ours.
bool RedirectNamesLockScreen(CRegistry& key) {
  wchar_t module[kRedirectChars];
  DWORD length = kRedirectChars;
  return key.ReadString(kRedirectValue, module, &length) && _wcsicmp(module, kGardoModule) == 0;
}

bool ProcessRuns(DWORD id) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (!process) return false;
  const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return runs;
}

struct DialogSearch {
  DWORD process;
  bool found;
};

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t cls[16] = L"";
  GetClassNameW(window, cls, 16);
  if (owner == search->process && IsWindowVisible(window) && wcscmp(cls, L"#32770") == 0) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

// The panel has started once one of its dialogs shows: it has asked the
// system prompt by then (or shown the panel itself, when there is no password).
bool PanelShowsDialog(DWORD process) {
  DialogSearch search = {process, false};
  EnumWindows(FindVisibleDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits as OpenSystemPasswordPanel says, answering sent messages only.
void WaitForPanel(HANDLE process, DWORD minimumMs) {
  const DWORD start = GetTickCount();
  const DWORD id = process ? GetProcessId(process) : 0;
  for (;;) {
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= kPanelStartLimitMs && elapsed >= minimumMs) return;
    if (elapsed >= minimumMs) {
      if (!process || WaitForSingleObject(process, 0) != WAIT_TIMEOUT || PanelShowsDialog(id)) return;
    }
    const DWORD remaining = elapsed < minimumMs ? minimumMs - elapsed : 20;
    const DWORD slice = remaining < 20 ? remaining : 20;
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_SENDMESSAGE) == WAIT_OBJECT_0) {
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }
}

}  // namespace

CRedirectLift::CRedirectLift() {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kSystemPasswordKey, FALSE, TRUE, FALSE, 0)) return;
  if (!RedirectNamesLockScreen(key)) return;
  // The mark comes first: a program killed after the deletion leaves it.
  CRegistry screen;
  if (!screen.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, FALSE, TRUE, FALSE, 0) ||
      !screen.WriteDWORD(kLiftMarkValue, GetCurrentProcessId())) {
    return;
  }
  if (!key.DeleteValue(kRedirectValue)) {
    screen.DeleteValue(kLiftMarkValue);
    return;
  }
  lifted_ = true;
  if (!g_activeLift) {
    g_activeLift = this;
    g_previousFilter = SetUnhandledExceptionFilter(RestoreOnCrash);
  }
}

CRedirectLift::~CRedirectLift() {
  Restore();
  if (g_activeLift == this) {
    SetUnhandledExceptionFilter(g_previousFilter);
    g_activeLift = nullptr;
    g_previousFilter = nullptr;
  }
}

void CRedirectLift::Restore() {
  if (!lifted_) return;
  lifted_ = false;
  SetRedirected(true);
  CRegistry screen;
  if (screen.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, FALSE, FALSE, FALSE, 0)) {
    screen.DeleteValue(kLiftMarkValue);
  }
}

int OpenSystemPasswordPanel(DWORD minimumMs) {
  CRedirectLift lift;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // The process handle tells when the panel is up; the lift's owner says
  // itself when the panel cannot start.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = FindWindowW(devshell::kDesktopClass, nullptr);
  info.lpFile = kControlPanelProgram;
  info.lpParameters = kPasswordPanelArgs;
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) return 0;
  WaitForPanel(info.hProcess, minimumMs);
  if (info.hProcess) CloseHandle(info.hProcess);
  return 1;
}

void RecoverRedirectLift() {
  CRegistry screen;
  if (!screen.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, FALSE, FALSE, FALSE, 0)) return;
  DWORD lifter = 0;
  if (!screen.ReadDWORD(kLiftMarkValue, &lifter)) return;
  if (lifter != GetCurrentProcessId() && ProcessRuns(lifter)) return;
  if (!IsRedirected()) SetRedirected(true);
  screen.DeleteValue(kLiftMarkValue);
}

}  // namespace gardo
