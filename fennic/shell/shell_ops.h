// Operations on the shell and on other programs: start programs and
// documents, beam a file, the task bar's parts, the device's OEM and owner
// information, the display, power off and restart, the system password
// prompt, and closing, minimising or ending other applications.
//
// CSH::PowerOff, CSH::Reset and CSH::HardReset are also compiled straight
// into Restart (unit fennic_power), which does not load Fennic.
//
// Classes in this file:
//   CSH   static shell operations (no data)
//
// Also: the names, texts and numbers these operations use (namespace fennic_shell).
#pragma once
#include <windows.h>

#include "fennic_api.h"

// The common dialogs' GetFileTitle macro would rename the members of that name.
#undef GetFileTitle

namespace fennic_shell {

// Programs and libraries of the platform that the operations use.
constexpr wchar_t kBeamProgram[] = L"\\Windows\\irsquirt.exe";
constexpr wchar_t kCoreLibrary[] = L"coredll.dll";
// Exports of the core library taken by ordinal: KernelIoControl, and the call
// that makes the next restart a clean one.
constexpr WORD kKernelIoControlOrdinal = 557;
constexpr WORD kCleanRebootOrdinal = 615;

// Window classes of system programs that get special handling (the shell's
// own, the Today screen and "Desktop", are the device shell's).
constexpr wchar_t kExplorerClass[] = L"Explore";
constexpr wchar_t kDialogClass[] = L"Dialog";
constexpr wchar_t kMediaPlayerPrefix[] = L"WMP";  // class names beginning with it

// The most application windows CloseAllApps collects.
constexpr int kMaxClosedApps = 50;
// Characters read of a window's class name and title.
constexpr int kWindowTextChars = 128;
// Full access to a process.
constexpr DWORD kProcessFullAccess = 0x1F0FFF;
constexpr UINT kKillExitCode = 0xFFFFFFFF;

// Shown when the process list cannot be read.
constexpr wchar_t kKillAppError[] =
    L"There's an error to close Control Panel. After restarting your Tarvo, try again.";

// The owner record of the device.
constexpr wchar_t kOwnerKey[] = L"ControlPanel\\Owner";
constexpr wchar_t kOwnerValue[] = L"Owner";
constexpr wchar_t kPowerPasswordValue[] = L"PowrPass";
constexpr DWORD kOwnerNameBytes = 64;
constexpr DWORD kPasswordTypeBytes = 128;
// Characters of the OEM text read by GetOEMInfo (first, second, third).
constexpr int kOemInfoChars = 32;

// The control panel host and the panels that run beside it on some models.
constexpr wchar_t kControlPanelProgram[] = L"ctlpnl.exe";
constexpr wchar_t kBacklightPanel[] = L"backlight.exe";
constexpr wchar_t kClockPanel[] = L"clock.exe";
constexpr wchar_t kPowerPanel[] = L"powerg.exe";

// The synthetic stylus tap on the shell's close button, top right, in the
// absolute coordinates of mouse_event (0 to 65535).
constexpr DWORD kCloseButtonX = 62804;
constexpr DWORD kCloseButtonY = 2047;

}  // namespace fennic_shell

// Device models GetDeviceModel tells apart by the OEM text.
enum CSHDeviceModel {
  kModelOther = 0,
  kModelH3800 = 1,
  kModelH3900 = 2,
  kModelJornada = 3,
};

class FENNIC_API CSH {
 public:
  CSH() = delete;

  // Starts a program or opens a document, owned by the shell's "Desktop"
  // window; never waits. Always 1.
  static BOOL Execute(const wchar_t* file, const wchar_t* parameters);
  // Sends a file by infrared; 0 for no path or a file that does not exist.
  static BOOL Beam(const wchar_t* path);

  static void ShowOkButton(HWND window, BOOL show);
  static void SetTaskBarText(HWND window, const wchar_t* text);
  static void ShowTaskBar(HWND window, BOOL show);
  static void ShowSipButton(HWND window, BOOL show);
  static void ShowStartIcon(HWND window, BOOL show);

  // The name after the last backslash, cut at its last dot, into result
  // (MAX_PATH characters). Always 1.
  static BOOL GetFileTitle(const wchar_t* path, wchar_t* result);

  // The OEM text into buffer (*size in bytes).
  static BOOL GetOEMInfo(wchar_t* buffer, DWORD* size);
  // The first three words of the OEM text (each result at least 32
  // characters); a missing word leaves its result untouched.
  static BOOL GetOEMInfo(wchar_t* first, wchar_t* second, wchar_t* third);
  // One of CSHDeviceModel.
  static int GetDeviceModel();

  // The owner's name (buffer of at least 32 characters); empty without one. Always 1.
  static BOOL GetOwnerName(wchar_t* buffer);
  // The first four bytes of the owner's power-on password setting; 0 without one.
  static int GetPasswordType();

  // Presses the power key: the device suspends.
  static void PowerOff();
  // A warm restart.
  static void Reset();
  // A clean restart (hard reset).
  static void HardReset();

  // Shows the system password prompt. Always 1.
  static BOOL LogOff(HWND window);

  // Ends a process and waits until it has ended; 0 when it could not be ended.
  static BOOL KillProcess(DWORD processId);
  // Ends the first process whose executable name, lower-cased, is name; 1
  // when the process list could be walked, whether or not one matched.
  static BOOL KillApp(const wchar_t* name);
  // Ends the process of a window. Always 1.
  static BOOL KillApp(HWND window);
  // Ends the control panel and, on the models that have them, its companions. Always 1.
  static BOOL KillAllCpl();

  // Closes every application window but the caller's, then shows the Today screen.
  static void CloseAllApps(HWND window);
  static void CloseAll(HWND window) { CloseAllApps(window); }
  // The topmost application window with a class name and a title, or null.
  static HWND GetForeApp(HWND window);
  static BOOL CloseForeWindow(HWND window);
  // Taps the shell's close (smart minimise) button. Always 1.
  static BOOL MinimizeForeWindow();
  // Closes one window as its kind wants; 1 for the shell's own windows and
  // the media player, 0 for the others.
  static BOOL CloseWindow(HWND window);
  static BOOL KillForeApp(HWND window);
  // Brings the Today screen to the front.
  static void Home();
  // Switches the display on (1) or off (0) unless it is so already.
  static void ScreenOn(BOOL on);
};
