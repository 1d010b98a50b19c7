// CSH: starting, beaming, the task bar, device information, the display, the
// password prompt and the walk of top-level windows that closes or ends
// applications.
#include "shell_ops.h"

#include <windows.h>
#include <shellapi.h>

#include <new>
#include <string.h>
#include <wchar.h>

#include "aygshell.h"
#include "cplmain.h"
#include "coredll.h"
#include "device_shell.h"
#include "registry.h"
#include "toolhelp.h"
#include "wnd.h"

using namespace fennic_shell;

// ShellExecuteExW reads cbSize to learn the record's layout, so a packing or pointer size that
// changes the structure stops the build here instead of making calls fail at run time.
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "SHELLEXECUTEINFO is 60 bytes");

namespace {

// The owner record is a few kilobytes; anything far larger is not one.
constexpr DWORD kOwnerRecordLimit = 0x10000;

typedef wchar_t*(WINAPI* PromptForPasswdFn)(HWND, BOOL);

// The plain start record: no verb, no folder, normal show state.
BOOL ShellStart(HWND owner, const wchar_t* file, const wchar_t* parameters) {
  // Zeroing the record leaves the verb, folder and mask empty, so no process handle comes back
  // that would have to be closed.
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.hwnd = owner;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) ? 1 : 0;
}

// Copies up to count leading bytes of a binary value of the owner key into
// out (the rest zero); 0 when the value is missing. The value is read whole,
// since the platform refuses a read into a buffer shorter than the value.
BOOL ReadOwnerBytes(const wchar_t* name, BYTE* out, DWORD count) {
  ZeroMemory(out, count);
  CRegistry key;
  if (!key.Open(HKEY_CURRENT_USER, kOwnerKey, TRUE, FALSE, FALSE, 0)) return 0;
  // The first read passes no buffer and only learns the size, which is checked before memory is
  // allocated for the second read.
  DWORD size = 0;
  if (!key.ReadBlob(name, nullptr, &size) || size == 0 || size > kOwnerRecordLimit) return 0;
  BYTE* data = new (std::nothrow) BYTE[size];
  if (!data) return 0;
  BOOL ok = key.ReadBlob(name, data, &size);
  // A value shorter than count leaves the zeros written at the start in the tail of out; a longer
  // one is cut.
  if (ok) CopyMemory(out, data, size < count ? size : count);
  // The record can hold password settings, so the heap copy is wiped before it is released.
  SecureZeroMemory(data, size);
  delete[] data;
  return ok;
}

// The window's class name, or empty.
void ClassOf(HWND window, wchar_t (&name)[kWindowTextChars]) {
  // Set first so that a failed GetClassNameW leaves an empty name, which matches none of the
  // special classes.
  name[0] = L'\0';
  GetClassNameW(window, name, kWindowTextChars);
}

// Only the leading characters are compared, with case: "WMP" and "WMPlayer" match, "wmp" does not.
bool IsMediaPlayer(const wchar_t* className) {
  return wcsncmp(className, kMediaPlayerPrefix, wcslen(kMediaPlayerPrefix)) == 0;
}

// A top-level window of another program the user sees as an application.
bool IsAppWindow(HWND window, HWND caller) {
  // Owned windows, children and tool windows are left out, so an application's own dialogs and
  // palettes are not handled separately from its main window. A null caller excludes nothing.
  return IsWindowVisible(window) && window != caller && !GetWindow(window, GW_OWNER) &&
         !GetParent(window) && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD) &&
         !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

// The top-level windows from the top of the z-order. A caller without a
// window starts at the topmost one.
HWND FirstTopLevel(HWND caller) {
  return caller ? GetWindow(caller, GW_HWNDFIRST) : GetTopWindow(nullptr);
}

// Hides a window and puts it at the bottom of the z-order (the file
// explorer's way of closing).
void HideToBottom(HWND window) {
  SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

bool HasCaptionOk(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & static_cast<LONG>(WS_EX_CAPTIONOKBTN)) != 0; }

}  // namespace

BOOL CSH::Execute(const wchar_t* file, const wchar_t* parameters) {
  // The result of the start is dropped, so a caller cannot learn from the return value that the
  // file failed to open.
  ShellStart(FindWindowW(devshell::kDesktopClass, nullptr), file, parameters);
  return 1;
}

BOOL CSH::Beam(const wchar_t* path) {
  if (!path || !path[0] || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return 0;
  return ShellStart(nullptr, kBeamProgram, path);
}

void CSH::ShowOkButton(HWND window, BOOL show) { SHDoneButton(window, show ? SHDB_SHOW : SHDB_HIDE); }

void CSH::SetTaskBarText(HWND window, const wchar_t* text) { SHSetNavBarText(window, text); }

void CSH::ShowTaskBar(HWND window, BOOL show) {
  SHFullScreen(window, show ? SHFS_SHOWTASKBAR : SHFS_HIDETASKBAR);
}

void CSH::ShowSipButton(HWND window, BOOL show) {
  SHFullScreen(window, show ? SHFS_SHOWSIPBUTTON : SHFS_HIDESIPBUTTON);
}

void CSH::ShowStartIcon(HWND window, BOOL show) {
  SHFullScreen(window, show ? SHFS_SHOWSTARTICON : SHFS_HIDESTARTICON);
}

BOOL CSH::GetFileTitle(const wchar_t* path, wchar_t* result) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  // Copies at most MAX_PATH - 1 characters and terminates the result. The dot is then sought in
  // the copy, after the folders are gone, so a dot in a folder name does no harm: "\a.b\c.d.txt"
  // gives "c.d", and "\a.b\c" gives "c".
  lstrcpynW(result, slash ? slash + 1 : path, MAX_PATH);
  wchar_t* dot = wcsrchr(result, L'.');
  if (dot) *dot = L'\0';
  return 1;
}

BOOL CSH::GetOEMInfo(wchar_t* buffer, DWORD* size) {
  return SystemParametersInfoW(SPI_GETOEMINFO, *size, buffer, 0) ? 1 : 0;
}

BOOL CSH::GetOEMInfo(wchar_t* first, wchar_t* second, wchar_t* third) {
  wchar_t text[kOemInfoChars] = {};
  DWORD size = sizeof(text);
  if (!GetOEMInfo(text, &size)) return 0;
  text[kOemInfoChars - 1] = L'\0';
  wchar_t* results[] = {first, second, third};
  // Commas and spaces both separate, and runs of them count as one: "Maker, Jornada 5" gives
  // "Maker", "Jornada" and "5". wcstok writes terminators into text, which is why it works on the
  // local copy.
  wchar_t* token = wcstok(text, L", ");
  for (wchar_t* result : results) {
    if (!token) break;
    wcscpy(result, token);
    token = wcstok(nullptr, L", ");
  }
  return 1;
}

int CSH::GetDeviceModel() {
  // Zeroed because a missing word leaves its buffer alone; it then compares as empty and matches
  // no model.
  wchar_t first[kOemInfoChars] = {}, second[kOemInfoChars] = {}, third[kOemInfoChars] = {};
  if (!GetOEMInfo(first, second, third)) return kModelOther;
  if (wcscmp(third, L"H3800") == 0) return kModelH3800;
  if (wcscmp(third, L"H3900") == 0) return kModelH3900;
  if (wcscmp(second, L"Jornada") == 0) return kModelJornada;
  return kModelOther;
}

BOOL CSH::GetOwnerName(wchar_t* buffer) {
  constexpr DWORD kChars = kOwnerNameBytes / sizeof(wchar_t);
  wchar_t name[kChars] = {};
  buffer[0] = L'\0';
  if (ReadOwnerBytes(kOwnerValue, reinterpret_cast<BYTE*>(name), kOwnerNameBytes)) {
    // The 64 bytes hold 32 characters, and the stored value need not end in a terminator within
    // them. Forcing one keeps the copy to at most 31 characters plus the terminator.
    name[kChars - 1] = L'\0';
    wcscpy(buffer, name);
  }
  return 1;
}

int CSH::GetPasswordType() {
  BYTE data[kPasswordTypeBytes];
  if (!ReadOwnerBytes(kPowerPasswordValue, data, sizeof(data))) return 0;
  int type;
  // The first four bytes are copied out rather than read through a cast pointer, since a byte
  // array need not be aligned for an int. Bytes 4, 0, 0, 0 give 4.
  CopyMemory(&type, data, sizeof(type));
  return type;
}

BOOL CSH::LogOff(HWND window) {
  HMODULE panel = LoadLibraryW(cplmain::kModuleName);
  if (!panel) return 1;
  // The export is looked up at run time, so a device without the module or the function simply
  // shows no prompt. The module must stay loaded until the prompt has returned.
  auto prompt = reinterpret_cast<PromptForPasswdFn>(GetProcAddress(panel, cplmain::kPromptForPasswdExport));
  if (prompt) {
    // The accepted password comes back in memory the caller frees; it is
    // not wanted here, so it is wiped and freed at once.
    wchar_t* password = prompt(window, TRUE);
    if (password) {
      SecureZeroMemory(password, wcslen(password) * sizeof(wchar_t));
      LocalFree(password);
    }
  }
  FreeLibrary(panel);
  return 1;
}

BOOL CSH::KillProcess(DWORD processId) {
  HANDLE process = OpenProcess(kProcessFullAccess, FALSE, processId);
  if (!process) return 0;
  BOOL ended = TerminateProcess(process, kKillExitCode) ? 1 : 0;
  // TerminateProcess only starts the ending; the wait makes sure the process is gone before the
  // caller goes on. It has no time limit.
  if (ended) WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
  return ended;
}

BOOL CSH::KillApp(const wchar_t* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    CWnd::TRACE(L"%ls", kKillAppError);
    return 0;
  }
  PROCESSENTRY32 entry = {};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  const BOOL walked = Process32First(snapshot, &entry);
  for (BOOL more = walked; more; more = Process32Next(snapshot, &entry)) {
    entry.szExeFile[MAX_PATH - 1] = L'\0';
    // Only the entry is lower-cased, so name must be given in lower case or it never matches.
    _wcslwr(entry.szExeFile);
    if (wcscmp(entry.szExeFile, name) != 0) continue;
    HANDLE process = OpenProcess(kProcessFullAccess, FALSE, entry.th32ProcessID);
    if (process) {
      TerminateProcess(process, kKillExitCode);
      CloseHandle(process);
    }
    break;
  }
  // The close comes first in the condition so that the snapshot is released even when the walk
  // failed.
  return CloseToolhelp32Snapshot(snapshot) && walked ? 1 : 0;
}

BOOL CSH::KillApp(HWND window) {
  if (!window) return 1;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // Unlike KillProcess, this does not wait, so the process may still be ending on return.
  HANDLE process = OpenProcess(kProcessFullAccess, FALSE, processId);
  if (process) {
    TerminateProcess(process, kKillExitCode);
    CloseHandle(process);
  }
  return 1;
}

BOOL CSH::KillAllCpl() {
  // The results are ignored: a panel that is not running is no failure here.
  KillApp(kControlPanelProgram);
  const int model = GetDeviceModel();
  if (model == kModelH3800 || model == kModelH3900) {
    KillApp(kBacklightPanel);
    KillApp(kClockPanel);
    KillApp(kPowerPanel);
  }
  return 1;
}

// Works in two passes. The walk deals at once with windows that have an OK button and with
// explorer and dialog windows, and collects the ordinary applications; these are closed only
// afterwards, so their disappearance cannot disturb the walk.
void CSH::CloseAllApps(HWND window) {
  HWND collected[kMaxClosedApps];
  int count = 0;
  // The next window is taken before this one is handled: a window put at the
  // bottom, or closed by its OK button, would otherwise end the walk early.
  HWND next = nullptr;
  for (HWND w = FirstTopLevel(window); w; w = next) {
    next = GetWindow(w, GW_HWNDNEXT);
    if (!IsAppWindow(w, window)) continue;
    if (HasCaptionOk(w)) {
      SendMessageW(w, WM_COMMAND, IDOK, 0);
      continue;
    }
    wchar_t cls[kWindowTextChars];
    ClassOf(w, cls);
    if (wcscmp(cls, devshell::kTodayClass) == 0) continue;
    if (wcscmp(cls, kExplorerClass) == 0 || wcscmp(cls, kDialogClass) == 0) {
      HideToBottom(w);
      continue;
    }
    wchar_t title[kWindowTextChars] = {};
    // Windows without a title, and those beyond the first 50, are not collected and stay open.
    if (GetWindowTextW(w, title, kWindowTextChars) > 0 && count < kMaxClosedApps)
      collected[count++] = w;
  }
  for (int i = 0; i < count; ++i) {
    // Closing one window may already have hidden or destroyed a later one in the list.
    if (!IsWindowVisible(collected[i])) continue;
    wchar_t cls[kWindowTextChars];
    ClassOf(collected[i], cls);
    if (IsMediaPlayer(cls))
      KillApp(collected[i]);
    else
      SendMessageW(collected[i], WM_CLOSE, 0, 0);
  }
  Home();
}

// The Today screen is not filtered out here, so it can be the result; CloseWindow and KillForeApp
// test for it themselves.
HWND CSH::GetForeApp(HWND window) {
  for (HWND w = FirstTopLevel(window); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsAppWindow(w, window)) continue;
    wchar_t cls[kWindowTextChars], title[kWindowTextChars] = {};
    ClassOf(w, cls);
    if (cls[0] && GetWindowTextW(w, title, kWindowTextChars) > 0) return w;
  }
  return nullptr;
}

BOOL CSH::CloseForeWindow(HWND window) {
  HWND fore = GetForegroundWindow();
  // When the caller itself is in front, the application below it is meant; with none there,
  // nothing is closed.
  if (fore == window) {
    fore = GetForeApp(window);
    if (!fore) return 1;
  }
  CSH::CloseWindow(fore);
  return 1;
}

BOOL CSH::MinimizeForeWindow() {
  // Press and release at the same point make one tap. The coordinates are fractions of the screen:
  // on a 240 by 320 display they fall near x 230, y 10. No window is named, so the tap goes to
  // whatever lies there.
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE, kCloseButtonX,
              kCloseButtonY, 0, 0);
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE, kCloseButtonX,
              kCloseButtonY, 0, 0);
  return 1;
}

BOOL CSH::CloseWindow(HWND window) {
  // Tested before the class, so a dialog or explorer window with an OK button gets its IDOK
  // command rather than the special handling below.
  if (HasCaptionOk(window)) {
    SendMessageW(window, WM_COMMAND, IDOK, 0);
    return 0;
  }
  wchar_t cls[kWindowTextChars];
  ClassOf(window, cls);
  if (wcscmp(cls, devshell::kTodayClass) == 0 || wcscmp(cls, kDialogClass) == 0) {
    MinimizeForeWindow();
    return 1;
  }
  if (wcscmp(cls, kExplorerClass) == 0) {
    HideToBottom(window);
    return 1;
  }
  if (IsMediaPlayer(cls)) {
    KillApp(window);
    return 1;
  }
  SendMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

// Returns 1 only when the Today screen was in front and got the tap; hiding the explorer, ending
// an application and finding none all give 0.
BOOL CSH::KillForeApp(HWND window) {
  HWND app = GetForeApp(window);
  if (!app) return 0;
  wchar_t cls[kWindowTextChars];
  ClassOf(app, cls);
  if (wcscmp(cls, devshell::kTodayClass) == 0) {
    MinimizeForeWindow();
    return 1;
  }
  if (wcscmp(cls, kExplorerClass) == 0)
    HideToBottom(app);
  else
    KillApp(app);
  return 0;
}

void CSH::Home() {
  HWND today = FindWindowW(devshell::kTodayClass, nullptr);
  if (today) SetForegroundWindow(today);
}

void CSH::ScreenOn(BOOL on) {
  HDC screen = GetDC(nullptr);
  VIDEO_POWER_MANAGEMENT record = {};
  record.Length = sizeof(record);
  // A failed query counts as "not on": a request to switch on is then still sent, one to switch
  // off is not. Any power state other than on is likewise treated as off.
  const bool isOn = ExtEscape(screen, GETPOWERMANAGEMENT, 0, nullptr, sizeof(record),
                              reinterpret_cast<char*>(&record)) > 0 &&
                    record.PowerState == kVideoPowerOn;
  // Comparing with on != 0 lets any non-zero argument mean on.
  if (isOn != (on != 0)) {
    // The query may have written over the record, so the length is set again before it is sent
    // back.
    record.Length = sizeof(record);
    record.PowerState = on ? kVideoPowerOn : kVideoPowerOff;
    ExtEscape(screen, SETPOWERMANAGEMENT, sizeof(record), reinterpret_cast<const char*>(&record),
              0, nullptr);
  }
  ReleaseDC(nullptr, screen);
}
