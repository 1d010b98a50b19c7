// The Start menu: a tap on the task bar's Start icon opens a list of the
// programs whose shortcuts lie in "\Windows\Start Menu\" and its "Programs"
// folder, by name, and "Settings", the control panel. A tap on a row starts it
// through the shell's execute operation; a tap anywhere else closes the menu.
//
// Names in this file:
//   kStartMenuClass, the menu's layout, kSettingsTitle, kControlPanelProgram
//   kLogStartMenuStart
//   CStartMenu
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "shell_windows.h"

namespace devshell {

constexpr wchar_t kStartMenuClass[] = L"TarvoStartMenu";
// The menu opens below the Start icon: rows of kStartMenuRowHeight pixels.
constexpr int kStartMenuWidth = 150;
constexpr int kStartMenuRowHeight = 22;
// The last row, and what it starts.
constexpr wchar_t kSettingsTitle[] = L"Settings";
constexpr wchar_t kControlPanelProgram[] = L"\\Windows\\ctlpnl.exe";
// Device log line, followed by the device path of what the menu started.
constexpr wchar_t kLogStartMenuStart[] = L"start menu: starts ";

class CStartMenu : public CShellWindow {
 public:
  int Create();
  // Lists the programs again and shows the menu in front, or closes it when open.
  void Toggle();
  void Close();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void Paint(HDC dc) override;

 private:
  struct Item {
    std::wstring title;
    std::wstring target;
  };
  // The shortcuts of the Start Menu folders by name, then Settings.
  void ListItems();
  // Starts the item of a row through the shell.
  void Start(size_t row) const;

  std::vector<Item> items_;
};

}  // namespace devshell
