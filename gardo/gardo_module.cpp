// gardo.cpl's entry points: the password prompt that shows the lock screen,
// the password check with its growing delay, and the control panel protocol
// whose only applet starts the settings program.
#include <windows.h>

#include <cwchar>

#include "aygshell.h"
#include "coredll.h"
#include "gardo.h"
#include "lock_layout.h"
#include "lock_screen.h"
#include "panel_applet.h"
#include "password_settings.h"
#include "shell_ops.h"
#include "win_app.h"

using namespace gardo;

namespace {

HINSTANCE g_module = nullptr;
// The lock screen of the one prompt a process can show at a time; it lives
// in the module's own memory, where its password buffer is wiped after each check.
CLockScreen g_lock;
// The copy of the password the open prompt ended with; a dialog result is
// accepted only when it is this copy.
wchar_t* g_issued = nullptr;
// The host's resource instance of the class library, given back when the prompt goes.
HINSTANCE g_hostInstance = nullptr;
LONG g_openCount = 0;

constexpr UINT kPasswordChars = 32;

// The copy is overwritten before it is freed: it holds the password.
void FreeSecret(wchar_t* secret) {
  if (!secret) return;
  SecureZeroMemory(secret, LocalSize(secret));
  LocalFree(secret);
}

DWORD ReadTimeOut(HKEY key) {
  DWORD value = 0, type = 0, size = sizeof(value);
  if (RegQueryValueExW(key, kTimeOutValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value)) {
    return 0;
  }
  return value;
}

void WriteTimeOut(HKEY key, DWORD value) {
  RegSetValueExW(key, kTimeOutValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

// Checks the text in the lock screen's buffer with the system; 1 when it is
// the password, and the prompt then ends with a copy of it. The buffer and
// the check's own copy are overwritten whatever the answer.
LRESULT CheckEnteredPassword(HWND prompt) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSystemPasswordKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    key = nullptr;
  }
  wchar_t entered[kPasswordChars];
  wcsncpy(entered, g_lock.PasswordBuffer(), kPasswordChars - 1);
  entered[kPasswordChars - 1] = L'\0';
  g_lock.WipePassword();

  wchar_t* copy = nullptr;
  if (CheckPassword(entered)) {
    const size_t bytes = (wcslen(entered) + 1) * sizeof(wchar_t);
    copy = static_cast<wchar_t*>(LocalAlloc(LPTR, bytes));
    if (copy) CopyMemory(copy, entered, bytes);
  }
  SecureZeroMemory(entered, sizeof(entered));

  LRESULT result = 0;
  if (copy) {
    if (key) WriteTimeOut(key, 0);
    FreeSecret(g_issued);
    g_issued = copy;
    EndDialog(prompt, reinterpret_cast<INT_PTR>(copy));
    if (const wchar_t* next = g_lock.AdvancePicture()) SetImageName(next);
    result = 1;
  } else {
    MessageBoxW(prompt, kWrongPasswordText, kWrongPasswordCaption, MB_OK | MB_ICONINFORMATION);
    const DWORD stored = key ? ReadTimeOut(key) : 0;
    Sleep(FailureWait(stored));
    if (key) WriteTimeOut(key, NextFailureDelay(stored));
  }
  if (key) RegCloseKey(key);
  return result;
}

// Answers a dialog message with a value of its own.
INT_PTR Answer(HWND dialog, LRESULT value) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_INITDIALOG: {
      g_hostInstance = IceGetInstance();
      g_lock.OpenLockScreen(dialog, static_cast<BOOL>(lp));
      SetTimer(dialog, kClockTimer, kClockIntervalMs, nullptr);
      SetTimer(dialog, kBatteryTimer, kBatteryIntervalMs, nullptr);
      SetTimer(dialog, kSlideTimer, SlideIntervalMs(GetSlideTime(), kDefaultSlideTime), nullptr);
      return TRUE;
    }
    case WM_DESTROY:
      KillTimer(dialog, kClockTimer);
      KillTimer(dialog, kBatteryTimer);
      KillTimer(dialog, kSlideTimer);
      g_lock.CloseLockScreen();
      // The task bar hidden while the lock screen was in front comes back.
      SHFullScreen(dialog, SHFS_SHOWTASKBAR | SHFS_SHOWSTARTICON);
      SetIceInstance(g_hostInstance);
      return Answer(dialog, 0);
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) SHFullScreen(dialog, SHFS_HIDETASKBAR | SHFS_HIDESTARTICON);
      return Answer(dialog, 0);
    case WM_PAINT: {
      CPaintDC dc(dialog);
      g_lock.PaintLockScreen(&dc);
      return TRUE;
    }
    case WM_ERASEBKGND:
      return Answer(dialog, 1);
    case kCheckRequest:
      g_lock.Panel().GetPassword(g_lock.PasswordBuffer());
      return Answer(dialog, CheckEnteredPassword(dialog));
    case WM_COMMAND:
      // No command ends the prompt. The Enter key of a keyboard, in text
      // mode, enters what the field holds.
      if (LOWORD(wp) == IDOK && g_lock.Panel().IsPanelVisible() && g_lock.Panel().GetMode() == kTextMode) {
        g_lock.Panel().EnterText();
      }
      return Answer(dialog, 0);
    case WM_TIMER:
      g_lock.OnLockTimer(static_cast<UINT>(wp));
      return Answer(dialog, 0);
    // A quick second tap on the same spot (a button tapped twice) arrives as a
    // double click and is a pen down like any other.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      g_lock.OnPenDown(CPoint(static_cast<DWORD>(lp)));
      return Answer(dialog, 0);
    case WM_LBUTTONUP:
      g_lock.OnPenUp(CPoint(static_cast<DWORD>(lp)));
      return Answer(dialog, 0);
  }
  return FALSE;
}

// The applet's guard: a handle to hold while the applet runs, or null with
// *proceed telling whether to run it anyway.
HANDLE AcquireSingleInstance(const wchar_t* name, bool* proceed) {
  *proceed = true;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name);
  if (!mutex) return nullptr;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return mutex;
  CloseHandle(mutex);
  wchar_t title[64] = {};
  LoadStringW(g_module, IDS_APPLET_NAME, title, 64);
  for (int attempt = 0; attempt < kGuardTries; ++attempt) {
    HWND open = FindWindowW(name, nullptr);
    if (!open) open = FindWindowW(kDialogClass, title);
    if (!open) open = FindWindowW(L"#32770", title);
    if (open) {
      // The open one comes to the front with the windows it owns.
      SetForegroundWindow(GetLastActivePopup(open));
      *proceed = false;
      return nullptr;
    }
    Sleep(kGuardRetryMs);
  }
  return nullptr;
}

INT_PTR CALLBACK AppletProc(HWND dialog, UINT message, WPARAM wp, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CSH::Execute(kSettingsShortcut, nullptr);
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}

void RunApplet(HWND owner) {
  bool proceed = true;
  HANDLE guard = AcquireSingleInstance(kAppletGuard, &proceed);
  if (!proceed) return;
  SHInitExtraControls();
  DialogBoxParamW(g_module, MAKEINTRESOURCEW(IDD_APPLET), owner, AppletProc, 0);
  if (guard) CloseHandle(guard);
}

void FillInquiry(launchers::NEWCPLINFO* info) {
  info->dwSize = sizeof(launchers::NEWCPLINFO);
  info->dwFlags = 0;
  info->hIcon = LoadIconW(g_module, MAKEINTRESOURCEW(IDI_APPLET));
  LoadStringW(g_module, IDS_APPLET_NAME, info->szName, 32);
  LoadStringW(g_module, IDS_APPLET_DESCRIPTION, info->szInfo, 64);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    g_lock.SetModule(instance);
  }
  return TRUE;
}

wchar_t* WINAPI PromptForPasswd(HWND parent, BOOL topmost) {
  wchar_t empty[] = L"";
  if (CheckPassword(empty) || CheckPassword(nullptr)) {
    return static_cast<wchar_t*>(LocalAlloc(LPTR, sizeof(wchar_t)));
  }
  // One prompt at a time: a second call while one is open gets nothing.
  if (g_lock.GetWindow()) return nullptr;
  SHInitExtraControls();
  for (;;) {
    const INT_PTR result =
        DialogBoxParamW(g_module, MAKEINTRESOURCEW(IDD_PROMPT), parent, PromptProc, static_cast<LPARAM>(topmost));
    // A prompt that cannot be made (or is taken down with its owner) returns
    // nothing: the device stays locked and the caller asks again.
    if (result == 0 || result == -1) {
      FreeSecret(g_issued);
      g_issued = nullptr;
      return nullptr;
    }
    auto* answer = reinterpret_cast<wchar_t*>(result);
    if (answer == g_issued && CheckPassword(answer)) {
      g_issued = nullptr;
      return answer;
    }
    FreeSecret(g_issued);
    g_issued = nullptr;
  }
}

LONG WINAPI CPlApplet(HWND window, UINT message, LPARAM param1, LPARAM param2) {
  switch (message) {
    case launchers::CPL_INIT:
      ++g_openCount;
      return 1;
    case launchers::CPL_GETCOUNT:
      return 0;
    case launchers::CPL_DBLCLK:
    case launchers::CPL_STARTWPARMS:
      RunApplet(window);
      return 1;
    case launchers::CPL_STOP:
      --g_openCount;
      return 0;
    case launchers::CPL_NEWINQUIRE:
      if (param2) FillInquiry(reinterpret_cast<launchers::NEWCPLINFO*>(param2));
      return 0;
    case launchers::CPL_IDNAME:
      if (param1 != 0) return -1;
      if (param2) LoadStringW(g_module, IDS_APPLET_NAME, reinterpret_cast<wchar_t*>(param2), 32);
      return 0;
  }
  return 0;
}

}  // extern "C"
