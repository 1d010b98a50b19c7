// Restart.exe, the turn-off screen: a 240 x 170 panel near the top of the
// screen with six touch areas (lock, turn off, restart, close, stay in the
// tray, the password settings). Resident, it waits hidden behind its
// notification-area icon and starts with the device through a shortcut in
// the Startup folder.
//
// Classes in this file:
//   CTurnOffScreen   the panel window, its areas and resident mode
// Names: the window class, place and size, the areas, the icon and its
// message, the startup shortcut, the messages the owner sees
#pragma once
#include <windows.h>

#include "aygshell.h"
#include "image.h"
#include "tray_icon.h"

namespace restart {

constexpr wchar_t kRestartClass[] = L"GRESTART_CLASS";
constexpr wchar_t kRestartProgram[] = L"Restart.exe";
constexpr int kPanelX = 0, kPanelY = 80, kPanelWidth = 240, kPanelHeight = 170;

// The touch areas, in window coordinates; the first one containing a point is hit.
enum Area { kLockArea = 0, kTurnOffArea, kRestartArea, kCloseArea, kResidentArea, kSettingsArea, kAreaCount };
constexpr RECT kAreas[kAreaCount] = {
    {30, 50, 80, 130},   {100, 50, 150, 130}, {170, 50, 220, 130},
    {170, 137, 240, 169}, {34, 137, 166, 169}, {0, 137, 34, 169},
};
// Where resident mode draws its check mark.
constexpr int kCheckX = 42, kCheckY = 139;

// The notification-area icon: its identifier and the message its taps send.
constexpr UINT kTrayIconId = 13;
constexpr UINT kTrayMessage = 1004;

// The startup shortcut's name in the Startup folder.
constexpr wchar_t kStartupShortcut[] = L"Restart.lnk";

// The least time the redirection stays lifted while the system panel starts.
constexpr DWORD kPanelLiftMs = 200;

// What the owner is told when resident mode cannot be changed.
constexpr wchar_t kMessageCaption[] = L"KOVI Password";
constexpr wchar_t kShortcutNotMadeText[] =
    L"Restart cannot stay in the tray: the shortcut \"%ls\" could not be made. Nothing was changed.";
constexpr wchar_t kShortcutNotRemovedText[] =
    L"The shortcut \"%ls\" could not be removed, so Restart would still start with the device. "
    L"Nothing was changed.";

class CTurnOffScreen {
 public:
  CTurnOffScreen() : tray_(kTrayIconId, kTrayMessage) {}
  CTurnOffScreen(const CTurnOffScreen&) = delete;
  CTurnOffScreen& operator=(const CTurnOffScreen&) = delete;

  // The whole program: hands over to a running copy, or makes the window,
  // enters resident mode when the startup shortcut is there and runs the loop.
  int Run(HINSTANCE instance, int show);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void PenDown(POINT point);
  void PenUp(POINT point);
  void Act(int area);
  void Lock();
  void ToggleResident();
  // Hidden when resident, else closed.
  void Finish();
  void EnterResident();

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  SHACTIVATEINFO activation_ = {};
  CImage face_;
  HICON check_ = nullptr;
  bool resident_ = false;
  int penArea_ = -1;
  kit::CTrayIcon tray_;
};

// The area under a point in window coordinates, -1 for none.
int AreaAt(POINT point);

}  // namespace restart
