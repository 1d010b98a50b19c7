/*
 * Shows Remote's settings from the registry on a dialog page inside a main window and writes them
 * back on OK. InitInstance creates the window and has it open the page, which fills its controls
 * in OnInitDialog and posts its OK and Cancel up to the window. On OK the window has the page
 * save, notifies a running Remote and destroys itself; on Cancel it only destroys itself. The
 * startup shortcut stands apart: the page makes or deletes it at the click, so Cancel does not
 * undo it.
 */
#include "viewoption.h"

#include <shlobj.h>

#include "aygshell.h"
#include "coredll.h"
#include "dc.h"
#include "program_folder.h"
#include "registry.h"
#include "remote.h"
#include "remote_wire.h"
#include "resource.h"
#include "startup_shortcut.h"

namespace viewoption {
namespace {

// Refresh time as the settings keep it: 16 bits, at least the minimum.
DWORD KeptRefreshTime(DWORD value) {
  // The cut comes before the minimum, so 65536 + 20 becomes 20 and then the minimum, not a large
  // time.
  const DWORD low = value & 0xFFFF;
  return low < remote::kMinRefreshTime ? remote::kMinRefreshTime : low;
}

}  // namespace

// --- the page ------------------------------------------------------------------

BOOL CRemotePage::OnInitDialog() {
  CDialog::OnInitDialog();
  CRegistry key;
  const BOOL open = key.Open(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, 1, 0, 0, 0);
  wchar_t host[kRegistryBufferChars] = {};
  DWORD length = kRegistryBufferChars;
  if (!open || !key.ReadString(remote::kHostValue, host, &length)) lstrcpyW(host, remote::kDefaultHost);
  // The stored default host is shown under its desktop name; Save turns it back, so the two
  // comparisons have to stay a pair.
  if (lstrcmpiW(host, remote::kDefaultHost) == 0) lstrcpyW(host, remote::kDesktopHost);
  // EM_LIMITTEXT below limits typing but not text set by the program, so a longer stored host is
  // cut here.
  host[kHostChars] = 0;
  DWORD refresh = remote::kDefaultRefreshTime;
  if (!open || !key.ReadDWORD(remote::kRefreshTimeValue, &refresh)) refresh = remote::kDefaultRefreshTime;
  SetDlgItemInt(IDC_REFRESH_TIME, KeptRefreshTime(refresh), FALSE);
  wchar_t shortcut[MAX_PATH];
  const bool startup = kit::StartupShortcutPath(kStartupShortcut, shortcut, MAX_PATH) &&
                       GetFileAttributesW(shortcut) != INVALID_FILE_ATTRIBUTES;
  CheckDlgButton(*this, IDC_AUTO_START, startup ? BST_CHECKED : BST_UNCHECKED);
  DWORD flag = 0;
  CheckDlgButton(*this, IDC_AUTO_CONNECT,
                 open && key.ReadDWORD(remote::kAutoConnectValue, &flag) && flag ? BST_CHECKED : BST_UNCHECKED);
  flag = 0;
  CheckDlgButton(*this, IDC_DRAW_CURSOR,
                 open && key.ReadDWORD(remote::kDrawCursorValue, &flag) && flag ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(IDC_HOST, EM_LIMITTEXT, kHostChars, 0);
  SetDlgItemTextW(IDC_HOST, host);
  return 1;
}

LRESULT CRemotePage::OnCommand(UINT id, UINT code) {
  if (id == IDOK || id == IDCANCEL) {
    // The page's OK and Cancel are the main window's.
    ::PostMessageW(GetParent(), WM_COMMAND, id, 0);
    return 1;
  }
  if (id == IDC_AUTO_START && code == BN_CLICKED) {
    ToggleStartup(IsDlgButtonChecked(*this, IDC_AUTO_START) == BST_CHECKED);
    return 1;
  }
  return CDialog::OnCommand(id, code);
}

LRESULT CRemotePage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return CDialog::OnMessage(message, wParam, lParam);
  IcePaintPageHeader(*this, kProductName);
  return 0;
}

// Acts at once, whatever happens to the page later.
void CRemotePage::ToggleStartup(bool on) {
  wchar_t shortcut[MAX_PATH];
  if (!kit::StartupShortcutPath(kStartupShortcut, shortcut, MAX_PATH)) return;
  if (!on) {
    // DeleteFileW fails on a read-only file, so the attributes are cleared first.
    SetFileAttributesW(shortcut, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(shortcut);
    return;
  }
  // Two characters shorter than target, which leaves room for the quotes: at most 257 characters
  // of path, 2 quotes and the null make 260.
  wchar_t program[MAX_PATH - 2];
  if (!kit::FileBesideProgram(remote::kRemoteProgram, program, MAX_PATH - 2)) return;
  wchar_t target[MAX_PATH];
  wsprintfW(target, L"\"%s\"", program);
  SHCreateShortcut(shortcut, target);
}

void CRemotePage::Save() {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, 0, 1, 0, 0)) return;
  BOOL number = FALSE;
  const UINT typed = GetDlgItemInt(IDC_REFRESH_TIME, &number, FALSE);
  // Empty or non-numeric text leaves number FALSE and is saved as the minimum.
  key.WriteDWORD(remote::kRefreshTimeValue, KeptRefreshTime(number ? typed : 0));
  key.WriteDWORD(remote::kAutoConnectValue, IsDlgButtonChecked(*this, IDC_AUTO_CONNECT) == BST_CHECKED);
  key.WriteDWORD(remote::kDrawCursorValue, IsDlgButtonChecked(*this, IDC_DRAW_CURSOR) == BST_CHECKED);
  wchar_t host[kHostChars + 1] = {};
  GetDlgItemTextW(IDC_HOST, host, kHostChars + 1);
  if (lstrcmpiW(host, remote::kDesktopHost) == 0) lstrcpyW(host, remote::kDefaultHost);
  key.WriteString(remote::kHostValue, host);
}

// --- the main window ------------------------------------------------------------

void CViewOptionWnd::OpenPage() {
  page_.SetDialogInfo(IDD_REMOTE_PAGE, GetHWnd(), 0, nullptr);
  page_.OpenDialog();
}

LRESULT CViewOptionWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
      page_.Save();
      // Saving comes first, so the new values are in the registry when Remote gets the message.
      // SendMessageW returns after Remote has handled it; with no Remote running, saving is
      // enough.
      if (HWND remote = FindWindowW(remote::kRemoteClass, nullptr))
        ::SendMessageW(remote, WM_SETTINGCHANGE, 0, 0);
      DestroyWindow();
      return 0;
    case IDCANCEL:
      DestroyWindow();
      return 0;
    case IDM_ABOUT: {
      CDialog about;
      about.SetDialogInfo(IDD_ABOUT, GetHWnd(), 0, nullptr);
      about.DoModal();
      return 0;
    }
  }
  return CWnd::OnCommand(id, code);
}

void CViewOptionWnd::OnDestroy() {
  // Brings back the input panel button that InitInstance hid.
  SHFullScreen(GetHWnd(), SHFS_SHOWSIPBUTTON);
  page_.EndDialog();
  CWnd::OnDestroy();
}

// --- the application ------------------------------------------------------------

BOOL CViewOptionApp::InitInstance() {
  if (HWND running = FindWindowW(kOptionClass, kOptionTitle)) {
    SetForegroundWindow(running);
    return 0;
  }
  auto* wnd = new CViewOptionWnd;
  // Until creation succeeds the object belongs to this function, which deletes it on failure.
  if (!wnd->CreateWorkAreaWindow(kOptionClass, kOptionTitle)) {
    delete wnd;
    return 0;
  }
  m_pMainWnd = wnd;
  SHFullScreen(*wnd, SHFS_HIDESIPBUTTON);
  wnd->OpenPage();
  // A command line, when there is one, replaces the title given at creation.
  if (m_lpCmdLine && m_lpCmdLine[0]) wnd->SetWindowTextW(m_lpCmdLine);
  wnd->CreateCommandBar(IDM_VIEWOPTION_BAR);
  wnd->ShowWindow();
  wnd->UpdateWindow();
  return 1;
}

}  // namespace viewoption

namespace {
// A global, so it is constructed before wWinMain runs; IceWinMain is not handed it.
viewoption::CViewOptionApp g_app;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
  return IceWinMain(instance, previous, cmdLine, cmdShow);
}
