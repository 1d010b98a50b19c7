// What Remote, the display server, shows other programs: its window class,
// the messages it takes, its settings key and the texts of its tray menu.
// ViewOption and the tests use these names.
//
// Names in this file:
//   kRemoteClass, kRemoteTitle, the messages 1025 and 1026, the tray icon
//   kRemoteSettingsKey and its values with their defaults
//   the tray menu commands and texts
#pragma once
#include <windows.h>

namespace remote {

constexpr wchar_t kRemoteClass[] = L"REMOTE_CLASS";
constexpr wchar_t kRemoteTitle[] = L"Remote";
constexpr wchar_t kRemoteProgram[] = L"Remote.exe";
constexpr wchar_t kOptionsProgram[] = L"ViewOption.exe";

// A second start of Remote sends this: disconnect if connected, then connect.
constexpr UINT kReconnectMessage = WM_USER + 1;
// Disconnect if connected.
constexpr UINT kDisconnectMessage = WM_USER + 2;

constexpr UINT kTrayIconId = 13;
constexpr UINT kTrayCallbackMessage = WM_USER + 200;
constexpr UINT_PTR kTrayTimerId = 1000;
constexpr UINT kTrayTimerPeriod = 2000;
constexpr wchar_t kTipConnected[] = L"Connected";
constexpr wchar_t kTipDisconnected[] = L"Disconnected";

// Settings, below HKEY_LOCAL_MACHINE; ViewOption writes them.
constexpr wchar_t kRemoteSettingsKey[] = L"ControlPanel\\KOVI Remote";
constexpr wchar_t kHostValue[] = L"Host";                // string
constexpr wchar_t kRefreshTimeValue[] = L"RefreshTime";  // DWORD, ms
constexpr wchar_t kAutoConnectValue[] = L"AutoConnect";  // DWORD, nonzero = on
constexpr wchar_t kDrawCursorValue[] = L"DrawCursor";    // DWORD, nonzero = on
constexpr wchar_t kDesktopHost[] = L"Desktop";           // stands for kDefaultHost
constexpr DWORD kDefaultRefreshTime = 100;
constexpr DWORD kMinRefreshTime = 50;

// The tray menu.
constexpr UINT kExitCommand = 1001;
constexpr UINT kConnectCommand = 1002;
constexpr UINT kSettingsCommand = 1003;
constexpr wchar_t kConnectText[] = L"Connect";
constexpr wchar_t kDisconnectText[] = L"Disconnect";
constexpr wchar_t kSettingsText[] = L"Settings...";
constexpr wchar_t kExitText[] = L"Exit";
// Where the menu opens, from the bottom right corner of the screen.
constexpr int kMenuOffsetX = 100;
constexpr int kMenuOffsetY = 92;

}  // namespace remote
