// ViewOption.exe: the settings page of the display server Remote.
//
// Classes in this file:
//   CRemotePage       the page (dialog 103): shows, saves, the startup shortcut
//   CViewOptionWnd    the main window "ICONOPTION" that holds the page
//   CViewOptionApp    the application object
#pragma once
#include <windows.h>

#include "dialog.h"
#include "win_app.h"
#include "wnd.h"

namespace viewoption {

constexpr wchar_t kOptionClass[] = L"ICONOPTION";
constexpr wchar_t kOptionTitle[] = L"Settings";
constexpr wchar_t kStartupShortcut[] = L"Remote.lnk";
constexpr wchar_t kProductName[] = L"KOVI Remote";
// Characters of the host text the page keeps.
constexpr int kHostChars = 256;

class CRemotePage : public CDialog {
 public:
  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  // Paints the header (a page gets WM_PAINT here only).
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Writes the settings from the controls; the key is made when missing.
  void Save();

 private:
  void ToggleStartup(bool on);
};

class CViewOptionWnd : public CWnd {
 public:
  // Opens the page filling the window.
  void OpenPage();
  LRESULT OnCommand(UINT id, UINT code) override;
  void OnDestroy() override;

 private:
  CRemotePage page_;
};

class CViewOptionApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

}  // namespace viewoption
