// Remote's place in the notification area: the icon that shows the state of
// the connection and the menu a tap on it opens.
//
// Classes in this file:
//   CTrayIcon   the icon, added once, changed when the state changes
// Functions:
//   CreateTrayMenu   the menu for the current state
#pragma once
#include <windows.h>

namespace remote {

class CTrayIcon {
 public:
  CTrayIcon() = default;
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Loads both icons and adds the not-connected one for window; 1 on success.
  int Add(HINSTANCE instance, HWND window);
  // Shows the icon of this state; the platform is asked only on a change.
  void Show(bool connected);
  void Remove();

 private:
  HWND window_ = nullptr;
  HICON connectedIcon_ = nullptr;
  HICON disconnectedIcon_ = nullptr;
  bool added_ = false;
  bool connected_ = false;
};

// "Connect" or "Disconnect", "Settings...", a separator, "Exit"; the caller
// destroys the menu.
HMENU CreateTrayMenu(bool connected);

}  // namespace remote
