// GOption.exe: the settings of the lock screen. It switches the lock screen
// on and off, sets whether the password is asked at every turn-on, the
// pictures folder, the slide-show interval and the picture layout, shows
// whether a system password exists and opens the system's password panel.
//
// Classes in this file:
//   CSettingsPage   the page (dialog 105): loads, follows the system panel, saves
//   CGOptionWnd     the main window "GARDO_OPTION" that holds the page
//   CGOptionApp     the application object
// Names: the window class and title, the page's texts and choices, the messages
#pragma once
#include <windows.h>

#include "dialog.h"
#include "password_settings.h"
#include "win_app.h"
#include "wnd.h"

namespace goption {

constexpr wchar_t kOptionClass[] = L"GARDO_OPTION";
constexpr wchar_t kOptionTitle[] = L"Settings";

// The page's one-second timer that follows changes made in the system panel.
constexpr UINT kFollowTimer = 100;
constexpr UINT kFollowIntervalMs = 1000;
// The least time the redirection stays lifted while the system panel starts.
constexpr DWORD kPanelLiftMs = 2000;

// The password state texts (static 1040, button 1035), without and with a password.
constexpr wchar_t kNoPasswordText[] = L"Currently, password is not configured.";
constexpr wchar_t kConfigureButton[] = L"Configure Password";
constexpr wchar_t kPasswordText[] = L"Change/Configure current password.";
constexpr wchar_t kChangeButton[] = L"Change Password";

// Rotate Time choices and the seconds each stores.
struct RotateChoice {
  const wchar_t* text;
  DWORD seconds;
};
constexpr RotateChoice kRotateChoices[] = {
    {L"10 sec", 10}, {L"20 sec", 20}, {L"30 sec", 30},  {L"1 min", 60},
    {L"2 min", 120}, {L"3 min", 180}, {L"10 min", 600}, {L"30 min", 1800},
};
// Display choices; the index is the stored display type.
constexpr const wchar_t* kDisplayChoices[] = {L"Tile", L"Stretch", L"Center"};

// The page's section headers (pixels) and their look.
constexpr wchar_t kHeaderFont[] = L"Tahoma";
constexpr int kHeaderHeight = 13;
constexpr COLORREF kHeaderColour = RGB(0, 64, 128);
struct PageHeader {
  const wchar_t* text;
  int textY;
  int ruleY;
};
constexpr PageHeader kPageHeaders[] = {{L"Password", 4, 22}, {L"Pictures", 135, 153}};
constexpr int kHeaderX = 7;
constexpr int kHeaderRuleWidth = 240;

// Messages the owner sees: their caption, a pictures folder that is missing
// or not a folder (at start, with the folder used instead; at close).
constexpr wchar_t kMessageCaption[] = L"KOVI Password";
constexpr wchar_t kStoredFolderMissingText[] =
    L"The pictures folder \"%ls\" is missing or is not a folder. The lock screen shows the "
    L"pictures of \"%ls\" until you choose another; the setting is kept.";
constexpr wchar_t kChosenFolderMissingText[] =
    L"The pictures folder \"%ls\" is missing or is not a folder. The pictures folder was not changed.";

// Posted to the page once the window shows, for what must be said at start.
constexpr UINT kStartNoticeMessage = WM_APP + 1;

class CSettingsPage : public CDialog {
 public:
  ~CSettingsPage() override;
  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  // Paints the headers; says at start what the stored settings lack.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT id) override;
  // Writes the settings that changed, in the order the store wants them.
  void Save();

 private:
  void ShowPasswordState(int type);
  void ChooseFolder();
  void OpenPasswordPanel();
  void Paint();

  bool redirectedAtStart_ = false;
  DWORD period_ = 0;
  bool askAtStart_ = false;
  int passwordType_ = 0;
  DWORD slideTime_ = gardo::kDefaultSlideTime;
  DWORD displayType_ = gardo::kDefaultDisplayType;
  wchar_t folder_[gardo::kSettingChars] = L"";
  // The stored folder was missing or not a folder: kept unless one is chosen.
  bool storedFolderMissing_ = false;
  wchar_t storedFolder_[gardo::kSettingChars] = L"";
  bool folderChosen_ = false;
};

class CGOptionWnd : public CWnd {
 public:
  // Opens the page filling the window.
  void OpenPage();
  LRESULT OnCommand(UINT id, UINT code) override;
  // WM_CLOSE saves before the window goes.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  CSettingsPage page_;
  bool saved_ = false;
};

class CGOptionApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

}  // namespace goption
