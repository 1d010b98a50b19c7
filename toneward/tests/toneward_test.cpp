// Toneward as the device runs it: started through the shell, fed calls by the
// radio, observed through the ring tone setting, the radio's clients and the
// phone's lines in the device log.
#include <windows.h>

#include <string>

#include "device_input.h"
#include "device_log.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "phone_calls.h"
#include "process_controls.h"
#include "radio_exchange.h"
#include "ril.h"
#include "ring_io.h"
#include "ring_service.h"
#include "toneward.h"

namespace {

constexpr wchar_t kToneward[] = L"\\Windows\\Toneward.exe";
constexpr wchar_t kRingSet[] = L"\\Windows\\Ring.Set";
// A switch holds for three seconds; waits allow for it and more.
constexpr DWORD kSwitchWaitMs = 8000;

// Adds one to the int behind count for each top-level window of Toneward's class. It returns TRUE
// throughout so that the enumeration goes on past the first match and a second copy would be
// counted.
BOOL CALLBACK CountTonewardWindows(HWND h, LPARAM count) {
  wchar_t cls[64];
  if (GetClassNameW(h, cls, 64) && wcscmp(cls, toneward::kTonewardClass) == 0) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

class TonewardTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ril::CRadioExchange::SetRadioOn(true);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, toneward::kUserRingToneValue);
    SetSound(L"Classic.wav");
    WriteRingSet("2\r\n700900123\tChime.wav\r\n5550100\tBells.wav\r\n");
  }
  void TearDown() override {
    EndPrograms();
    for (const wchar_t* f : {kRingSet, L"\\Windows\\Ring1.Set"}) DeleteFileW(f);
    DeviceTest::TearDown();
  }

  static void WriteRingSet(const std::string& text) { ASSERT_TRUE(ringfiles::WriteRingFile(kRingSet, text)); }
  static void SetSound(const wchar_t* sound) {
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue,
                                             REG_SZ, sound, (wcslen(sound) + 1) * sizeof(wchar_t)));
  }
  static std::wstring Sound() { return callora_test::RingToneSetting(); }
  static std::string Log() { return harness::ReadFileBytes(platform::DeviceLogPath()); }
  int Clients() { return exchange_.Clients(); }

  // Starts Toneward and waits until it watches the radio.
  HANDLE StartToneward() {
    // A method that returns a value cannot use ASSERT, so failures are recorded with EXPECT and
    // the callers stop on HasFailure.
    HANDLE p = StartProgram(kToneward);
    EXPECT_NE(nullptr, p);
    hwnd_ = harness::WaitForWindow(toneward::kTonewardClass);
    EXPECT_NE(nullptr, hwnd_);
    // The window alone does not show that the radio is being watched; a call placed before the
    // registration could go unnoticed.
    EXPECT_TRUE(harness::WaitUntil([&] { return Clients() == 1; }, 5000));
    return p;
  }
  HANDLE Call(const wchar_t* number) {
    return StartProgram(L"\\Windows\\radio.exe", (std::wstring(L"call ") + number).c_str());
  }
  // SendMessageW returns after the window has handled the command, so tests can check the client
  // count directly afterwards.
  void Command(UINT id) { SendMessageW(hwnd_, WM_COMMAND, id, 0); }
  // Delivers the minute timer's message at once, so no test has to wait for a real minute.
  void Tick() { SendMessageW(hwnd_, WM_TIMER, toneward::kMinuteTimer, 0); }

  ril::CRadioExchange exchange_;
  HWND hwnd_ = nullptr;
};

TEST_F(TonewardTest, CallFromAnAssignedNumberRingsWithItsToneAndTheSettingComesBack) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  HANDLE call = Call(L"+447700900123");
  // Checked before waiting for the call to end, because the assigned sound stays in the setting
  // for only three seconds.
  EXPECT_TRUE(harness::WaitUntil([] { return Sound() == L"Chime.wav"; }, kSwitchWaitMs));
  EXPECT_EQ(0u, WaitForExit(call));
  EXPECT_NE(std::string::npos, Log().find("phone rings with Chime.wav")) << Log();
  EXPECT_TRUE(harness::WaitUntil([] { return Sound() == L"Classic.wav"; }, kSwitchWaitMs)) << Sound();
}

TEST_F(TonewardTest, CallFromAnUnknownNumberLeavesTheSettingAsItWas) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(0u, WaitForExit(Call(L"5559999")));
  EXPECT_NE(std::string::npos, Log().find("phone rings with Classic.wav")) << Log();
  // No wait is needed: for an unknown caller the switch writes the saved name, so the setting
  // reads Classic.wav during and after it.
  EXPECT_EQ(L"Classic.wav", Sound());
}

// With the value gone, the save before the switch falls back to kDefaultRing, and the restore then
// creates the value with that text, trailing space included.
TEST_F(TonewardTest, SoundMissingBeforeTheFirstCallHoldsTheDefaultRingAfterIt) {
  ASSERT_EQ(ERROR_SUCCESS, RegDeleteKeyValueW(HKEY_CURRENT_USER, ril::kRingToneKey + 1, ril::kRingToneValue));
  StartToneward();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(0u, WaitForExit(Call(L"5550100")));
  EXPECT_NE(std::string::npos, Log().find("phone rings with Bells.wav")) << Log();
  EXPECT_TRUE(harness::WaitUntil([] { return Sound() == L"DefaultRing "; }, kSwitchWaitMs)) << Sound();
}

TEST_F(TonewardTest, SecondStartMakesTheRunningCopyReloadAndEnds) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  // Written after the first copy has loaded its table. 5559999 was not in the old file, so
  // Bells.wav below can only come from a reload.
  WriteRingSet("1\r\n5559999\tBells.wav\r\n");
  EXPECT_EQ(0u, WaitForExit(StartProgram(kToneward)));
  int windows = 0;
  EnumWindows(CountTonewardWindows, reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(1, windows);
  // The reload closes the radio and opens it again, so the count may be 0 for a moment.
  EXPECT_TRUE(harness::WaitUntil([&] { return Clients() == 1; }, 5000));
  EXPECT_EQ(0u, WaitForExit(Call(L"5559999")));
  EXPECT_NE(std::string::npos, Log().find("phone rings with Bells.wav")) << Log();
}

TEST_F(TonewardTest, StopKeepsTheWatcherOffAcrossTicksUntilStart) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  Command(toneward::kCmdStopStart);
  EXPECT_EQ(0, Clients());
  // A tick resumes a lost watch only while enabled_ is set, and the Stop command has cleared it.
  Tick();
  Tick();
  EXPECT_EQ(0, Clients());
  EXPECT_EQ(0u, WaitForExit(Call(L"+447700900123")));
  EXPECT_NE(std::string::npos, Log().find("phone rings with Classic.wav")) << Log();
  Command(toneward::kCmdStopStart);
  EXPECT_EQ(1, Clients());
}

TEST_F(TonewardTest, RadioStateChangeStopsWatchingUntilTheNextTick) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(0u, WaitForExit(StartProgram(L"\\Windows\\radio.exe", L"off")));
  EXPECT_TRUE(harness::WaitUntil([&] { return Clients() == 0; }, 5000));
  EXPECT_EQ(0u, WaitForExit(StartProgram(L"\\Windows\\radio.exe", L"on")));
  // Turning the radio on does not resume the watch by itself; the tick does, since the state
  // change left enabled_ set.
  EXPECT_EQ(0, Clients());
  Tick();
  EXPECT_EQ(1, Clients());
}

TEST_F(TonewardTest, ExitWritesTheSavedRingToneBack) {
  // The menu's Exit, and command 1 of the Ctrl+Q accelerator.
  for (UINT command : {toneward::kCmdExit, 1u}) {
    SCOPED_TRACE(command);
    SetSound(L"Classic.wav");
    HANDLE p = StartToneward();
    ASSERT_FALSE(HasFailure());
    // Changed behind the running program's back, so finding Classic.wav after the exit shows that
    // the value saved earlier was written back.
    SetSound(L"Changed.wav");
    // Posted rather than sent, so the test does not depend on a reply from a window that is
    // closing.
    PostMessageW(hwnd_, WM_COMMAND, command, 0);
    EXPECT_EQ(0u, WaitForExit(p));
    EXPECT_EQ(L"Classic.wav", Sound());
    EXPECT_EQ(nullptr, FindWindowW(toneward::kTonewardClass, nullptr));
  }
}

TEST_F(TonewardTest, TheSettingAsItIsAtTheCallIsWhatComesBackAfterThreeSeconds) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  SetSound(L"Changed.wav");  // after the service read the setting at its start
  HANDLE call = Call(L"+447700900123");
  ASSERT_TRUE(harness::WaitUntil([] { return Sound() == L"Chime.wav"; }, kSwitchWaitMs));
  const DWORD switched = GetTickCount();
  ASSERT_TRUE(harness::WaitUntil([] { return Sound() != L"Chime.wav"; }, kSwitchWaitMs));
  const DWORD held = GetTickCount() - switched;
  EXPECT_EQ(L"Changed.wav", Sound());
  EXPECT_GE(held, toneward::kSwitchMs - 500);
  EXPECT_LE(held, toneward::kSwitchMs + 2500);
  EXPECT_EQ(0u, WaitForExit(call));
}

TEST_F(TonewardTest, AWatchStartedAnewDuringASwitchWaitsForItsRestore) {
  StartToneward();
  ASSERT_FALSE(HasFailure());
  HANDLE first = Call(L"+447700900123");
  ASSERT_TRUE(harness::WaitUntil([] { return Sound() == L"Chime.wav"; }, kSwitchWaitMs));
  // The old notification thread still sleeps in its switch; the new watch
  // gets the next call.
  SendMessageW(hwnd_, toneward::kReloadMessage, 0, 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return Clients() == 1; }, 5000));
  HANDLE second = Call(L"5550100");
  EXPECT_EQ(0u, WaitForExit(first));
  EXPECT_EQ(0u, WaitForExit(second));
  EXPECT_TRUE(harness::WaitUntil([] { return Sound() == L"Bells.wav"; }, kSwitchWaitMs))
      << "the second switch, after the first restored";
  EXPECT_TRUE(harness::WaitUntil([] { return Sound() == L"Classic.wav"; }, kSwitchWaitMs)) << Sound();
  Sleep(toneward::kSwitchMs);
  EXPECT_EQ(L"Classic.wav", Sound()) << "the user's ring tone stays";
}

TEST_F(TonewardTest, KilledDuringASwitchItPutsTheUsersRingToneBackAtItsNextStart) {
  for (DWORD killAfterMs : {300u, 2600u}) {
    SCOPED_TRACE(killAfterMs);
    SetSound(L"Classic.wav");
    HANDLE service = StartToneward();
    ASSERT_FALSE(HasFailure());
    HANDLE call = Call(L"+447700900123");
    ASSERT_TRUE(harness::WaitUntil([] { return Sound() == L"Chime.wav"; }, kSwitchWaitMs));
    Sleep(killAfterMs);
    ASSERT_TRUE(TerminateProcess(service, 9));
    EXPECT_EQ(9u, WaitForExit(service));
    EXPECT_EQ(0u, WaitForExit(call));
    ASSERT_EQ(L"Chime.wav", Sound()) << "the kill came before the restore";

    service = StartToneward();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(L"Classic.wav", Sound());
    // The tone the service now keeps is the user's: a call and its exit leave it.
    EXPECT_EQ(0u, WaitForExit(Call(L"5559999")));
    PostMessageW(hwnd_, WM_COMMAND, toneward::kCmdExit, 0);
    EXPECT_EQ(0u, WaitForExit(service));
    EXPECT_EQ(L"Classic.wav", Sound());
  }
}

TEST_F(TonewardTest, TheConverterRunsOnThe32ndTickAndNotThe31st) {
  ASSERT_TRUE(ringfiles::WriteRingFile(L"\\Windows\\Ring1.Set", "1\t5550123\tBells.wav\r\n"));
  StartToneward();
  ASSERT_FALSE(HasFailure());
  const std::string byHand = harness::ReadFileBytes(kRingSet);
  for (int tick = 1; tick <= 31; ++tick) Tick();
  EXPECT_EQ(byHand, harness::ReadFileBytes(kRingSet)) << "no converter run in 31 ticks";
  Tick();
  EXPECT_EQ("1\r\n5550123\tBells.wav\r\n", harness::ReadFileBytes(kRingSet));
  // The counter starts again: the next run is 32 ticks later.
  ASSERT_TRUE(ringfiles::WriteRingFile(kRingSet, byHand));
  for (int tick = 1; tick <= 31; ++tick) Tick();
  EXPECT_EQ(byHand, harness::ReadFileBytes(kRingSet));
  Tick();
  EXPECT_EQ("1\r\n5550123\tBells.wav\r\n", harness::ReadFileBytes(kRingSet));
}

// With the device shell running: the icon in the tray, its menu on a tap.
class TonewardTrayTest : public TonewardTest {
 protected:
  static bool IsMenuBarGrey(int x, int y) { return harness::ScreenPixelIs(x, y, RGB(208, 208, 208)); }
};

TEST_F(TonewardTrayTest, OneIconWhoseMenuStopsTheWatcher) {
  ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
  ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  StartToneward();
  ASSERT_FALSE(HasFailure());
  // The rightmost cell of the menu bar holds the icon; a second start adds none.
  constexpr int kFirstCellX = 228, kSecondCellX = 208, kTrayY = 307;
  ASSERT_TRUE(harness::WaitUntil([] { return !IsMenuBarGrey(kFirstCellX, kTrayY); }, 5000));
  EXPECT_EQ(0u, WaitForExit(StartProgram(kToneward)));
  EXPECT_TRUE(harness::WaitUntil([&] { return Clients() == 1; }, 5000));
  EXPECT_TRUE(IsMenuBarGrey(kSecondCellX, kTrayY));

  device_input::DeviceTap(kFirstCellX, kTrayY);
  HWND menu = harness::WaitForTrackedMenu();
  ASSERT_NE(nullptr, menu);
  RECT r;
  GetWindowRect(menu, &r);
  // The first item is "Stop" while watching.
  device_input::DeviceTap(r.left + 12, r.top + 8);
  EXPECT_TRUE(harness::WaitUntil([&] { return Clients() == 0; }, 3000));
}

}  // namespace
