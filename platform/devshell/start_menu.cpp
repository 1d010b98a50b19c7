#include "start_menu.h"

#include <shellapi.h>

#include <algorithm>

#include "coredll.h"
#include "device_log.h"
#include "device_shell.h"

namespace devshell {
namespace {

const COLORREF kMenuColour = RGB(255, 255, 255);
const COLORREF kMenuText = RGB(0, 0, 0);
const COLORREF kMenuRule = RGB(0, 32, 128);
// Rows that fit between the task bar and the bottom of the screen.
constexpr size_t kMaxRows = (320 - kTaskBarHeight) / kStartMenuRowHeight;

}  // namespace

int CStartMenu::Create() {
  return CreateShellWindow(kStartMenuClass, kTodayTitle, WS_POPUP | WS_BORDER,
                           WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                           RECT{0, kTaskBarHeight, kStartMenuWidth, kTaskBarHeight}, nullptr,
                           nullptr);
}

void CStartMenu::ListItems() {
  items_.clear();
  for (const wchar_t* folder : {coredll::kStartMenuFolder, coredll::kProgramsFolder}) {
    const std::wstring base = std::wstring(folder) + L"\\";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((base + L"*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::wstring title = found.cFileName;
      title.resize(title.size() - 4);  // the ".lnk"
      if (!title.empty()) items_.push_back({title, base + found.cFileName});
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return _wcsicmp(a.title.c_str(), b.title.c_str()) < 0;
  });
  // Settings stays the last row, however many programs there are.
  if (items_.size() >= kMaxRows) items_.resize(kMaxRows - 1);
  items_.push_back({kSettingsTitle, kControlPanelProgram});
}

void CStartMenu::Toggle() {
  if (IsWindowVisible(Handle())) {
    Close();
    return;
  }
  ListItems();
  const int height = static_cast<int>(items_.size()) * kStartMenuRowHeight + 2;
  SetWindowPos(Handle(), HWND_TOPMOST, 0, kTaskBarHeight, kStartMenuWidth, height, SWP_SHOWWINDOW);
  // In front, so that a tap anywhere else takes the activation and closes it.
  SetForegroundWindow(Handle());
  InvalidateRect(Handle(), nullptr, TRUE);
}

void CStartMenu::Close() { ShowWindow(Handle(), SW_HIDE); }

void CStartMenu::Start(size_t row) const {
  if (row >= items_.size()) return;
  const std::wstring& target = items_[row].target;
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof(sei);
  sei.hwnd = FindWindowW(kDesktopClass, nullptr);
  sei.lpFile = target.c_str();
  sei.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&sei)) platform::DeviceLog(L"%ls%ls", kLogStartMenuStart, target.c_str());
}

void CStartMenu::Paint(HDC dc) {
  RECT client;
  GetClientRect(Handle(), &client);
  HBRUSH back = CreateSolidBrush(kMenuColour);
  FillRect(dc, &client, back);
  DeleteObject(back);
  HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kMenuText);
  for (size_t i = 0; i < items_.size(); ++i) {
    RECT row = {8, static_cast<LONG>(i) * kStartMenuRowHeight, client.right - 4,
                static_cast<LONG>(i + 1) * kStartMenuRowHeight};
    // A rule above Settings sets it apart from the programs.
    if (i + 1 == items_.size() && i > 0) {
      HBRUSH rule = CreateSolidBrush(kMenuRule);
      RECT line = {0, row.top, client.right, row.top + 1};
      FillRect(dc, &line, rule);
      DeleteObject(rule);
    }
    DrawTextW(dc, items_[i].title.c_str(), -1, &row,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

LRESULT CStartMenu::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONUP: {
      const int y = static_cast<short>(HIWORD(lp));
      Close();
      if (y >= 0) Start(static_cast<size_t>(y / kStartMenuRowHeight));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) Close();
      return CShellWindow::OnMessage(msg, wp, lp);
    case WM_CLOSE:
      Close();
      return 0;
    default:
      return CShellWindow::OnMessage(msg, wp, lp);
  }
}

}  // namespace devshell
