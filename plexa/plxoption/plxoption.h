// PlxOption.exe: the settings program of the Today pages. Its window holds the
// page editor and the advanced page; closing it saves both, restores the
// chosen page on the Today screen and puts the chosen kind of page buttons
// (the Today item or the switcher on the Today menu bar) in place.
//
// Classes in this file:
//   CAdvancedPage   dialog 111: how the page buttons are offered, the battery, test mode
//   CPlexaWnd       the main window "PLEXA_CLASS" with the command bar and both pages
//   CPlexaApp       the application object: hand-over to a running copy, the start page
// Also: the names other programs reach PlxOption and the switcher by.
#pragma once
#include <windows.h>

#include "dialog.h"
#include "page_editor.h"
#include "win_app.h"
#include "wnd.h"

namespace plxoption {

constexpr wchar_t kPlexaClass[] = L"PLEXA_CLASS";
constexpr wchar_t kPlexaTitle[] = L"Settings";
// Sent by another program: wParam 0 to 3 makes the page editor show that page.
constexpr UINT kEditPageMessage = 2308;
// WM_COMMAND wParam a new PlxOption sends the running one: save and close.
constexpr WPARAM kHandOverCommand = 2;
// How long a new copy waits for the running one to save, restore and close
// (a theme run alone may take 30 s).
constexpr UINT kHandOverWaitMs = 40000;
// How long the program waits, when it ends, for the reload message to reach every window.
constexpr DWORD kReloadDeliveryWaitMs = 15000;

// The switcher on the Today menu bar, its program beside this one and its start-up shortcut.
constexpr wchar_t kSwitcherClass[] = L"PLXWIN";
constexpr wchar_t kSwitcherProgram[] = L"PlxWin.exe";
constexpr wchar_t kSwitcherShortcut[] = L"PlxWin.lnk";

// The advanced page's battery polling choices, in seconds.
constexpr int kBatteryTimeChoices = 6;
constexpr wchar_t kAdvancedTitle[] = L"Plexa Options";

class CAdvancedPage : public CDialog {
 public:
  // The main window's settings, which the page changes as the user chooses.
  CAdvancedPage(DWORD* pluginMode, DWORD* testMode) : pluginMode_(pluginMode), testMode_(testMode) {}
  ~CAdvancedPage() override;

  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Writes the page's settings into the settings key, which must exist.
  void Save();

 private:
  void EnableBattery(bool on);
  // The header, drawn once into a picture of its own.
  void MakeHeader();

  DWORD* pluginMode_;
  DWORD* testMode_;
  HDC header_ = nullptr;
  HBITMAP headerBitmap_ = nullptr;
  HGDIOBJ headerOld_ = nullptr;
};

class CPlexaWnd : public CWnd {
 public:
  explicit CPlexaWnd(int page);

  // Reads the program-wide settings and takes the Today items into the dump.
  void OnCreate() override;
  void OnDestroy() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Opens both pages over the window, the page editor in front.
  void OpenPages();
  // The command bar with the menu, the five buttons and their tooltips.
  void CreateBar();

 private:
  void ShowEditor(int page);
  void ShowAdvanced();
  // Saves everything, restores the page and puts the page buttons in place.
  void SaveAndApply();
  void PlaceTodayItem();
  void PlaceSwitcher();

  DWORD pluginMode_ = 0;
  DWORD testMode_ = 0;
  CPageEditor editor_;
  CAdvancedPage advanced_;
  HWND bar_ = nullptr;
  bool closing_ = false;
};

class CPlexaApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  // Lets the Today screen's reload message reach every window before the program ends.
  int ExitInstance() override;
};

// The page a command line asks for: its first character as a digit 0 to 3;
// otherwise "Current" of the settings key (0 when missing or out of range).
int StartPage(const wchar_t* commandLine);

}  // namespace plxoption
