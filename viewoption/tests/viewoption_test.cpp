// ViewOption.exe started as Remote's menu starts it: what the page shows
// from the settings key, what it saves, the startup shortcut, the heading it
// paints and the reconnect of a running Remote.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "coredll.h"
#include "dc.h"
#include "device_test.h"
#include "remote.h"
#include "resource.h"
#include "test_viewer.h"
#include "viewoption.h"

namespace {

// Both paths are on the device. The shortcut file is the only record of the startup choice, so the
// tests check it by existence, not through the settings key.
constexpr wchar_t kOptionsPath[] = L"\\Windows\\ViewOption.exe";
constexpr wchar_t kShortcut[] = L"\\Windows\\StartUp\\Remote.lnk";

class ViewOptionTest : public harness::DeviceTest {
 protected:
  // Returns once the dialog child, window class #32770, is visible under the main window. The
  // control helpers and Close use the handles kept here, so a test calls this first, and again
  // after Close has ended the process.
  void Start(const wchar_t* args = nullptr) {
    process_ = StartProgram(kOptionsPath, args);
    ASSERT_NE(nullptr, process_);
    window_ = harness::WaitForWindow(viewoption::kOptionClass);
    ASSERT_NE(nullptr, window_);
    ASSERT_TRUE(harness::WaitUntil([&] {
      page_ = FindWindowExW(window_, nullptr, L"#32770", nullptr);
      return page_ && IsWindowVisible(page_);
    }, 5000));
  }
  std::wstring Text(int id) {
    // The sentinel stays in the buffer when no control answers, so a missing control is not
    // mistaken for an empty field.
    wchar_t text[300] = L"sentinel";
    SendMessageW(GetDlgItem(page_, id), WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text));
    return text;
  }
  void SetText(int id, const wchar_t* text) {
    SendMessageW(GetDlgItem(page_, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  bool Checked(int id) { return SendMessageW(GetDlgItem(page_, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetCheck(int id, bool on) {
    SendMessageW(GetDlgItem(page_, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  // OK in the caption (1) or Cancel (2); the program ends.
  void Close(UINT command) {
    // Posted, so the test does not wait inside the window's teardown. The process must be gone
    // before the next Start, or the new one would find the old window and quit.
    PostMessageW(window_, WM_COMMAND, command, 0);
    EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), WaitForExit(process_));
  }
  void WriteDword(const wchar_t* name, DWORD value) {
    HKEY key;
    // Makes the key when it is missing, as after DeleteKeyTree; a key that exists is opened and
    // keeps its other values.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  void WriteHost(const wchar_t* host) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // REG_SZ data is sized in bytes and includes the closing null: PPP_PEER takes (8 + 1) * 2 =
    // 18.
    RegSetValueExW(key, remote::kHostValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(host),
                   (lstrlenW(host) + 1) * sizeof(wchar_t));
    RegCloseKey(key);
  }
  DWORD ReadDword(const wchar_t* name) {
    // A value that is missing or of another type leaves 0xDEADBEEF here, so it cannot pass for a
    // saved 0.
    DWORD value = 0xDEADBEEF, size = sizeof value;
    RegGetValueW(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
  }
  std::wstring ReadHost() {
    // An empty saved host reads back as empty and a missing one as the sentinel; the last save
    // case needs that difference.
    wchar_t host[300] = L"sentinel";
    DWORD size = sizeof host;
    RegGetValueW(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey, remote::kHostValue, RRF_RT_REG_SZ, nullptr, host,
                 &size);
    return host;
  }
  static bool ShortcutExists() { return GetFileAttributesW(kShortcut) != INVALID_FILE_ATTRIBUTES; }

  HANDLE process_ = nullptr;
  HWND window_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(ViewOptionTest, PageShowsTheStoredSettings) {
  // A stored 10 is raised to the minimum of 50, and 0x10000 + 300 keeps only its low 16 bits, 300;
  // 65535 is the largest time that fits. PPP_PEER is shown as Desktop in either case of letters,
  // while other hosts appear as stored.
  const struct {
    DWORD refresh;  // 0: not stored
    const wchar_t* host;
    DWORD autoConnect, drawCursor;
    const wchar_t* shownRefresh;
    const wchar_t* shownHost;
  } kCases[] = {
      {0, nullptr, 0, 0, L"100", L"Desktop"},
      {10, L"PPP_PEER", 1, 0, L"50", L"Desktop"},
      {0x10000 + 300, L"ppp_peer", 0, 1, L"300", L"Desktop"},
      {65535, L"localhost", 1, 1, L"65535", L"localhost"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.shownRefresh);
    // Without this, values from the case before would show through. A 0 or null in the table then
    // leaves the value unwritten, and the page has to fall back on its default.
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey);
    if (c.refresh) WriteDword(remote::kRefreshTimeValue, c.refresh);
    if (c.host) WriteHost(c.host);
    if (c.autoConnect) WriteDword(remote::kAutoConnectValue, 1);
    if (c.drawCursor) WriteDword(remote::kDrawCursorValue, 1);
    Start();
    EXPECT_EQ(c.shownRefresh, Text(IDC_REFRESH_TIME));
    EXPECT_EQ(c.shownHost, Text(IDC_HOST));
    EXPECT_EQ(c.autoConnect != 0, Checked(IDC_AUTO_CONNECT));
    EXPECT_EQ(c.drawCursor != 0, Checked(IDC_DRAW_CURSOR));
    EXPECT_FALSE(Checked(IDC_AUTO_START));
    Close(IDCANCEL);
  }
}

TEST_F(ViewOptionTest, OkSavesWithTheRulesAndCancelSavesNothing) {
  // The typed time is cut to 16 bits before the minimum applies: 65586 - 65536 = 50 and 70000 -
  // 65536 = 4464. Text that is no number counts as 0 and is saved as 50. The host desktop is saved
  // as PPP_PEER, and an empty host stays empty.
  const struct {
    const wchar_t* typedRefresh;
    const wchar_t* typedHost;
    bool autoConnect, drawCursor;
    DWORD savedRefresh;
    const wchar_t* savedHost;
  } kCases[] = {
      {L"65586", L"desktop", true, false, 50, L"PPP_PEER"},
      {L"70000", L"localhost", false, true, 4464, L"localhost"},
      {L"many", L"Desktop", false, false, 50, L"PPP_PEER"},
      {L"20", L"127.0.0.1", true, true, 50, L"127.0.0.1"},
      {L"1000", L"", false, false, 1000, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.savedRefresh);
    harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, remote::kRemoteSettingsKey);
    Start();
    SetText(IDC_REFRESH_TIME, c.typedRefresh);
    SetText(IDC_HOST, c.typedHost);
    SetCheck(IDC_AUTO_CONNECT, c.autoConnect);
    SetCheck(IDC_DRAW_CURSOR, c.drawCursor);
    Close(IDOK);
    EXPECT_EQ(c.savedRefresh, ReadDword(remote::kRefreshTimeValue));
    EXPECT_EQ(c.savedHost, ReadHost());
    EXPECT_EQ(c.autoConnect ? 1u : 0u, ReadDword(remote::kAutoConnectValue));
    EXPECT_EQ(c.drawCursor ? 1u : 0u, ReadDword(remote::kDrawCursorValue));
  }
  // The stored 777 differs from both the default and the typed 90, so reading it back shows that
  // Cancel wrote nothing.
  WriteDword(remote::kRefreshTimeValue, 777);
  Start();
  SetText(IDC_REFRESH_TIME, L"90");
  Close(IDCANCEL);
  EXPECT_EQ(777u, ReadDword(remote::kRefreshTimeValue));
}

TEST_F(ViewOptionTest, AutoStartUpMakesTheShortcutAtOnceAndCancelKeepsIt) {
  Start();
  ASSERT_FALSE(ShortcutExists());
  // BM_CLICK makes the button notify the page as a tap would; BM_SETCHECK in SetCheck changes the
  // mark without that notice and would make no shortcut.
  SendMessageW(GetDlgItem(page_, IDC_AUTO_START), BM_CLICK, 0, 0);
  ASSERT_TRUE(harness::WaitUntil(ShortcutExists, 5000));
  wchar_t target[MAX_PATH] = {};
  ASSERT_TRUE(SHGetShortcutTarget(kShortcut, target, MAX_PATH));
  EXPECT_STREQ(L"\"D:\\Windows\\Remote.exe\"", target);
  Close(IDCANCEL);
  EXPECT_TRUE(ShortcutExists());

  // A new process has only the shortcut file to go by, so the checked box shows that the state is
  // read from it. The second click removes the file again.
  Start();
  EXPECT_TRUE(Checked(IDC_AUTO_START));
  SendMessageW(GetDlgItem(page_, IDC_AUTO_START), BM_CLICK, 0, 0);
  EXPECT_TRUE(harness::WaitUntil([] { return !ShortcutExists(); }, 5000));
  Close(IDCANCEL);
}

TEST_F(ViewOptionTest, PaintsItsHeadingAndRuleAndTakesItsTitleFromTheCommandLine) {
  Start(L"Remote Options");
  wchar_t title[64] = {};
  // The title is set after the page has opened, so Start can return while the window still has its
  // first title; hence the wait.
  EXPECT_TRUE(harness::WaitUntil([&] {
    GetWindowTextW(window_, title, 64);
    return lstrcmpW(title, L"Remote Options") == 0;
  }, 3000)) << "title stayed " << testing::PrintToString(std::wstring(title));
  // ScreenPixel reads screen coordinates, so the point on the page is converted first.
  POINT rule = {120, kPageHeaderRuleY};
  ClientToScreen(page_, &rule);
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::ScreenPixel(rule.x, rule.y) == RGB(0, 0, 0); }, 3000));
  POINT heading = {7, 4};
  ClientToScreen(page_, &heading);
  // Looks for one pixel of the heading's colour in an 80 by 14 area, so the test does not depend
  // on the shapes of the letters.
  EXPECT_TRUE(harness::WaitUntil([&] {
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 80; ++x)
        if (harness::ScreenPixelIs(heading.x + x, heading.y + y, kPageHeaderColour))
          return true;
    return false;
  }, 3000)) << "no heading text in its colour";
  Close(IDCANCEL);
}

TEST_F(ViewOptionTest, SecondStartLeavesTheFirstAlone) {
  Start();
  // The second process finds the first one's window, brings it forward and ends without making its
  // own.
  HANDLE second = StartProgram(kOptionsPath);
  ASSERT_NE(nullptr, second);
  EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), WaitForExit(second));
  // A wait of 0 ms only asks for the state: WAIT_TIMEOUT means that the first process still runs.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(process_, 0));
  Close(IDCANCEL);
}

TEST_F(ViewOptionTest, SavingMakesAConnectedRemoteReconnect) {
  viewer::CTestViewer viewer;
  // The viewer has to listen before Remote is told to connect. The first Accept below takes that
  // connection, so the one after saving can only succeed with a new connection.
  ASSERT_EQ(1, viewer.Listen());
  HANDLE remoteProcess = StartProgram(L"\\Windows\\Remote.exe");
  ASSERT_NE(nullptr, remoteProcess);
  HWND remoteWindow = harness::WaitForWindow(remote::kRemoteClass);
  ASSERT_NE(nullptr, remoteWindow);
  PostMessageW(remoteWindow, WM_COMMAND, remote::kConnectCommand, 0);
  ASSERT_EQ(1, viewer.Accept(10000));
  Start();
  // Nothing was edited: OK notifies Remote whether or not a value changed.
  Close(IDOK);
  EXPECT_EQ(1, viewer.Accept(10000)) << "no new connection after saving";
  PostMessageW(remoteWindow, WM_COMMAND, remote::kExitCommand, 0);
  EXPECT_EQ(0u, WaitForExit(remoteProcess));
}

}  // namespace
