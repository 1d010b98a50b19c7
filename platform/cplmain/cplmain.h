// The system password panel "cplmain.cpl": the system's own password prompt
// (PromptForPasswd, handed to the module that "Redirect" names when there is
// one) and the panel on which the owner sets or changes the password.
//
// Names in this file:
//   PromptForPasswdFn, PromptForPasswd, CPlApplet
//   cplmain::kModuleName and the export names, the password key and "Redirect"
//   the applet numbers, the window titles and texts, the control numbers
// The device log lines of the emulated panel are in cplmain_private.h.
#pragma once
#include <windows.h>

#include "resource.h"

// The prompt's type, as callers look it up by name.
typedef wchar_t*(WINAPI* PromptForPasswdFn)(HWND parent, BOOL topmost);

extern "C" {

// Blocks until the system password is entered and returns a copy of it from
// LocalAlloc (the caller frees it); an empty copy at once when no password
// is set. While "Redirect" names a module with this export, that module's
// prompt answers instead. Null when no prompt could be shown.
wchar_t* WINAPI PromptForPasswd(HWND parent, BOOL topmost);

// The control panel's protocol; applet kPasswordApplet is the password panel.
LONG WINAPI CPlApplet(HWND window, UINT message, LPARAM param1, LPARAM param2);

}  // extern "C"

namespace cplmain {

constexpr wchar_t kModuleName[] = L"cplmain.cpl";
constexpr char kPromptForPasswdExport[] = "PromptForPasswd";
constexpr char kCPlAppletExport[] = "CPlApplet";

// HKEY_LOCAL_MACHINE: the system's password key and its redirection, the
// path of a module whose PromptForPasswd takes the place of the system's.
constexpr wchar_t kPasswordKey[] = L"ControlPanel\\Password";
constexpr wchar_t kRedirectValue[] = L"Redirect";
constexpr DWORD kRedirectChars = 128;

// Control panel messages and the applets of this module ("cplmain.cpl 1,0"
// opens applet 1).
constexpr UINT kCplInit = 1;
constexpr UINT kCplGetCount = 2;
constexpr UINT kCplDblClk = 5;
constexpr UINT kCplExit = 4;
constexpr UINT kCplStop = 7;
constexpr UINT kCplNewInquire = 8;
constexpr LPARAM kPasswordApplet = 1;

// Window titles and the texts the owner sees.
constexpr wchar_t kPromptTitle[] = L"Enter Password";
constexpr wchar_t kPanelTitle[] = L"Password";
// The password panel's entry in the control panel's list.
constexpr wchar_t kPanelName[] = L"Password";
constexpr wchar_t kPanelInfo[] = L"Sets or changes the device's password.";
constexpr wchar_t kWrongPasswordText[] = L"Incorrect password. Try again.";
constexpr wchar_t kMismatchText[] = L"The passwords do not match.";
constexpr wchar_t kNotSetText[] = L"The password could not be set.";

// Longest password the prompt and the panel take, in characters.
constexpr int kPasswordChars = 255;

}  // namespace cplmain
