// Restart.exe on a booted device shell, started through its Start menu
// shortcut and operated by taps and keys: its face, its areas (close, turn
// off, restart, the lock, resident mode, the password settings), its keys,
// resident mode's shortcut, check mark and icon, a second start, and the
// redirection lift.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "coredll.h"
#include "coredll_private.h"
#include "cplmain.h"
#include "device_input.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "gardo.h"
#include "password_settings.h"
#include "process_controls.h"
#include "redirect_lift.h"
#include "redirect_value.h"
#include "resource.h"
#include "restart.h"
#include "screen_565.h"
#include "shell_session.h"

namespace {

using harness::EndProcessesNamed;
using harness::WaitUntil;

constexpr wchar_t kStartMenuShortcut[] = L"\\Windows\\Start Menu\\Programs\\Restart.lnk";
constexpr wchar_t kStartupShortcut[] = L"\\Windows\\StartUp\\Restart.lnk";
constexpr wchar_t kOtherModule[] = L"\\Windows\\other.cpl";
constexpr wchar_t kPin[] = L"1357";

// The screen point of a window point of the panel.
POINT OnScreen(int x, int y) { return {restart::kPanelX + x, restart::kPanelY + y}; }
POINT AreaCentre(int area) {
  const RECT& r = restart::kAreas[area];
  return OnScreen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
void TapArea(int area) {
  const POINT p = AreaCentre(area);
  device_input::DeviceTap(p.x, p.y);
}
// The stylus pressed at one point and lifted at another.
void Drag(POINT from, POINT to) {
  const int w = GetSystemMetrics(SM_CXSCREEN) - 1, h = GetSystemMetrics(SM_CYSCREEN) - 1;
  auto at = [&](POINT p, DWORD flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = p.x * 65535 / w;
    in.mi.dy = p.y * 65535 / h;
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
    SendInput(1, &in, sizeof(in));
    Sleep(50);
  };
  at(from, 0);
  at(from, MOUSEEVENTF_LEFTDOWN);
  at(to, 0);
  at(to, MOUSEEVENTF_LEFTUP);
}

using gardo_test::Redirect;
using gardo_test::WriteRedirect;
bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

using harness::VisibleWindow;
using harness::WaitForVisible;

// Whether a process's memory holds the UTF-16 text anywhere it can be read.
bool MemoryHolds(DWORD process, const wchar_t* text) {
  HANDLE p = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process);
  if (!p) return false;
  const std::string needle(reinterpret_cast<const char*>(text), wcslen(text) * sizeof(wchar_t));
  bool found = false;
  MEMORY_BASIC_INFORMATION info;
  for (BYTE* at = nullptr; !found && VirtualQueryEx(p, at, &info, sizeof(info)) == sizeof(info);
       at = static_cast<BYTE*>(info.BaseAddress) + info.RegionSize) {
    if (info.State != MEM_COMMIT || info.Type != MEM_PRIVATE || (info.Protect & PAGE_GUARD) ||
        !(info.Protect & (PAGE_READWRITE | PAGE_READONLY))) {
      continue;
    }
    std::string data(info.RegionSize, '\0');
    SIZE_T got = 0;
    if (ReadProcessMemory(p, info.BaseAddress, &data[0], info.RegionSize, &got))
      found = std::string(data.data(), got).find(needle) != std::string::npos;
  }
  CloseHandle(p);
  return found;
}

// Points of the face's artwork and their colours, in window coordinates: a
// face drawn elsewhere, cut or not at all shows other colours there.
struct FacePoint {
  const char* what;
  int x, y;
  COLORREF colour;
};
constexpr FacePoint kFacePoints[] = {
    {"title bar", 10, 5, RGB(48, 80, 122)},         {"padlock", 55, 95, RGB(32, 96, 160)},
    {"power sign", 124, 68, RGB(176, 32, 32)},      {"restart arrow", 193, 72, RGB(32, 128, 32)},
    {"settings ring", 10, 153, RGB(64, 64, 64)},    {"space between", 28, 90, RGB(212, 208, 200)},
    {"check box frame", 42, 139, RGB(64, 64, 64)},
};
// Whether two 5-6-5 colours differ by at most one step in each channel: the
// screen rounds some colours of a picture up by one step.
bool Near565(uint16_t a, uint16_t b) {
  const int shifts[] = {11, 5, 0}, masks[] = {0x1F, 0x3F, 0x1F};
  for (int i = 0; i < 3; ++i)
    if (std::abs(((a >> shifts[i]) & masks[i]) - ((b >> shifts[i]) & masks[i])) > 1) return false;
  return true;
}
// The face points the screen does not show, by name; empty when all show.
std::string FaceMismatches() {
  std::string wrong;
  for (const FacePoint& p : kFacePoints) {
    const COLORREF shown = harness::ScreenPixel(restart::kPanelX + p.x, restart::kPanelY + p.y);
    if (!Near565(kit::To565(shown), kit::To565(p.colour))) wrong += std::string(p.what) + " ";
  }
  return wrong;
}

// The opaque pixels of the program's icon 101 at 16 x 16, as 5-6-5 with
// their place: the icon drawn over white and over black, where both agree.
struct IconPixel {
  int x, y;
  uint16_t colour;
};
std::vector<IconPixel> ProgramIconPixels() {
  std::vector<IconPixel> pixels;
  HMODULE program = LoadLibraryExW(L"\\Windows\\Restart.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HICON icon = program ? static_cast<HICON>(LoadImageW(program, MAKEINTRESOURCEW(IDI_RESTART), IMAGE_ICON,
                                                       devshell::kTrayIconSize, devshell::kTrayIconSize, 0))
                       : nullptr;
  const int n = devshell::kTrayIconSize;
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), n, -n, 1, 32, BI_RGB};
  DWORD* over[2] = {};
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmaps[2] = {};
  for (int i = 0; icon && i < 2; ++i) {
    bitmaps[i] = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&over[i]), nullptr, 0);
    if (!bitmaps[i]) continue;
    std::fill(over[i], over[i] + n * n, i == 0 ? 0xFFFFFF : 0);
    HGDIOBJ old = SelectObject(dc, bitmaps[i]);
    DrawIconEx(dc, 0, 0, icon, n, n, 0, nullptr, DI_NORMAL);
    GdiFlush();
    SelectObject(dc, old);
  }
  for (int y = 0; over[0] && over[1] && y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const DWORD c = over[0][y * n + x] & 0xFFFFFF;
      if (c == (over[1][y * n + x] & 0xFFFFFF)) pixels.push_back({x, y, kit::To565(RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF))});
    }
  for (HBITMAP b : bitmaps)
    if (b) DeleteObject(b);
  DeleteDC(dc);
  if (icon) DestroyIcon(icon);
  if (program) FreeLibrary(program);
  return pixels;
}
// Whether the right end of the menu bar (its last 40 pixels) shows every
// opaque pixel of the icon, wherever in it the shell placed it.
bool TrayIconShown(const std::vector<IconPixel>& icon) {
  const std::vector<uint16_t> screen = harness::ScreenPixels565();
  if (screen.size() != 240u * 320u) return false;
  const int bar = 320 - devshell::kMenuBarHeight, size = devshell::kTrayIconSize;
  for (int top = bar; top + size <= 320; ++top)
    for (int left = 240 - 40; left + size <= 240; ++left) {
      bool all = true;
      for (size_t i = 0; all && i < icon.size(); ++i)
        all = Near565(screen[(top + icon[i].y) * 240 + left + icon[i].x], icon[i].colour);
      if (all) return true;
    }
  return false;
}

// The Today menu bar, which holds the tray icons, lies under the icon's place.
bool MenuBarHoldsTheIcon() {
  wchar_t cls[64] = L"";
  GetClassNameW(GetAncestor(WindowFromPoint({228, 307}), GA_ROOT), cls, 64);
  return wcscmp(cls, devshell::kMenuWorkerClass) == 0;
}

class RestartTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    DeleteFileW(kStartupShortcut);
    wchar_t none[] = L"";
    ASSERT_TRUE(SetPassword(none, none));
    ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
    ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
    ASSERT_NE(nullptr, harness::WaitForWindow(devshell::kTodayClass));
    logStart_ = harness::DeviceLogText().size();
  }
  void TearDown() override {
    EndProcessesNamed(L"Restart.exe");
    EndProcessesNamed(L"ctlpnl.exe");
    devshell::EndDeviceShell();
    DeleteFileW(kStartupShortcut);
    RemoveDirectoryW(kStartupShortcut);
    DeviceTest::TearDown();
  }
  std::string Log() const {
    const std::string log = harness::DeviceLogText();
    return log.size() > logStart_ ? log.substr(logStart_) : std::string();
  }
  bool LogHas(const std::wstring& text) const { return Log().find(harness::Narrow(text)) != std::string::npos; }

  // Restart from the Start menu's shortcut; waits for its panel to show
  // (or, resident, for its window to exist).
  void Start(bool visible = true) {
    ASSERT_NE(nullptr, StartProgram(kStartMenuShortcut));
    ASSERT_TRUE(WaitUntil([&] {
      window_ = FindWindowW(restart::kRestartClass, nullptr);
      return window_ && (!visible || IsWindowVisible(window_));
    }, 10000));
    GetWindowThreadProcessId(window_, &pid_);
    if (process_) CloseHandle(process_);
    process_ = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid_);
    // The panel is up on the screen: its face's title bar colour is there.
    ASSERT_TRUE(!visible || WaitUntil([&] { return WindowFromPoint(AreaCentre(restart::kCloseArea)) == window_; }, 5000));
  }
  bool Ended(DWORD ms = 10000) { return WaitForSingleObject(process_, ms) == WAIT_OBJECT_0; }
  bool Shown() { return IsWindow(window_) && IsWindowVisible(window_); }
  // The check mark's middle: green when drawn.
  bool CheckMarkDrawn() {
    const COLORREF c = harness::ScreenPixel(restart::kPanelX + restart::kCheckX + 6, restart::kPanelY + restart::kCheckY + 11);
    return GetGValue(c) > 100 && GetRValue(c) < 60 && GetBValue(c) < 60;
  }

  size_t logStart_ = 0;
  HWND window_ = nullptr;
  DWORD pid_ = 0;
  HANDLE process_ = nullptr;
};

TEST_F(RestartTest, AreasCloseTurnOffAndRestartByTaps) {
  struct Case {
    const char* what;
    int area;
    const wchar_t* logged;  // null: nothing
    bool ends;              // the program finishes (a restart ends it with the rest)
  };
  wchar_t restartLine[64];
  swprintf(restartLine, 64, coredll::kLogRestart, L"warm");
  const Case cases[] = {
      {"close", restart::kCloseArea, nullptr, true},
      {"turn off", restart::kTurnOffArea, devshell::kLogPowerOff, true},
      {"restart", restart::kRestartArea, restartLine, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logStart_ = harness::DeviceLogText().size();
    DWORD shell = 0;
    GetWindowThreadProcessId(FindWindowW(devshell::kTaskBarClass, nullptr), &shell);
    Start();
    TapArea(c.area);
    if (c.logged) {
      EXPECT_TRUE(WaitUntil([&] { return LogHas(c.logged); }, 5000)) << Log();
    }
    if (c.ends) {
      EXPECT_TRUE(Ended()) << "the panel did not finish";
    }
    // Turned off, the screen comes back on with a key; restarted, the
    // device boots a shell of its own.
    if (c.area == restart::kTurnOffArea) device_input::DeviceKey(VK_SPACE);
    if (c.area == restart::kRestartArea) {
      EXPECT_TRUE(WaitUntil([&] {
        DWORD now = 0;
        HWND bar = FindWindowW(devshell::kTaskBarClass, nullptr);
        return bar && GetWindowThreadProcessId(bar, &now) && now != shell;
      }, 10000)) << "no shell after the restart";
    }
  }

  // Down on one area and up on another does nothing; Ctrl+Q closes.
  logStart_ = harness::DeviceLogText().size();
  Start();
  Drag(AreaCentre(restart::kTurnOffArea), AreaCentre(restart::kRestartArea));
  Sleep(500);
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(LogHas(devshell::kLogPowerOff) || LogHas(restartLine)) << Log();
  SendMessageW(window_, WM_COMMAND, 1, 0);
  EXPECT_TRUE(Ended());
}

// The face as its artwork draws it, at the panel's place below the Today
// date line; Ctrl+A, pressed on the keyboard, changes nothing, and Ctrl+Q
// closes the program.
TEST_F(RestartTest, FaceIsDrawnAndCtrlQClosesWhileCtrlADoesNothing) {
  Start();
  EXPECT_TRUE(WaitUntil([&] { return FaceMismatches().empty(); }, 5000)) << "not drawn: " << FaceMismatches();
  device_input::DeviceKey('A', VK_CONTROL);
  EXPECT_FALSE(WaitUntil([&] { return !Shown() || Ended(0) || !Log().empty(); }, 1500))
      << "Ctrl+A did something: " << Log();
  EXPECT_TRUE(FaceMismatches().empty()) << FaceMismatches();
  device_input::DeviceKey('Q', VK_CONTROL);
  EXPECT_TRUE(Ended()) << "Ctrl+Q did not close the program";
}

// With a PIN set and the lock screen switched on, the lock area shows the
// lock screen in Restart's process; the PIN ends it, and the password the
// prompt handed back is nowhere in Restart's memory. With no password, the
// area opens the system password panel instead.
TEST_F(RestartTest, LockAreaLocksWithThePinAndLeavesNoCopyOfIt) {
  wchar_t none[] = L"", pin[] = L"1357";
  ASSERT_TRUE(SetPassword(none, pin));
  WriteRedirect(gardo::kGardoModule);
  // Resident, so that the process outlives the lock for the memory check.
  ASSERT_TRUE(CopyFileW(kStartMenuShortcut, kStartupShortcut, FALSE));
  Start(false);
  ASSERT_FALSE(IsWindowVisible(window_));
  HANDLE second = StartProgram(kStartMenuShortcut);
  ASSERT_NE(nullptr, second);
  ASSERT_TRUE(WaitUntil([&] { return Shown(); }, 10000)) << "a second start shows the running one";
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(AreaCentre(restart::kLockArea)) == window_; }, 5000));
  TapArea(restart::kLockArea);
  HWND lock = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32770", nullptr)) != nullptr;) {
      DWORD owner = 0;
      GetWindowThreadProcessId(w, &owner);
      if (owner == pid_ && IsWindowVisible(w) && FindWindowExW(w, nullptr, gardo::kPanelClass, nullptr)) lock = w;
    }
    return lock != nullptr;
  }, 10000)) << "no lock screen";
  // The keypad on a tap, then the PIN.
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint({120, 250}) == lock; }, 5000));
  device_input::DeviceTap(120, 250);
  ASSERT_TRUE(WaitUntil([&] {
    HWND panel = FindWindowExW(lock, nullptr, gardo::kPanelClass, nullptr);
    return panel && IsWindowVisible(panel) && WindowFromPoint({73, 127}) == panel;
  }, 10000));
  for (POINT key : {POINT{73, 127}, POINT{169, 127}, POINT{121, 167}, POINT{73, 207}}) {
    device_input::DeviceTap(key.x, key.y);
    Sleep(150);
  }
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(lock); }, 10000)) << "the PIN did not unlock";
  EXPECT_TRUE(WaitUntil([&] { return !Shown(); }, 5000)) << "resident, the panel hides after the lock";
  EXPECT_FALSE(Ended(0));
  EXPECT_FALSE(MemoryHolds(pid_, kPin)) << "the password the prompt returned is still in memory";

  // No password: the area opens the system panel.
  ASSERT_TRUE(SetPassword(pin, none));
  DeleteFileW(kStartupShortcut);
  EndProcessesNamed(L"Restart.exe");
  Start();
  TapArea(restart::kLockArea);
  HWND panel = WaitForVisible(L"#32770", 0, cplmain::kPanelTitle);
  EXPECT_NE(nullptr, panel) << "the system password panel did not open";
  EXPECT_TRUE(Ended());
  EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
}

// Resident mode by taps: the shortcut with the program's own path, the check
// mark, the icon whose tap shows the hidden panel; cleared, both go and the
// program runs on until the next finish. A shortcut that cannot be made
// leaves resident mode off with a message.
TEST_F(RestartTest, ResidentModeKeepsItsShortcutCheckMarkAndIcon) {
  Start();
  EXPECT_FALSE(CheckMarkDrawn());
  TapArea(restart::kResidentArea);
  ASSERT_TRUE(WaitUntil([&] { return Exists(kStartupShortcut); }, 5000));
  EXPECT_EQ("24#\"D:\\Windows\\Restart.exe\"", harness::ReadFileBytes(kStartupShortcut));
  EXPECT_TRUE(WaitUntil([&] { return Shown() && CheckMarkDrawn(); }, 5000)) << "no check mark";
  TapArea(restart::kCloseArea);
  ASSERT_TRUE(WaitUntil([&] { return !Shown(); }, 5000)) << "resident, close hides";
  EXPECT_FALSE(Ended(0));
  // The icon at the right end of the menu bar, the program's own, shows the panel again.
  ASSERT_TRUE(WaitUntil(MenuBarHoldsTheIcon, 5000)) << "the menu bar is not up";
  const std::vector<IconPixel> icon = ProgramIconPixels();
  ASSERT_GT(icon.size(), 60u) << "the program's icon did not load";
  EXPECT_TRUE(WaitUntil([&] { return TrayIconShown(icon); }, 5000)) << "the menu bar does not show the icon";
  device_input::DeviceTap(228, 307);
  ASSERT_TRUE(WaitUntil([&] { return Shown(); }, 5000)) << "the tray icon's tap did not show the panel";
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(AreaCentre(restart::kResidentArea)) == window_; }, 5000));
  TapArea(restart::kResidentArea);
  ASSERT_TRUE(WaitUntil([&] { return !Exists(kStartupShortcut); }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return Shown() && !CheckMarkDrawn(); }, 5000));
  EXPECT_TRUE(WaitUntil([&] { return !TrayIconShown(icon); }, 5000)) << "the icon stayed";
  EXPECT_FALSE(Ended(0)) << "clearing resident mode leaves the program running";
  TapArea(restart::kCloseArea);
  EXPECT_TRUE(Ended());

  // Started with the shortcut in place: resident at once, hidden.
  ASSERT_TRUE(CopyFileW(kStartMenuShortcut, kStartupShortcut, FALSE));
  Start(false);
  Sleep(500);
  EXPECT_FALSE(IsWindowVisible(window_));
  ASSERT_TRUE(WaitUntil(MenuBarHoldsTheIcon, 5000)) << "the menu bar is not up";
  device_input::DeviceTap(228, 307);
  EXPECT_TRUE(WaitUntil([&] { return Shown() && CheckMarkDrawn(); }, 5000));
  EndProcessesNamed(L"Restart.exe");
  DeleteFileW(kStartupShortcut);

  // A Startup folder that cannot take the shortcut.
  ASSERT_TRUE(CreateDirectoryW(kStartupShortcut, nullptr));
  Start();
  TapArea(restart::kResidentArea);
  HWND box = WaitForVisible(L"#32770", pid_, restart::kMessageCaption);
  ASSERT_NE(nullptr, box) << "no message";
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 5000));
  EXPECT_FALSE(CheckMarkDrawn());
  TapArea(restart::kCloseArea);
  EXPECT_TRUE(Ended()) << "not resident: close ends the program";
}

// The settings area lifts the lock screen's redirection until the panel is
// up and puts it back; another module's is never touched.
TEST_F(RestartTest, SettingsAreaLiftsOnlyTheLockScreensRedirection) {
  WriteRedirect(gardo::kGardoModule);
  Start();
  TapArea(restart::kSettingsArea);
  ASSERT_TRUE(WaitUntil([&] { return Redirect() == L"<absent>"; }, 5000));
  HWND panelAtReturn = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    if (Redirect() == L"<absent>") return false;
    panelAtReturn = VisibleWindow(L"#32770", 0, cplmain::kPanelTitle);
    return true;
  }, 15000));
  EXPECT_NE(nullptr, panelAtReturn) << "back before the panel was up";
  EXPECT_EQ(harness::Narrow(gardo::kGardoModule), harness::Narrow(Redirect()));
  EXPECT_TRUE(Ended());
  EndProcessesNamed(L"ctlpnl.exe");

  WriteRedirect(kOtherModule);
  Start();
  TapArea(restart::kSettingsArea);
  bool touched = false;
  WaitUntil([&] {
    touched = touched || Redirect() != kOtherModule;
    return Ended(0);
  }, 10000);
  EXPECT_FALSE(touched);
  EXPECT_EQ(harness::Narrow(kOtherModule), harness::Narrow(Redirect()));
}

}  // namespace
