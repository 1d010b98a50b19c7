// Toneward, the ring tone service: what other programs and the shell use to
// speak to its hidden window.
//
// Names in this file:
//   kTonewardClass, kRadioClientName, the window's messages and commands, the tray icon, menu texts
#pragma once
#include <windows.h>

namespace toneward {

constexpr wchar_t kTonewardClass[] = L"TONEWARD";
// The name Toneward registers with the radio driver under.
constexpr wchar_t kRadioClientName[] = L"BshOrprWpmjXryxij_ANGP992";
constexpr wchar_t kToneDeskProgram[] = L"ToneDesk.exe";

// A second Toneward asks the running one to reload "Ring.Set" and watch anew.
constexpr UINT kReloadMessage = 1802;
// The tray icon's callback message; lParam is the mouse message.
constexpr UINT kTaskbarNotify = 40005;
constexpr UINT kTrayIconId = 13;

constexpr UINT_PTR kMinuteTimer = 1001;
constexpr UINT kMinuteMs = 60000;
// The converter runs when the minute counter taken at a tick is above this,
// that is on every 32nd tick.
constexpr int kConverterTicks = 30;

// Commands of the tray menu.
constexpr UINT kCmdReloadContacts = 40004;
constexpr UINT kCmdExit = 40006;
constexpr UINT kCmdStopStart = 40007;
constexpr UINT kCmdSettings = 40008;

constexpr wchar_t kTextStop[] = L"Stop";
constexpr wchar_t kTextStart[] = L"Start";
constexpr wchar_t kTextReloadContacts[] = L"Reload Contacts";
constexpr wchar_t kTextSettings[] = L"Settings...";
constexpr wchar_t kTextExit[] = L"Exit";

// Where the tray menu opens, in screen pixels.
constexpr int kMenuX = 220;
constexpr int kMenuY = 200;

}  // namespace toneward
