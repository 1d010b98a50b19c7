// Remote's place in the notification area: the icon that shows the state of
// the connection and the menu a tap on it opens.
//
// Classes in this file:
//   CConnectionIcon   the tray icon, changed when the state of the connection changes
// Functions:
//   CreateTrayMenu    the menu for the current state
#pragma once
#include <windows.h>

#include "tray_icon.h"

namespace remote {

class CConnectionIcon {
 public:
  CConnectionIcon();
  ~CConnectionIcon();
  CConnectionIcon(const CConnectionIcon&) = delete;
  CConnectionIcon& operator=(const CConnectionIcon&) = delete;

  // Loads both icons and adds the not-connected one for window; 1 on success.
  int Add(HINSTANCE instance, HWND window);
  // Shows the icon of this state with its tip; the platform is asked only on a change.
  void Show(bool connected);
  void Remove() { icon_.Remove(); }

 private:
  kit::CTrayIcon icon_;
  HICON connectedIcon_ = nullptr;
  HICON disconnectedIcon_ = nullptr;
  bool connected_ = false;
};

// "Connect" or "Disconnect", "Settings...", a separator, "Exit"; the caller
// destroys the menu.
HMENU CreateTrayMenu(bool connected);

}  // namespace remote
