// gardo.cpl, the lock screen: what other components and tests speak to it
// with. The system password panel calls PromptForPasswd while "Redirect"
// names this module; the control panel calls CPlApplet.
//
// Names in this file:
//   PromptForPasswd, CPlApplet (the exports)
//   gardo::kCheckRequest, the window classes and identifiers, the timers
//   the texts the user sees, the default pictures, the applet's guard
#pragma once
#include <windows.h>

#include "resource.h"

extern "C" {

// Shows the lock screen until the system password is entered and returns a
// copy of it from LocalAlloc (the caller frees it); an empty copy at once when
// no password is set; null when the lock screen cannot be shown (the device
// then stays locked).
wchar_t* WINAPI PromptForPasswd(HWND parent, BOOL topmost);
// The control panel's protocol; the module lists no applet of its own.
LONG WINAPI CPlApplet(HWND window, UINT message, LPARAM param1, LPARAM param2);

}  // extern "C"

namespace gardo {

// The keypad panel asks the prompt window to check the entered text (both
// parameters 0); the answer is 1 for the right password, 0 for a wrong one.
constexpr UINT kCheckRequest = 78;

// The keypad panel: its window class and child identifier, the password
// field's identifier.
constexpr wchar_t kPanelClass[] = L"PASSWND";
constexpr UINT kPanelId = 1904;
constexpr UINT kPasswordFieldId = 1001;
// Keypad panel modes.
constexpr int kPinMode = 1;
constexpr int kTextMode = 2;

// Timers of the prompt window: clock, battery, slide show; and of the panel.
constexpr UINT kClockTimer = 101;
constexpr UINT kBatteryTimer = 102;
constexpr UINT kSlideTimer = 103;
constexpr UINT kClockIntervalMs = 1000;
constexpr UINT kBatteryIntervalMs = 5000;
constexpr UINT kPanelTimer = 100;
constexpr UINT kPanelTimeoutMs = 15000;

// Texts the user sees.
constexpr wchar_t kWrongPasswordText[] = L"The password you typed is incorrect. Please retype your password.";
constexpr wchar_t kWrongPasswordCaption[] = L"Password Incorrect";
constexpr wchar_t kTurnOffText[] = L"Turn Off";
constexpr wchar_t kChargingText[] = L"Charging";
constexpr wchar_t kEnterPasswordLabel[] = L"Enter your password ...";
constexpr wchar_t kEnterText[] = L"Enter";
constexpr wchar_t kClearText[] = L"Clear";
constexpr wchar_t kFontFace[] = L"Tahoma";

// The platform's pictures shown when the slide show has none.
constexpr wchar_t kDefaultPicture[] = L"\\Windows\\tdywater.gif";
constexpr wchar_t kFallbackPicture[] = L"\\Windows\\stwater.gif";

// The applet: its single-instance guard (a named mutex, and the class of a
// window that shows it is open) and the settings program it starts.
constexpr wchar_t kAppletGuard[] = L"CPL_Password";
constexpr wchar_t kDialogClass[] = L"Dialog";
constexpr wchar_t kSettingsShortcut[] = L"\\Windows\\GOption.lnk";
constexpr int kGuardTries = 3;
constexpr DWORD kGuardRetryMs = 2000;

}  // namespace gardo
