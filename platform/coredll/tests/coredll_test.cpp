// The core calls as the suite's programs make them: by ordinal and by name
// through LoadLibrary, and through coredll's import library.
#include <windows.h>
#include <mmsystem.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "coredll.h"
#include "coredll_private.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "message_recorder.h"
#include "test_window.h"

using harness::DeviceLogText;
using harness::DeviceTest;
using harness::Narrow;

namespace {

// Tests the core calls by their visible effects: return values, device registry values, device log
// lines, files and window messages. CoreLibraryTest loads the library at run time and can put up a
// window of the task bar's class to catch power requests, while CoreTest calls the functions
// directly. Cases are mostly tables walked in order, and in some of them a row relies on the state
// the row before it left. Posted messages must be pumped before a recorder is checked, and the
// device log is read after the calls it should show.
void SetDeviceDword(const wchar_t* name, DWORD value) {
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, name, REG_DWORD,
                                           &value, sizeof(value)));
}

void SetDeviceString(const wchar_t* name, const wchar_t* value) {
  // The size is in bytes and includes the terminator: a text of 40 characters is stored as 82
  // bytes.
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey, name, REG_SZ, value,
                            static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))));
}

HWND CreatePlainWindow(const wchar_t* cls) { return harness::CreateTestWindow(cls, DefWindowProcW, 0, 0, 20, 20); }

// The library as Restart, ResetPrompt and Rousa reach it: loaded at run time.
class CoreLibraryTest : public DeviceTest {
 protected:
  // The base fixture is set up before the library is loaded and torn down after it is freed. The
  // path check proves that the device's own copy was loaded and not another coredll.dll from the
  // search path.
  void SetUp() override {
    DeviceTest::SetUp();
    core_ = LoadLibraryW(L"coredll.dll");
    ASSERT_NE(nullptr, core_);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(core_, path, MAX_PATH);
    ASSERT_EQ(0, _wcsicmp(L"D:\\Windows\\coredll.dll", path)) << Narrow(path);
  }
  void TearDown() override {
    // The window exists only in tests that called StandInForTheShell; it has to be destroyed by
    // the thread that created it, which is this one.
    if (shell_) DestroyWindow(shell_);
    FreeLibrary(core_);
    DeviceTest::TearDown();
  }
  // A window of the task bar's class in this thread, recording the power requests.
  void StandInForTheShell() {
    shell_ = CreatePlainWindow(devshell::kTaskBarClass);
    ASSERT_NE(nullptr, shell_);
    // Registering the same string gives the same message number throughout the session, so the
    // test and the sender agree on it without sharing a constant.
    power_ = RegisterWindowMessageW(devshell::kDevicePowerMessage);
    ASSERT_TRUE(recorder_.Start(shell_, {power_}));
  }
  // Power requests are posted, not sent, so they wait in this thread's queue until this loop
  // dispatches them. Call it before checking recorder_; it returns as soon as the queue is empty.
  void PumpMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }

  HMODULE core_ = nullptr;
  HWND shell_ = nullptr;
  UINT power_ = 0;
  harness::MessageRecorder recorder_;
};

// GetProcAddress returns an untyped pointer, so the signature and the WINAPI calling convention
// here must match the exported function; the compiler cannot check it.
typedef BOOL(WINAPI* KernelIoControlFn)(DWORD, void*, DWORD, void*, DWORD, DWORD*);
typedef void(WINAPI* CleanRebootFn)();

TEST_F(CoreLibraryTest, RebootByOrdinal557RestartsTheDeviceThroughTheShell) {
  StandInForTheShell();
  // An ordinal is passed in place of a name pointer, so this lookup depends on the export number
  // and not on the function's name.
  auto ioctl = reinterpret_cast<KernelIoControlFn>(GetProcAddress(core_, MAKEINTRESOURCEA(557)));
  ASSERT_NE(nullptr, ioctl);
  // A value the call must overwrite: a successful reboot request reports 0 bytes returned.
  DWORD returned = 0xdeadbeef;
  EXPECT_TRUE(ioctl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(0u, returned);
  SetLastError(0xdeadbeef);
  // Any code but IOCTL_HAL_REBOOT is refused before anything is logged or asked, so the recorder
  // below must still see a single restart request. The null returned pointer is allowed.
  EXPECT_FALSE(ioctl(0x01010054, nullptr, 0, nullptr, 0, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
  PumpMessages();
  using namespace harness;
  EXPECT_TRUE(recorder_.Matches({{power_, kPosted | kWParam, devshell::kRestart, 0}}));
  EXPECT_NE(std::string::npos, DeviceLogText().find("core: restart requested (warm)")) << DeviceLogText();
}

// Both restarts run against one armed flag. The first consumes it and logs "clean", the second
// finds it gone and logs "warm".
TEST_F(CoreLibraryTest, Ordinal615MakesOnlyTheNextRestartACleanOne) {
  auto clean = reinterpret_cast<CleanRebootFn>(GetProcAddress(core_, MAKEINTRESOURCEA(615)));
  auto ioctl = reinterpret_cast<KernelIoControlFn>(GetProcAddress(core_, MAKEINTRESOURCEA(557)));
  ASSERT_NE(nullptr, clean);
  ASSERT_NE(nullptr, ioctl);
  clean();
  ASSERT_TRUE(ioctl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));  // no shell: still done
  ASSERT_TRUE(ioctl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
  std::string log = DeviceLogText();
  size_t cleanAt = log.find("core: restart requested (clean)");
  ASSERT_NE(std::string::npos, cleanAt) << log;
  // The search starts at the clean entry, so the warm one has to come after it; a warm line logged
  // first would not satisfy the test.
  EXPECT_NE(std::string::npos, log.find("core: restart requested (warm)", cleanAt)) << log;
}

TEST_F(CoreLibraryTest, SetSystemPowerStateByNameAsksTheShellForEachState) {
  StandInForTheShell();
  // As the alarm clock finds it: by its device path, then by name.
  HMODULE byPath = LoadLibraryW(L"\\Windows\\coredll.dll");
  // Loading the same file again gives the same module handle and only raises its reference count.
  ASSERT_EQ(core_, byPath);
  auto setPower = reinterpret_cast<SetSystemPowerStateFn>(GetProcAddress(byPath, "SetSystemPowerState"));
  // Drops just the extra reference. The fixture's own one keeps the library mapped, so setPower
  // stays valid for the calls below.
  FreeLibrary(byPath);
  ASSERT_NE(nullptr, setPower);
  // The "Reset" row shows that names are compared without regard to case and replace the state of
  // 0. The "sideways" row fails although its state is valid, because an unknown name does not fall
  // back to the state argument.
  const struct {
    const wchar_t* name;
    DWORD state;
    DWORD result;
    const char* log;
  } kCases[] = {
      {nullptr, POWER_STATE_ON, ERROR_SUCCESS, "core: power on requested (state 0x00010000, forced)"},
      {nullptr, POWER_STATE_SUSPEND, ERROR_SUCCESS, "core: power off requested (state 0x00200000, forced)"},
      {L"Reset", 0, ERROR_SUCCESS, "core: power restart requested (state 0x00800000, forced)"},
      {nullptr, 0, ERROR_INVALID_PARAMETER, nullptr},
      {L"sideways", POWER_STATE_ON, ERROR_INVALID_PARAMETER, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(c.result, setPower(c.name, c.state, POWER_FORCE));
    if (c.log) {
      EXPECT_NE(std::string::npos, DeviceLogText().find(c.log)) << DeviceLogText();
    }
  }
  PumpMessages();
  using namespace harness;
  // Three requests for five calls: the two rejected rows must not reach the shell, and the others
  // must arrive in table order.
  EXPECT_TRUE(recorder_.Matches({{power_, kPosted | kWParam, devshell::kPowerOn, 0},
                                 {power_, kPosted | kWParam, devshell::kPowerOff, 0},
                                 {power_, kPosted | kWParam, devshell::kRestart, 0}}));
}

class CoreTest : public DeviceTest {};

TEST_F(CoreTest, EventModifySetsResetsAndPulses) {
  // A manual-reset event, so a successful wait leaves it signaled and each row sees only what
  // EventModify did.
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(nullptr, ev);
  // The second EVENT_SET makes the pulse start from a signaled event. A pulse leaves the event
  // reset, and with no thread waiting the zero-length wait after it times out.
  const struct {
    DWORD op;
    DWORD wait;
  } kCases[] = {{EVENT_SET, WAIT_OBJECT_0}, {EVENT_RESET, WAIT_TIMEOUT},
                {EVENT_SET, WAIT_OBJECT_0}, {EVENT_PULSE, WAIT_TIMEOUT}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.op);
    EXPECT_TRUE(EventModify(ev, c.op));
    EXPECT_EQ(c.wait, WaitForSingleObject(ev, 0));
  }
  SetLastError(0xdeadbeef);
  // An operation that is none of the three must fail with ERROR_INVALID_PARAMETER; the last error
  // was overwritten first so that an old value cannot pass.
  EXPECT_FALSE(EventModify(ev, 7));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
  CloseHandle(ev);
}

TEST_F(CoreTest, PowerStatusComesFromTheDeviceKeyWithDefaults) {
  // The rows sit around the limits in BatteryFlagFor: 20 is below 33 and so low, 3 and 0 are below
  // 5 and so critical as well, and 100 on mains is not charging. In the last row 255 is no
  // percentage and 7 no line state, so both are reported as unknown.
  const struct {
    DWORD percent;  // 0xFFFFFFFF: value absent
    DWORD line;     // 0xFFFFFFFF: value absent
    BYTE acStatus, flag, lifePercent;
  } kCases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF, AC_LINE_OFFLINE, BATTERY_FLAG_HIGH, 100},
      {55, 1, AC_LINE_ONLINE, BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING, 55},
      {100, 1, AC_LINE_ONLINE, BATTERY_FLAG_HIGH, 100},
      {20, 0, AC_LINE_OFFLINE, BATTERY_FLAG_LOW, 20},
      {3, 0, AC_LINE_OFFLINE, BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL, 3},
      {0, 0, AC_LINE_OFFLINE, BATTERY_FLAG_LOW | BATTERY_FLAG_CRITICAL, 0},
      {255, 7, AC_LINE_UNKNOWN, BATTERY_FLAG_UNKNOWN, BATTERY_PERCENTAGE_UNKNOWN},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.percent);
    // Removes what the previous row stored; otherwise the row with absent values would read old
    // ones instead of the defaults.
    ASSERT_TRUE(harness::DeleteKeyTree(HKEY_LOCAL_MACHINE, coredll::kDeviceKey));
    if (c.percent != 0xFFFFFFFF) SetDeviceDword(coredll::kBatteryPercentValue, c.percent);
    if (c.line != 0xFFFFFFFF) SetDeviceDword(coredll::kACLineValue, c.line);
    SYSTEM_POWER_STATUS_EX s;
    // Filled with garbage so that fields the call leaves unwritten show up; Reserved1 is expected
    // to be 0, not 0xCC.
    memset(&s, 0xCC, sizeof(s));
    ASSERT_TRUE(GetSystemPowerStatusEx(&s, TRUE));
    EXPECT_EQ(c.acStatus, s.ACLineStatus);
    EXPECT_EQ(c.flag, s.BatteryFlag);
    EXPECT_EQ(c.lifePercent, s.BatteryLifePercent);
    EXPECT_EQ(BATTERY_FLAG_HIGH, s.BackupBatteryFlag);
    EXPECT_EQ(100, s.BackupBatteryLifePercent);
    EXPECT_EQ(BATTERY_LIFE_UNKNOWN, s.BatteryLifeTime);
    EXPECT_EQ(0, s.Reserved1);
  }
  EXPECT_FALSE(GetSystemPowerStatusEx(nullptr, FALSE));
}

TEST_F(CoreTest, StoreInformationIsTheDeviceDrivesUseWithinTwoGigabytesEach) {
  STORE_INFORMATION info = {0xdeadbeef, 0xdeadbeef};
  ASSERT_TRUE(GetStoreInformation(&info));
  ULARGE_INTEGER available, total, free;
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"\\", &available, &total, &free));
  // The drive's 64-bit free space is capped at 0x7FFFFFFF: 5 GB free is reported as 0x7FFFFFFF, 1
  // GB as it is. The explicit template argument is needed because the two operands differ in type.
  EXPECT_EQ(std::min<ULONGLONG>(free.QuadPart, 0x7FFFFFFF), info.dwFreeSize);
  EXPECT_LE(info.dwStoreSize, 0x7FFFFFFFu);
  EXPECT_GT(info.dwStoreSize, 0u);
  EXPECT_FALSE(GetStoreInformation(nullptr));
}

TEST_F(CoreTest, OemAndPlatformTextsAreTheDevicesAndSettable) {
  wchar_t text[32];
  wmemset(text, L'x', 32);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(text), text, 0));
  EXPECT_STREQ(coredll::kDefaultOemInfo, text);
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof(text), text, 0));
  EXPECT_STREQ(L"PocketPC", text);

  SetDeviceString(coredll::kOemInfoValue, L"Maker Pocket H3800");
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(text), text, 0));
  EXPECT_STREQ(L"Maker Pocket H3800", text);
  // A text longer than the buffer is cut to fit, terminated.
  SetDeviceString(coredll::kOemInfoValue, L"0123456789012345678901234567890123456789");
  text[31] = L'x';
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof(text), text, 0));
  EXPECT_STREQ(L"0123456789012345678901234567890", text);
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETOEMINFO, 0, text, 0));

  // The work area is the screen between the task bar and the menu bar.
  RECT work = {-1, -1, -1, -1};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const RECT kWorkArea = {0, 26, 240, 294};
  EXPECT_TRUE(EqualRect(&kWorkArea, &work)) << work.left << "," << work.top << "," << work.right << "," << work.bottom;
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));

  // Every other action is the desktop's.
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  EXPECT_GT(metrics.iCaptionHeight, 0);
}

TEST_F(CoreTest, StartupAndDocumentFoldersAreDeviceFolders) {
  // The last row adds CSIDL_FLAG_CREATE to the folder number; the lookup has to ignore that bit
  // and still find the programs folder.
  const struct {
    int csidl;
    const wchar_t* path;
  } kCases[] = {{CSIDL_STARTUP, L"\\Windows\\StartUp"}, {CSIDL_PERSONAL, L"\\My Documents"},
                {CSIDL_PROGRAMS | CSIDL_FLAG_CREATE, L"\\Windows\\Start Menu\\Programs"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.csidl);
    wchar_t path[MAX_PATH] = L"sentinel";
    // Removes the folder only if it is empty. The call below passes FALSE for create, yet the
    // folder must exist afterwards.
    RemoveDirectoryW(c.path);  // the handheld always has them: a missing one is made
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, c.csidl, FALSE));
    EXPECT_STREQ(c.path, path);
    DWORD attributes = GetFileAttributesW(path);
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
  }
}

TEST_F(CoreTest, RunAtTimeRegistrationIsStoredLoggedAndRemoved) {
  const wchar_t kApp[] = L"\\Windows\\Wake1.exe";
  // The third member is the day of the week and the fourth the day of the month, so 6 means
  // Saturday and 19 is the day shown in the log.
  SYSTEMTIME at = {2026, 12, 6, 19, 7, 30, 0, 0};
  ASSERT_TRUE(CeRunAppAtTime(kApp, &at));
  SYSTEMTIME stored = {};
  DWORD size = sizeof(stored);
  // The program's path is the name of the registry value and the raw SYSTEMTIME its data, so the
  // bytes can be compared directly.
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, kApp,
                                        RRF_RT_REG_BINARY, nullptr, &stored, &size));
  EXPECT_EQ(0, memcmp(&at, &stored, sizeof(at)));
  EXPECT_NE(std::string::npos,
            DeviceLogText().find("run at time: \\Windows\\Wake1.exe at 2026-12-19 07:30:00"))
      << DeviceLogText();

  // A null time removes the registration.
  ASSERT_TRUE(CeRunAppAtTime(kApp, nullptr));
  // Without a buffer this only asks whether the value exists, whatever its type.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, kApp,
                                               RRF_RT_ANY, nullptr, nullptr, nullptr));
  EXPECT_NE(std::string::npos, DeviceLogText().find("run at time: \\Windows\\Wake1.exe removed"));

  SYSTEMTIME bad = at;
  // Month 13 makes an otherwise valid time invalid, so the refusal can only come from checking the
  // time.
  bad.wMonth = 13;
  EXPECT_FALSE(CeRunAppAtTime(kApp, &bad));
  EXPECT_FALSE(CeRunAppAtTime(nullptr, &at));
}

// A PCM wave file of the given length in milliseconds (8000 bytes a second).
void WriteWave(const wchar_t* path, DWORD ms) {
  // At 8000 bytes a second one millisecond is 8 bytes, so 250 ms gives 2000 bytes of data.
  const DWORD data = ms * 8;
  // The eleven DWORDs make 44 header bytes. The second one counts what follows the first eight
  // bytes: the other 36 and the data. They rely on the little-endian byte order of Windows.
  const DWORD header[] = {0x46464952, 36 + data, 0x45564157, 0x20746D66, 16, 0x00010001,
                          8000, 8000, 0x00080001, 0x61746164, data};
  std::string bytes(reinterpret_cast<const char*>(header), sizeof(header));
  bytes.append(data, '\x80');
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  DWORD done = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(f);
}

TEST_F(CoreTest, MessageBoxesFitTheScreenTheirTextWrappedAndTheirButtonsBelowIt) {
  const struct {
    const wchar_t* text;
    UINT type;
    int answer;
  } kCases[] = {
      {L"Short.", MB_OK, IDOK},
      {L"There is a same named file in Ringtone folder. Do you want to change the name to Chime01.wav?",
       MB_YESNO | MB_ICONQUESTION, IDNO},
      {L"The ringtone settings could not be saved. Retry, or Cancel to close without saving them.",
       MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL},
  };
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  for (const auto& c : kCases) {
    SCOPED_TRACE(Narrow(c.text));
    int answer = 0;
    std::thread shown([&] { answer = MessageBoxW(nullptr, c.text, L"Fit", c.type); });
    HWND box = nullptr;
    ASSERT_TRUE(harness::WaitUntil([&] {
      box = FindWindowW(L"#32770", L"Fit");
      return box && IsWindowVisible(box);
    }, 5000));
    RECT outer, text;
    GetWindowRect(box, &outer);
    GetWindowRect(GetDlgItem(box, 0xFFFF), &text);
    EXPECT_GE(outer.left, 0);
    EXPECT_LE(outer.right, screen);
    EXPECT_TRUE(text.left >= outer.left && text.right <= outer.right) << "the text inside the box";
    int buttons = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t cls[16] = L"";
      GetClassNameW(child, cls, 16);
      if (lstrcmpiW(cls, L"Button") != 0) continue;
      ++buttons;
      RECT r;
      GetWindowRect(child, &r);
      EXPECT_TRUE(r.left >= outer.left && r.right <= outer.right && r.bottom <= outer.bottom) << "a button inside";
      EXPECT_GE(r.top, text.bottom) << "a button below the text";
    }
    EXPECT_GE(buttons, 1);
    PostMessageW(box, WM_COMMAND, c.answer, 0);
    shown.join();
    EXPECT_EQ(c.answer, answer);
  }
}

// Plays one 250 ms file asynchronously and synchronously, then a missing one. The length in the
// log is worked out from the file, so the test needs no sound hardware; without it the synchronous
// call waits out the 250 ms.
TEST_F(CoreTest, SoundsPlayedAreLoggedWithTheirLength) {
  WriteWave(L"\\Temp\\Ring.wav", 250);
  EXPECT_TRUE(sndPlaySoundW(L"\\Temp\\Ring.wav", SND_ASYNC));
  EXPECT_TRUE(sndPlaySoundW(L"\\Temp\\Ring.wav", 0));
  EXPECT_FALSE(sndPlaySoundW(L"\\Temp\\Missing.wav", SND_ASYNC));
  std::string log = DeviceLogText();
  EXPECT_NE(std::string::npos, log.find("sound: played \\Temp\\Ring.wav (250 ms, async)")) << log;
  // The closing bracket and line end right after the length tell this entry from the asynchronous
  // one.
  EXPECT_NE(std::string::npos, log.find("sound: played \\Temp\\Ring.wav (250 ms)\n")) << log;
  EXPECT_NE(std::string::npos, log.find("sound: not played: \\Temp\\Missing.wav")) << log;
}

TEST_F(CoreTest, WaveOutVolumeIsKeptAndLogged) {
  DWORD volume = 0;
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutGetVolume(nullptr, &volume));
  // With nothing stored yet, the volume read is the default, which is the full DWORD.
  EXPECT_EQ(0xFFFFFFFFu, volume);
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutSetVolume(nullptr, 0x7FFF7FFF));
  ASSERT_EQ(MMSYSERR_NOERROR, waveOutGetVolume(nullptr, &volume));
  // The value must come back bit for bit, as it is read from the stored device value and not from
  // a sound device that might round it.
  EXPECT_EQ(0x7FFF7FFFu, volume);
  EXPECT_NE(std::string::npos, DeviceLogText().find("sound: volume 0x7FFF7FFF")) << DeviceLogText();
  EXPECT_EQ(MMSYSERR_INVALPARAM, waveOutGetVolume(nullptr, nullptr));
}

TEST_F(CoreTest, IdleTimerResetIsLogged) {
  SystemIdleTimerReset();
  EXPECT_NE(std::string::npos, DeviceLogText().find("core: idle timer reset\n"));
}

// A program's debug output lands in the device log, one line per call whether
// or not the text ends in a line break.
TEST_F(CoreTest, DebugOutputIsADeviceLogLine) {
  OutputDebugStringW(L"probe: first\r\n");
  OutputDebugStringW(L"probe: second");
  OutputDebugStringW(nullptr);
  const std::string log = DeviceLogText();
  EXPECT_NE(std::string::npos, log.find(" probe: first\n")) << log;
  EXPECT_NE(std::string::npos, log.find(" probe: second\n")) << log;
  EXPECT_EQ(std::string::npos, log.find("\r")) << log;
  EXPECT_EQ(std::string::npos, log.find(" \n")) << log;
}

TEST_F(CoreTest, PostKeybdMessagePostsKeyAndCharacterMessages) {
  HWND hwnd = CreatePlainWindow(L"KEYBD_TEST");
  ASSERT_NE(nullptr, hwnd);
  // Needed for the rows that do not name hwnd as their target: their keys go to the window with
  // the focus.
  SetForegroundWindow(hwnd);
  SetFocus(hwnd);
  // Enter and the arrows, as the remote display server plays them back.
  const struct {
    HWND target;
    UINT vkey, flags;
    std::vector<harness::ExpectedMessage> expected;
  } kCases[] = {
      {hwnd, VK_RETURN, 0x20000080, {{WM_KEYDOWN, harness::kPosted | harness::kWParam, VK_RETURN, 0},
                                     {WM_CHAR, harness::kPosted | harness::kWParam, VK_RETURN, 0}}},
      {reinterpret_cast<HWND>(-1), VK_UP, 0x00010080,
       {{WM_KEYDOWN, harness::kPosted | harness::kWParam, VK_UP, 0}}},
      {nullptr, VK_RETURN, 0x20010000, {{WM_KEYUP, harness::kPosted | harness::kWParam, VK_RETURN, 0}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.vkey);
    // A new recorder for each row, so that messages from one row cannot count for the next.
    harness::MessageRecorder rec;
    ASSERT_TRUE(rec.Start(hwnd, {WM_KEYDOWN, WM_KEYUP, WM_CHAR}));
    UINT shift = c.flags, ch = c.vkey;
    EXPECT_TRUE(PostKeybdMessage(c.target, c.vkey, c.flags, 1, &shift, &ch));
    // The loop does not call TranslateMessage, so a WM_CHAR seen here was posted by
    // PostKeybdMessage and not made from the key down.
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    rec.Stop();
    EXPECT_TRUE(rec.Matches(c.expected));
  }
  DestroyWindow(hwnd);
}

// Keys a window of another thread received, in order: "D" key down, "C"
// character, "U" key up, each followed by its code.
// Read by the test only after the thread ended; each key also counts up the
// semaphore g_keyCount.
std::vector<std::string> g_keysSeen;
// Created before the owner thread starts and closed after it is joined, so the window procedure
// always finds it valid.
HANDLE g_keyCount = nullptr;

// Runs on the thread that owns the window. It records the key before releasing the semaphore, so a
// count taken by the test means the entry is in place. Enter pressed, for example, is stored as
// "D13".
LRESULT CALLBACK KeyRecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  const char* kind = m == WM_KEYDOWN ? "D" : m == WM_CHAR ? "C" : m == WM_KEYUP ? "U" : nullptr;
  if (kind) {
    g_keysSeen.push_back(kind + std::to_string(w));
    ReleaseSemaphore(g_keyCount, 1, nullptr);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

TEST_F(CoreTest, KeysForTheForegroundFocusReachAnotherThreadsWindow) {
  g_keysSeen.clear();
  g_keyCount = CreateSemaphoreW(nullptr, 0, 100, nullptr);
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD threadId = 0;
  std::thread owner([&] {
    threadId = GetCurrentThreadId();
    HWND hwnd = harness::CreateTestWindow(L"KEYBD_OTHER_THREAD", KeyRecordingProc, 0, 0, 100, 100,
                                          WS_POPUP | WS_VISIBLE, 0, nullptr, L"keys");
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    SetEvent(ready);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    DestroyWindow(hwnd);
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ready, 5000));
  ASSERT_TRUE(harness::WaitUntil(
      [&] { return GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == threadId; }, 3000));
  UINT shift = 0x20000080, ch = VK_RETURN;
  EXPECT_TRUE(PostKeybdMessage(reinterpret_cast<HWND>(-1), VK_RETURN, shift, 1, &shift, &ch));
  shift = 0x20010000;
  EXPECT_TRUE(PostKeybdMessage(reinterpret_cast<HWND>(-1), VK_RETURN, shift, 1, &shift, &ch));
  for (int i = 0; i < 3 && WaitForSingleObject(g_keyCount, 3000) == WAIT_OBJECT_0; ++i) {
  }
  PostThreadMessageW(threadId, WM_QUIT, 0, 0);
  owner.join();
  EXPECT_EQ((std::vector<std::string>{"D13", "C13", "U13"}), g_keysSeen);
  CloseHandle(ready);
  CloseHandle(g_keyCount);
}

// The power key pressed without its click: the desktop's bit 4 means
// something else, so the key must arrive as the plain key.
TEST_F(CoreTest, SilentKeyEventsArriveAsThePlainKey) {
  harness::KeyRecorder keys;
  ASSERT_TRUE(keys.Start());
  keybd_event(devshell::kVkOff, 0, KEYEVENTF_SILENT, 0);
  keybd_event(devshell::kVkOff, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return keys.Keys().size() >= 2; }, 3000));
  keys.Stop();
  const std::vector<harness::KeyRecorder::Key> expected = {{devshell::kVkOff, WM_KEYDOWN},
                                                          {devshell::kVkOff, WM_KEYUP}};
  EXPECT_EQ(expected, keys.Keys());
}

TEST_F(CoreTest, DisplayPowerStateIsReadAndSetThroughTheScreenEscapes) {
  HDC screen = GetDC(nullptr);
  // Filled with values the call must replace in each member; Length then reports the 12 bytes of
  // the three 4-byte members.
  VIDEO_POWER_MANAGEMENT record = {0xdead, 0xdead, 0xdead};
  ASSERT_EQ(1, ExtEscape(screen, GETPOWERMANAGEMENT, 0, nullptr, sizeof(record),
                         reinterpret_cast<char*>(&record)));
  EXPECT_EQ(12u, record.Length);
  EXPECT_EQ(0u, record.DPMSVersion);
  EXPECT_EQ(kVideoPowerOn, record.PowerState);
  // Each refused state follows an accepted one, and "after" repeats the state set before it: 7
  // must leave the display off and 0 must leave it on.
  const struct {
    ULONG state;
    int result;
    ULONG after;
  } kCases[] = {{kVideoPowerOff, 1, kVideoPowerOff}, {7, -1, kVideoPowerOff},
                {kVideoPowerOn, 1, kVideoPowerOn}, {0, -1, kVideoPowerOn}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.state);
    VIDEO_POWER_MANAGEMENT set = {12, 0, c.state};
    EXPECT_EQ(c.result, ExtEscape(screen, SETPOWERMANAGEMENT, sizeof(set),
                                  reinterpret_cast<const char*>(&set), 0, nullptr));
    ASSERT_EQ(1, ExtEscape(screen, GETPOWERMANAGEMENT, 0, nullptr, sizeof(record),
                           reinterpret_cast<char*>(&record)));
    EXPECT_EQ(c.after, record.PowerState);
  }
  // Eight bytes cannot hold the 12-byte record, so the read must be refused.
  EXPECT_EQ(-1, ExtEscape(screen, GETPOWERMANAGEMENT, 0, nullptr, 8,
                          reinterpret_cast<char*>(&record)));
  ReleaseDC(nullptr, screen);
  const std::string log = DeviceLogText();
  EXPECT_NE(std::string::npos, log.find("display: power off (state 4)")) << log;
  EXPECT_NE(std::string::npos, log.find("display: power on (state 1)")) << log;
}

// The attributes of the entries a listing of pattern gives, by name.
std::vector<std::pair<std::wstring, DWORD>> Listing(const wchar_t* pattern) {
  std::vector<std::pair<std::wstring, DWORD>> entries;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(pattern, &data);
  // A pattern that cannot be opened gives an empty list, not a test failure.
  if (search == INVALID_HANDLE_VALUE) return entries;
  // The first entry comes with the opening call, so it is stored before the next one is asked for.
  do entries.push_back({data.cFileName, data.dwFileAttributes});
  while (FindNextFileW(search, &data));
  FindClose(search);
  return entries;
}

DWORD AttributesIn(const std::vector<std::pair<std::wstring, DWORD>>& entries, const wchar_t* name) {
  for (const auto& e : entries)
    if (e.first == name) return e.second;
  // This value has all bits set, so a check that expects a bit to be clear also fails when the
  // entry is missing.
  return INVALID_FILE_ATTRIBUTES;
}

TEST_F(CoreTest, StorageCardsAreTheNamedRootFoldersMarkedTemporary) {
  // The last written \0 and the literal's own terminator form the double null that ends a
  // REG_MULTI_SZ list; sizeof counts both, in bytes.
  const wchar_t kCards[] = L"Storage Card\0SD\0";
  ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, coredll::kDeviceKey,
                                           coredll::kStorageCardsValue, REG_MULTI_SZ, kCards,
                                           sizeof(kCards)));
  ASSERT_TRUE(CreateDirectoryW(L"\\Storage Card", nullptr));
  // Shares its name with a listed card but lies below the root, so its listing must not mark it.
  ASSERT_TRUE(CreateDirectoryW(L"\\My Documents\\SD", nullptr));
  // A plain file with a card's name: only folders can be marked, so it must show neither
  // attribute.
  HANDLE f = CreateFileW(L"\\SD", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  CloseHandle(f);
  const DWORD kCard = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY;
  // Three spellings of a root listing, with and without an extension and with a drive letter; each
  // has to mark the card.
  for (const wchar_t* pattern : {L"\\*", L"\\*.*", L"D:\\*"}) {
    const auto root = Listing(pattern);
    EXPECT_EQ(kCard, AttributesIn(root, L"Storage Card") & kCard) << Narrow(pattern);
    EXPECT_EQ(0u, AttributesIn(root, L"SD") & kCard) << Narrow(pattern);  // a file of that name
    EXPECT_EQ(0u, AttributesIn(root, L"Windows") & FILE_ATTRIBUTE_TEMPORARY) << Narrow(pattern);
  }
  // The same name further down is an ordinary folder.
  EXPECT_EQ(0u, AttributesIn(Listing(L"\\My Documents\\*"), L"SD") & FILE_ATTRIBUTE_TEMPORARY);
}

}  // namespace
