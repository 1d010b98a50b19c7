// The device shell as programs and people meet it: its windows found by
// class, the screen it draws, the power key and the power requests, the
// Startup folder, the tray and the restart.
#include <windows.h>

#include <string>
#include <vector>

#include "shell_test.h"
#include "test_window.h"

using namespace shell_test;

namespace {

// What shellprobe's program window shows: its grey, its magenta menu bar;
// and the caption OK's fill.
constexpr COLORREF kProbeGrey = RGB(128, 128, 128);
constexpr COLORREF kProbeMagenta = RGB(255, 0, 255);
constexpr COLORREF kOkNavy = RGB(0, 0, 128);

TEST_F(ShellTest, BootsToTheTaskBarTheTodayScreenAndItsMenuBar) {
  ASSERT_NE(nullptr, StartShell());
  const struct {
    const wchar_t* cls;
    RECT rect;
  } kWindows[] = {
      {kTaskBarClass, {0, 0, 240, kTaskBarHeight}},
      {kTodayClass, {0, kTaskBarHeight, 240, 320 - kMenuBarHeight}},
      {kMenuWorkerClass, {0, 320 - kMenuBarHeight, 240, 320}},
  };
  for (const auto& w : kWindows) {
    SCOPED_TRACE(Narrow(w.cls));
    HWND hwnd = FindWindowW(w.cls, nullptr);
    ASSERT_NE(nullptr, hwnd);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_TRUE(EqualRect(&r, &w.rect)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  HWND menuBar = FindWindowW(kMenuWorkerClass, nullptr);
  EXPECT_EQ(L"Worker", ClassOf(GetWindow(menuBar, GW_CHILD)));
  // The foreground window while the Today screen is in front is the desktop.
  EXPECT_TRUE(WaitUntil([] { return ClassOf(GetForegroundWindow()) == kDesktopClass; }, 3000))
      << Narrow(ClassOf(GetForegroundWindow()));
  EXPECT_EQ(kTodayTitle, TextOf(FindWindowW(kTaskBarClass, nullptr)));

  // Walking down from the top, past the task bar, the menu bar comes before
  // the Today screen: that is how programs find it.
  HWND bar = FindWindowW(kTaskBarClass, nullptr);
  std::wstring first;
  for (HWND w = GetWindow(bar, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == bar || !IsWindowVisible(w)) continue;
    std::wstring cls = ClassOf(w);
    if (cls == kMenuWorkerClass || cls == kTodayClass) {
      first = cls;
      break;
    }
  }
  EXPECT_EQ(kMenuWorkerClass, first);

  const struct {
    int x, y;
    COLORREF colour;
  } kPixels[] = {{120, 1, kTaskBarBlue}, {120, 200, kWhite}, {120, 310, kMenuBarGrey}};
  for (const auto& p : kPixels) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(p.x, p.y, p.colour); }, 3000))
        << std::hex << ScreenPixel(p.x, p.y);
  }
  EXPECT_EQ(1, LogCount(kLogBoot));
}

TEST_F(ShellTest, TaskBarFollowsTheForegroundProgramAndTheMenuBarTheTodayScreen) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  HWND menuBar = FindWindowW(kMenuWorkerClass, nullptr);
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\probe.exe", L"window"));
  HWND probe = harness::WaitForWindow(L"TARVO_PROBE");
  ASSERT_NE(nullptr, probe);
  SetForegroundWindow(probe);
  // The shell is not told of the new foreground window; OnTick notices it. At 200 ms a tick, the
  // wait of 3000 ms has room for about 15 ticks.
  EXPECT_TRUE(WaitUntil([&] { return TextOf(bar) == L"Probe"; }, 3000)) << Narrow(TextOf(bar));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(menuBar); }, 3000));

  // As a program brings the Today screen back: by its window.
  SetForegroundWindow(FindWindowW(kTodayClass, nullptr));
  // The foreground window becomes the desktop, not the window asked for: activating the Today
  // screen makes it post kTodayActivated, and BringTodayToFront activates the desktop last.
  EXPECT_TRUE(WaitUntil([] { return ClassOf(GetForegroundWindow()) == kDesktopClass; }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(bar) == kTodayTitle; }, 3000)) << Narrow(TextOf(bar));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(menuBar) != FALSE; }, 3000));
}

// A panel that a program lays on the Today menu bar (owned by the bar, as the
// page switcher is) stays under the program that comes to the front: hiding
// the bar leaves it where it lies, under the program's window, which keeps
// the taps.
TEST_F(ShellTest, PanelOnTheTodayMenuBarStaysUnderTheProgramThatComesToTheFront) {
  ASSERT_NE(nullptr, StartShell());
  HWND menuBar = FindWindowW(kMenuWorkerClass, nullptr);
  ASSERT_TRUE(menuBar && IsWindowVisible(menuBar));
  HWND panel = harness::CreateTestWindow(L"TarvoBarPanel", DefWindowProcW, 40, 296, 60, 20, WS_POPUP | WS_VISIBLE,
                                         WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, menuBar);
  ASSERT_NE(nullptr, panel);
  // A program's window over the bar's place, shown after the panel and so above it.
  HWND program = harness::CreateTestWindow(L"TarvoBarProgram", DefWindowProcW, 0, 290, 240, 30);
  ASSERT_NE(nullptr, program);
  const POINT onPanel = {70, 305};
  ASSERT_TRUE(WaitUntil([&] { return WindowFromPoint(onPanel) == program; }, 3000));
  // In front, it makes the shell hide its bar.
  SetForegroundWindow(program);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(menuBar); }, 3000));
  HWND atPoint = WindowFromPoint(onPanel);
  EXPECT_EQ(program, atPoint) << Narrow(ClassOf(atPoint));
  DestroyWindow(program);
  DestroyWindow(panel);
}

// A program's full-size window sits in the work area, between the task bar
// (with the program's title and caption OK) and the program's menu bar.
TEST_F(ShellTest, ProgramsFullSizeWindowSitsBetweenTheTaskBarAndItsMenuBar) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const RECT kWorkArea = {0, kTaskBarHeight, 240, 320 - kMenuBarHeight};
  EXPECT_TRUE(EqualRect(&kWorkArea, &work)) << work.left << "," << work.top << "," << work.right << "," << work.bottom;

  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\shellprobe.exe", L"program"));
  HWND probe = harness::WaitForWindow(L"TARVO_SHELLPROBE", 5000, L"ShellProbe");
  ASSERT_NE(nullptr, probe);
  SetForegroundWindow(probe);
  RECT r = {};
  GetWindowRect(probe, &r);
  EXPECT_TRUE(EqualRect(&kWorkArea, &r)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  EXPECT_TRUE(WaitUntil([&] { return TextOf(bar) == L"ShellProbe"; }, 3000)) << Narrow(TextOf(bar));
  const struct {
    const char* what;
    int x, y;
    COLORREF colour;
  } kPixels[] = {{"task bar", 120, 1, kTaskBarBlue},
                 {"caption OK", 240 - aygshell::kDoneButtonWidth / 2, 20, kOkNavy},
                 {"window", 120, 160, kProbeGrey},
                 {"menu bar", 120, 310, kProbeMagenta}};
  for (const auto& p : kPixels) {
    SCOPED_TRACE(p.what);
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(p.x, p.y, p.colour); }, 3000)) << std::hex << ScreenPixel(p.x, p.y);
  }
}

// What a program owns on the screen (its menu bar, the caption OK) stays
// above its window, also where the window lies under them and is tapped.
TEST_F(ShellTest, MenuBarAndCaptionOkStayAboveTheirProgramsWindowAfterTapsOnIt) {
  ASSERT_NE(nullptr, StartShell());
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\shellprobe.exe", L"cover"));
  HWND probe = harness::WaitForWindow(L"TARVO_SHELLPROBE", 5000, L"ShellProbe");
  ASSERT_NE(nullptr, probe);
  SetForegroundWindow(probe);
  auto ownedOnTop = [] {
    return ScreenPixelIs(120, 310, kProbeMagenta) && ScreenPixelIs(240 - aygshell::kDoneButtonWidth / 2, 20, kOkNavy);
  };
  ASSERT_TRUE(WaitUntil(ownedOnTop, 3000)) << std::hex << ScreenPixel(120, 310) << " " << ScreenPixel(228, 20);
  // The window, its check box (which takes the focus), the window again.
  const POINT kTaps[] = {{120, 160}, {20, 110}, {200, 250}, {60, 110}, {120, 160}};
  for (const POINT& tap : kTaps) {
    SCOPED_TRACE(testing::Message() << "tap at " << tap.x << "," << tap.y);
    device_input::DeviceTap(tap.x, tap.y);
    Sleep(300);
    EXPECT_TRUE(WaitUntil(ownedOnTop, 2000)) << std::hex << ScreenPixel(120, 310) << " " << ScreenPixel(228, 20);
  }
  EXPECT_EQ(probe, GetForegroundWindow());
}

TEST_F(ShellTest, TapOnTheTaskBarsTopRightCornerSendsTheProgramBehindTheTodayScreen) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  HANDLE program = StartProgram(L"\\Windows\\shellprobe.exe", L"window");
  ASSERT_NE(nullptr, program);
  HWND probe = harness::WaitForWindow(L"TARVO_SHELLPROBE");
  ASSERT_NE(nullptr, probe);
  SetForegroundWindow(probe);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(bar) == L"ShellProbe"; }, 3000)) << Narrow(TextOf(bar));
  // Where programs tap the close button: (229, 10).
  device_input::DeviceTap(229, 10);
  EXPECT_TRUE(WaitUntil([] { return ClassOf(GetForegroundWindow()) == kDesktopClass; }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return TextOf(bar) == kTodayTitle; }, 3000));
  // The Today screen and its menu bar are on the screen again, over the program.
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 200, kWhite); }, 3000));
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 310, kMenuBarGrey); }, 3000));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(program, 0)) << "sent back, not closed";
  EXPECT_TRUE(IsWindowVisible(probe));
}

// A program's panel that floats above everything without taking the front
// (the turn-off screen's face) stays on the screen when the shell brings the
// Today screen forward under it.
TEST_F(ShellTest, FloatingPanelStaysAboveTheTodayScreenBroughtForward) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\shellprobe.exe", L"window"));
  HWND probe = harness::WaitForWindow(L"TARVO_SHELLPROBE");
  ASSERT_NE(nullptr, probe);
  SetForegroundWindow(probe);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(bar) == L"ShellProbe"; }, 10000)) << Narrow(TextOf(bar));
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\shellprobe.exe", L"panel"));
  const COLORREF kCyan = RGB(0, 255, 255);
  ASSERT_TRUE(WaitUntil([&] { return ScreenPixelIs(120, 175, kCyan); }, 10000));
  device_input::DeviceTap(229, 10);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(bar) == kTodayTitle; }, 10000));
  ASSERT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 200, kWhite); }, 10000)) << "the Today screen is in front";
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixelIs(120, 175, kCyan); }, 3000))
      << std::hex << ScreenPixel(120, 175);
}

TEST_F(ShellTest, FullScreenCallsHideAndShowTheTaskBarAndItsStartIcon) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  // The Start icon's top left pane is red.
  ASSERT_TRUE(WaitUntil([] { return ScreenPixelIs(6, 7, RGB(255, 0, 0)); }, 3000)) << std::hex << ScreenPixel(6, 7);
  HWND own = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, own);

  ASSERT_TRUE(SHFullScreen(own, SHFS_HIDESTARTICON));
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(6, 7, kTaskBarBlue); }, 3000)) << std::hex << ScreenPixel(6, 7);
  ASSERT_TRUE(SHFullScreen(own, SHFS_SHOWSTARTICON));
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(6, 7, RGB(255, 0, 0)); }, 3000));

  ASSERT_TRUE(SHFullScreen(own, SHFS_HIDETASKBAR));
  EXPECT_FALSE(IsWindowVisible(bar));
  ASSERT_TRUE(SHFullScreen(own, SHFS_SHOWTASKBAR));
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 1, kTaskBarBlue); }, 3000));
  DestroyWindow(own);
}

TEST_F(ShellTest, FullScreenBelongsToItsWindowInFrontAndEndsWithIt) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  HWND full = CreateWindowW(L"STATIC", L"Full", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                            nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, full);
  SetForegroundWindow(full);
  ASSERT_TRUE(SHFullScreen(full, SHFS_HIDETASKBAR));
  EXPECT_FALSE(IsWindowVisible(bar));
  // While its window stays in front, the task bar stays away.
  WaitUntil([] { return false; }, 600);
  EXPECT_FALSE(IsWindowVisible(bar));

  // Another program in front: the task bar is back, with that program's title.
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\shellprobe.exe", L"window"));
  HWND probe = harness::WaitForWindow(L"TARVO_SHELLPROBE");
  ASSERT_NE(nullptr, probe);
  SetForegroundWindow(probe);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) && TextOf(bar) == L"ShellProbe"; }, 3000));
  // The full-screen window in front again: the task bar goes again.
  SetForegroundWindow(full);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(bar); }, 3000));
  // It is closed: the task bar is back for good.
  DestroyWindow(full);
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(bar) != FALSE; }, 3000));
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 1, kTaskBarBlue); }, 3000));
  EXPECT_EQ(nullptr, GetPropW(bar, aygshell::kFullScreenWindowProp));
}

TEST_F(ShellTest, PowerKeyAndRequestsTurnTheScreenDarkAndATapOrKeyTurnsItOn) {
  ASSERT_NE(nullptr, StartShell());
  enum How { kKeyOff, kTap, kOtherKey, kOnRequest, kOffRequest, kCoreOff, kCoreOn };
  const struct {
    const char* what;
    How off, on;
  } kCases[] = {
      {"power key, then a tap", kKeyOff, kTap},
      {"power key, then another key", kKeyOff, kOtherKey},
      {"power key twice", kKeyOff, kKeyOff},
      {"off request, then on request", kOffRequest, kOnRequest},
      {"core call suspend, then core call on", kCoreOff, kCoreOn},
  };
  // Looked up by name, as programs do.
  auto setPower = reinterpret_cast<SetSystemPowerStateFn>(
      GetProcAddress(GetModuleHandleW(L"coredll.dll"), "SetSystemPowerState"));
  ASSERT_NE(nullptr, setPower);
  int cycles = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    for (int step = 0; step < 2; ++step) {
      switch (step == 0 ? c.off : c.on) {
        case kKeyOff: device_input::DeviceKey(kVkOff); break;
        case kTap: device_input::DeviceTap(120, 160); break;
        case kOtherKey: device_input::DeviceKey(VK_SPACE); break;
        case kOnRequest: Request(kPowerOn); break;
        case kOffRequest: Request(kPowerOff); break;
        case kCoreOff: setPower(nullptr, POWER_STATE_SUSPEND, 0); break;
        case kCoreOn: setPower(nullptr, POWER_STATE_ON, 0); break;
      }
      if (step == 0) {
        EXPECT_TRUE(WaitUntil(ScreenIsDark, 3000)) << std::hex << ScreenPixel(120, 160);
      }
    }
    ++cycles;
    EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 200, kWhite); }, 3000));
    EXPECT_TRUE(WaitUntil([&] { return LogCount(kLogPowerOn) == cycles; }, 3000));
    EXPECT_EQ(cycles, LogCount(kLogPowerOff));
  }
}

TEST_F(ShellTest, TapThatWakesTheDeviceReachesNoWindow) {
  ASSERT_NE(nullptr, StartShell());
  ASSERT_NE(nullptr, StartProgram(L"\\Windows\\shellprobe.exe", L"tray"));
  ASSERT_TRUE(WaitUntil([] { return ScreenPixelIs(228, 307, kProbeGreen); }, 5000));
  device_input::DeviceKey(kVkOff);
  ASSERT_TRUE(WaitUntil(ScreenIsDark, 3000));
  device_input::DeviceTap(228, 307);
  ASSERT_TRUE(WaitUntil([] { return ScreenPixelIs(228, 307, kProbeGreen); }, 3000));
  // A tap now reaches the icon; the waking one did not.
  device_input::DeviceTap(228, 307);
  ASSERT_TRUE(WaitUntil([] { return RegDword(L"Msg514") != kNone; }, 3000));
  EXPECT_EQ(1u, RegDword(L"Msg513"));
  EXPECT_EQ(2u, RegDword(L"Msg514"));
}

TEST_F(ShellTest, ProgramsAndShortcutsInTheStartupFolderStartAtBoot) {
  const struct {
    const wchar_t* entry;
    bool shortcut;
  } kCases[] = {
      {L"\\Windows\\StartUp\\shellprobe.exe", false},
      {L"\\Windows\\StartUp\\Probe.lnk", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.entry));
    if (c.shortcut)
      ASSERT_TRUE(SHCreateShortcut(c.entry, L"\"\\Windows\\shellprobe.exe\""));
    else
      ASSERT_TRUE(CopyFileW(L"\\Windows\\shellprobe.exe", c.entry, FALSE));
    // Created before the shell starts, so that an early start of the program is not missed. It is
    // a manual-reset event and stays set once signalled; if it exists already under this name, the
    // call opens it, and the reset clears what an earlier run left.
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"TarvoShellProbeStarted");
    ResetEvent(started);
    ASSERT_NE(nullptr, StartShell());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, 5000));
    CloseHandle(started);
    EXPECT_TRUE(WaitUntil([&] { return LogCount(c.entry) == 1; }, 3000));
    // The program's file stays in use until its process has gone.
    EXPECT_TRUE(WaitUntil([&] { return DeleteFileW(c.entry) != FALSE; }, 3000));
    EndShell();
  }
}

TEST_F(ShellTest, ProgramRegisteredToRunAtATimeStartsThenAndWakesTheDevice) {
  ASSERT_NE(nullptr, StartShell());
  const wchar_t kProbe[] = L"\\Windows\\shellprobe.exe";
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"TarvoShellProbeStarted");
  ResetEvent(started);
  auto registered = [](const wchar_t* app) {
    return RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, app, RRF_RT_REG_BINARY,
                        nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  };
  auto inSeconds = [](int seconds) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME ft;
    SystemTimeToFileTime(&now, &ft);
    ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += static_cast<LONGLONG>(seconds) * 10000000;
    ft = {t.LowPart, t.HighPart};
    SYSTEMTIME at;
    FileTimeToSystemTime(&ft, &at);
    return at;
  };

  // An hour ahead: it stays registered and unstarted while another program
  // whose time has come is started and unregistered.
  const wchar_t kOther[] = L"\\Windows\\probe.exe";
  SYSTEMTIME later = inSeconds(3600), past = inSeconds(-60);
  ASSERT_TRUE(CeRunAppAtTime(kProbe, &later));
  ASSERT_TRUE(CeRunAppAtTime(kOther, &past));
  EXPECT_TRUE(WaitUntil([&] { return !registered(kOther); }, 3000));
  EXPECT_TRUE(registered(kProbe));
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(started, 0));

  // Its time has come while the device is off: it starts and the device wakes.
  Request(kPowerOff);
  ASSERT_TRUE(WaitUntil(ScreenIsDark, 3000));
  SYSTEMTIME due = inSeconds(-1);
  ASSERT_TRUE(CeRunAppAtTime(kProbe, &due));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, 5000));
  CloseHandle(started);
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(120, 200, kWhite); }, 3000));
  EXPECT_FALSE(registered(kProbe));
  std::wstring line = std::wstring(kLogRunAtTime) + kProbe;
  EXPECT_EQ(1, LogCount(line.c_str()));
  EXPECT_EQ(1, LogCount(kLogPowerOn));
}

TEST_F(ShellTest, TaskBarClockAndRunAtTimeFollowTheDeviceClockIntoTheNewYear) {
  ASSERT_NE(nullptr, StartShell());
  // The clock's part of the task bar, left of the close button.
  const RECT kClockArea = {150, 0, 240 - kCloseButtonWidth, kTaskBarHeight};
  auto settledClock = [&] {
    // The task bar looks at the clock every tick (200 ms): three ticks.
    Sleep(600);
    return ScreenArea(kClockArea);
  };
  SYSTEMTIME afterMidnight = harness::TimeOf(2027, 1, 1, 0, 0, 5),
             lastSeconds = harness::TimeOf(2026, 12, 31, 23, 59, 50), newYear = harness::TimeOf(2027, 1, 1);
  ASSERT_TRUE(SetLocalTime(&afterMidnight));
  const std::vector<DWORD> midnightClock = settledClock();

  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"TarvoShellProbeStarted");
  ResetEvent(started);
  ASSERT_TRUE(SetLocalTime(&lastSeconds));
  const wchar_t kProbe[] = L"\\Windows\\shellprobe.exe";
  ASSERT_TRUE(CeRunAppAtTime(kProbe, &newYear));
  EXPECT_NE(midnightClock, settledClock()) << "the task bar clock did not follow the device clock";

  // Until the device clock reaches the year's first second the program waits.
  bool early = false, fired = false;
  for (DWORD waited = 0; waited < 15000 && !fired; waited += 50) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    fired = WaitForSingleObject(started, 0) == WAIT_OBJECT_0;
    if (fired && now.wYear == 2026) early = true;
    if (!fired) Sleep(50);
  }
  CloseHandle(started);
  EXPECT_TRUE(fired);
  EXPECT_FALSE(early) << "the registration ran before the year changed";
  EXPECT_TRUE(WaitUntil([&] { return ScreenArea(kClockArea) == midnightClock; }, 3000))
      << "the task bar clock did not pass midnight with the device clock";
  // The device log's stamps are the device clock's too.
  const std::string log = harness::DeviceLogText();
  const std::string line = Narrow(std::wstring(kLogRunAtTime) + kProbe);
  const size_t found = log.find(line);
  ASSERT_NE(std::string::npos, found) << log;
  const size_t lineStart = log.rfind('\n', found);
  const std::string stamp = log.substr(lineStart == std::string::npos ? 0 : lineStart + 1, 18);
  EXPECT_EQ("2027-01-01 00:00:0", stamp) << log;
}

TEST_F(ShellTest, StartMenuListsTheStartMenuProgramsAndStartsOneByATap) {
  // Only what the test puts in the Start menu folders: one program, then Settings.
  for (const wchar_t* folder : {coredll::kStartMenuFolder, coredll::kProgramsFolder}) {
    WIN32_FIND_DATAW found;
    const std::wstring base = std::wstring(folder) + L"\\";
    HANDLE search = FindFirstFileW((base + L"*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do DeleteFileW((base + found.cFileName).c_str());
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  const std::wstring shortcut = std::wstring(coredll::kProgramsFolder) + L"\\Shell Probe.lnk";
  ASSERT_TRUE(SHCreateShortcut(const_cast<wchar_t*>(shortcut.c_str()),
                               const_cast<wchar_t*>(L"\"\\Windows\\shellprobe.exe\" window")));
  ASSERT_NE(nullptr, StartShell());
  HWND menu = FindWindowW(kStartMenuClass, nullptr);
  ASSERT_NE(nullptr, menu);
  auto openMenu = [&] {
    device_input::DeviceTap(kStartIconCentre, kTaskBarHeight / 2);
    return WaitUntil([&] { return IsWindowVisible(menu) != FALSE; }, 10000);
  };
  // Row r's middle on the screen (below the menu's one-pixel border).
  auto rowY = [](int r) { return kTaskBarHeight + 1 + r * kStartMenuRowHeight + kStartMenuRowHeight / 2; };

  ASSERT_TRUE(openMenu());
  RECT r;
  GetWindowRect(menu, &r);
  EXPECT_EQ(2 * kStartMenuRowHeight + 2, r.bottom - r.top) << "one program and Settings";
  device_input::DeviceTap(40, rowY(0));
  HWND probe = harness::WaitForWindow(L"TARVO_SHELLPROBE");
  EXPECT_NE(nullptr, probe) << "the program did not start";
  EXPECT_FALSE(IsWindowVisible(menu));
  EXPECT_EQ(1, LogCount((std::wstring(kLogStartMenuStart) + shortcut).c_str()));
  // Each program started goes before the next tap: a window still coming up
  // takes the front from the menu, and the menu closes, as it should.
  if (probe) PostMessageW(probe, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(probe); }, 10000));

  ASSERT_TRUE(openMenu());
  device_input::DeviceTap(40, rowY(1));
  HWND panel = harness::WaitForWindow(L"CtlPnlHost");
  EXPECT_NE(nullptr, panel) << "Settings did not open the control panel";
  if (panel) PostMessageW(panel, WM_CLOSE, 0, 0);
  // The panel's going hands the front back to the Today screen; a menu opened
  // before that would close with it.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(panel); }, 10000));

  // A tap elsewhere closes the menu and starts nothing.
  ASSERT_TRUE(openMenu());
  device_input::DeviceTap(200, 250);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(menu); }, 3000));
  EXPECT_EQ(2, LogCount(kLogStartMenuStart));
}

TEST_F(ShellTest, TrayIconAppearsOnTheMenuBarAndATapReachesItsCallback) {
  ASSERT_NE(nullptr, StartShell());
  HANDLE probe = StartProgram(L"\\Windows\\shellprobe.exe", L"tray");
  ASSERT_NE(nullptr, probe);
  // The first icon takes the rightmost cell.
  ASSERT_TRUE(WaitUntil([] { return ScreenPixelIs(228, 307, kProbeGreen); }, 5000))
      << std::hex << ScreenPixel(228, 307);
  device_input::DeviceTap(228, 307);
  // The press arrives first, then the release, both with the icon's id.
  ASSERT_TRUE(WaitUntil([] { return RegDword(L"Msg514") != kNone; }, 3000));
  EXPECT_EQ(13u, RegDword(L"Id"));
  EXPECT_EQ(1u, RegDword(L"Msg513"));
  EXPECT_EQ(2u, RegDword(L"Msg514"));
  // The probe answers the release by changing its icon.
  EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(228, 307, kProbeBlue); }, 3000))
      << std::hex << ScreenPixel(228, 307);
}

TEST_F(ShellTest, TrayIconGoesWhenItsProgramRemovesItOrEnds) {
  ASSERT_NE(nullptr, StartShell());
  const char* kWays[] = {"removed", "ended"};
  for (const char* way : kWays) {
    SCOPED_TRACE(way);
    HANDLE probe = StartProgram(L"\\Windows\\shellprobe.exe", L"tray");
    ASSERT_NE(nullptr, probe);
    ASSERT_TRUE(WaitUntil([] { return ScreenPixelIs(228, 307, kProbeGreen); }, 5000));
    if (way == kWays[0]) {
      PostMessageW(harness::WaitForWindow(L"TARVO_SHELLPROBE"), WM_CLOSE, 0, 0);
      EXPECT_EQ(0u, WaitForExit(probe));
    } else {
      TerminateProcess(probe, 1);
      EXPECT_EQ(1u, WaitForExit(probe));
    }
    EXPECT_TRUE(WaitUntil([] { return ScreenPixelIs(228, 307, kMenuBarGrey); }, 3000));
  }
}

TEST_F(ShellTest, RestartEndsSuiteProgramsAndBootsTheShellAgain) {
  HWND bar = StartShell();
  ASSERT_NE(nullptr, bar);
  // The new shell's task bar has the same window class, so the process id is what tells the two
  // apart.
  const DWORD firstShell = ProcessOf(bar);
  HANDLE program = StartProgram(L"\\Windows\\probe.exe", L"window");
  ASSERT_NE(nullptr, program);
  ASSERT_NE(nullptr, harness::WaitForWindow(L"TARVO_PROBE"));
  // Copied after the first boot has gone through the folder, so the signal awaited below can come
  // only from the second boot.
  ASSERT_TRUE(CopyFileW(L"\\Windows\\shellprobe.exe", L"\\Windows\\StartUp\\shellprobe.exe", FALSE));
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"TarvoShellProbeStarted");
  ResetEvent(started);

  // As programs restart the device: the core's reboot request.
  ASSERT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
  // The program is not asked by the test to end; the shell ends it through EndSuitePrograms before
  // it starts itself again.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(program, 10000));
  HWND newBar = nullptr;
  // There is a time without a task bar, and before it the old one can still be found. Both give
  // false, and the search goes on.
  EXPECT_TRUE(WaitUntil([&] {
    newBar = FindWindowW(kTaskBarClass, nullptr);
    return newBar && ProcessOf(newBar) != firstShell;
  }, 10000));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started, 5000));
  CloseHandle(started);
  EXPECT_EQ(1, LogCount(kLogRestart));
  EXPECT_EQ(1, LogCount(kLogProgramsEnded));
  // One line from each of the two shells: the log outlives the restart.
  EXPECT_EQ(2, LogCount(kLogBoot));
}

}  // namespace
