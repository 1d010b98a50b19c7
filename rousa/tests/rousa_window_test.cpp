// Rousa.exe started the way the device starts it: from the shell with an
// alarm's number, by a launcher while it runs, or by a person. What it rings
// (the device log), its ringing and alarm dialogs driven by taps, what it
// registers with the run-at-time service, and its full-screen switch.
#include <windows.h>

#include <cstring>
#include <string>

#include "alarm_clock.h"
#include "aygshell.h"
#include "aygshell_private.h"
#include "coredll.h"
#include "coredll_private.h"
#include "device_input.h"
#include "device_shell_private.h"
#include "device_test.h"
#include "file_picker.h"
#include "process_controls.h"
#include "resource.h"
#include "rousa_dialogs.h"
#include "rousa_protocol.h"
#include "rousa_wnd.h"

namespace {

constexpr wchar_t kRousa[] = L"\\Windows\\Rousa.exe";
constexpr wchar_t kBeep[] = L"\\Windows\\Sounds\\Beep.wav";
constexpr wchar_t kWakeUp[] = L"\\Windows\\Sounds\\Wake Up.wav";
constexpr wchar_t kDefaultSound[] = L"\\Windows\\infbeg.wav";
// Index 0 belongs to alarm 1 and index 1 to alarm 2, as in rousa::kAlarmKeys, so one index picks
// both the launcher and the key.
constexpr const wchar_t* kLaunchers[2] = {L"\\Windows\\Wake1.exe", L"\\Windows\\Wake2.exe"};

void WriteDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof(value));
}
void WriteText(const wchar_t* key, const wchar_t* name, const wchar_t* text) {
  // REG_SZ data is counted in bytes and includes the terminating null, hence the + 1.
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text,
                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}
DWORD ReadDword(const wchar_t* key, const wchar_t* name) {
  // The start value stands when the read fails, so a missing value cannot pass for 0 or another
  // expected number.
  DWORD value = 0xDEADBEEF, size = sizeof(value);
  RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
  return value;
}
std::wstring ReadText(const wchar_t* key, const wchar_t* name) {
  // As in ReadDword, a failed read leaves a text that no test expects.
  wchar_t text[MAX_PATH] = L"<missing>";
  DWORD size = sizeof(text);
  RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, text, &size);
  return text;
}
// The time the run-at-time service holds for a launcher; false when none.
// Rousa registers its launchers by the full path of its own folder.
bool Registration(const wchar_t* launcher, SYSTEMTIME* time) {
  // The value names under the run-at-time key are full paths, so the launcher's path without a
  // drive has to be completed before the lookup.
  wchar_t path[MAX_PATH] = {};
  GetFullPathNameW(launcher, MAX_PATH, path, nullptr);
  DWORD size = sizeof(*time);
  // A longer value fails the call and a shorter one fails the size check, so true means that the
  // whole SYSTEMTIME was filled.
  return RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, path, RRF_RT_REG_BINARY, nullptr, time,
                      &size) == ERROR_SUCCESS &&
         size == sizeof(*time);
}
// Whole minutes since the start of 1601, with the seconds dropped. The fields are converted as
// they stand, without a time zone, so for a local time the result counts local minutes, and
// dividing it by 24 * 60 gives a local day number.
long long Minutes(const SYSTEMTIME& t) {
  FILETIME ft;
  SystemTimeToFileTime(&t, &ft);
  return static_cast<long long>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) /
                                rousa::kTicksPerMinute);
}
// Local time, because the registrations are compared with it and hold local times as well.
SYSTEMTIME Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}
int RousaProcesses() { return static_cast<int>(harness::ProcessesNamed(L"Rousa.exe").size()); }
// Reads the caption that the system keeps for the window. It sends no message to another process,
// so a busy Rousa does not hold up the search for a dialog. Text beyond 127 characters is cut.
std::wstring TextOf(HWND w) {
  wchar_t text[128] = L"";
  GetWindowTextW(w, text, 128);
  return text;
}
// A visible dialog of the process that holds control id (with text, when given).
struct DialogSearch {
  DWORD pid;
  int id;
  const wchar_t* text;
  // Stays null when no window matches.
  HWND found;
};
// EnumWindows calls this for the top-level windows in turn, with the search passed through the
// LPARAM.
BOOL CALLBACK MatchDialog(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<DialogSearch*>(p);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  // Sixteen characters are enough: a longer class name is cut, but can then still not equal
  // "#32770", the system's dialog class.
  wchar_t cls[16] = L"";
  GetClassNameW(w, cls, 16);
  HWND item = GetDlgItem(w, s->id);
  // The id alone would not do, since other programs' windows may use the same number; process,
  // class and visibility narrow it to a dialog that Rousa is showing.
  if (owner == s->pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(w) && item &&
      (!s->text || TextOf(item) == s->text)) {
    s->found = w;
    // Ends the enumeration, so the first match is kept.
    return FALSE;
  }
  return TRUE;
}
// Looks once and does not wait; WaitForDialog repeats it. The result is read from the search
// because EnumWindows also returns FALSE when the callback ends it early.
HWND FindDialog(DWORD pid, int id, const wchar_t* text = nullptr) {
  DialogSearch s = {pid, id, text, nullptr};
  EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&s));
  return s.found;
}
// A screenshot beside the test results, for a person to look at.
void SaveResultShot(const wchar_t* name) {
  // Stays empty when the variable is not set; then no picture is taken and the test does not fail
  // for it.
  wchar_t results[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TARVO_RESULTS_DIR", results, MAX_PATH);
  if (results[0]) EXPECT_TRUE(harness::SaveScreenshot((std::wstring(results) + L"/" + name).c_str()));
}
// Taps the middle of a control once its dialog is what lies there (a dialog
// just shown may still be under another window). The dialog, not the control:
// another process's group box answers for the controls inside it.
void TapCentre(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The root window is compared on both sides, so a group box or another child lying at that point
  // still counts as the control's dialog.
  const HWND dialog = GetAncestor(w, GA_ROOT);
  EXPECT_TRUE(harness::WaitUntil([&] { return GetAncestor(WindowFromPoint(centre), GA_ROOT) == dialog; }, 10000))
      << "the control's window is not at (" << centre.x << ", " << centre.y << ")";
  device_input::DeviceTap(centre.x, centre.y);
}
// The combo box belongs to Rousa's process. The system carries the CB_ messages' texts across
// processes, so a buffer of this process can be handed over directly.
std::wstring Selected(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  const LRESULT item = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // CB_ERR is negative and means that nothing is selected.
  if (item < 0) return L"<none>";
  wchar_t text[128] = L"";
  SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
  return text;
}
void SelectText(HWND dialog, int id, const wchar_t* text) {
  HWND combo = GetDlgItem(dialog, id);
  // The search starts before the first item and wants the whole text, so "1" does not find "10". A
  // text that is not in the list gives -1, which clears the selection. CB_SETCURSEL sends the
  // dialog no CBN_SELCHANGE, so the dialog learns of the choice by reading the list.
  SendMessageW(combo, CB_SETCURSEL,
               SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)), 0);
}

// StartRousa sets m_pid and m_window, and the tap, dialog and close helpers depend on them. A test
// whose Rousa was started by a launcher has to set both itself before it uses those helpers.
class RousaWindowTest : public harness::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // The mark is taken after the base class has set up, so what was logged until then does not
    // count for this test.
    m_logStart = harness::DeviceLogText().size();
  }
  std::string Log() const {
    std::string log = harness::DeviceLogText();
    // The length is checked first because substr throws when it starts beyond the end.
    return log.size() > m_logStart ? log.substr(m_logStart) : std::string();
  }
  bool LogHas(const std::wstring& text) const { return Log().find(harness::Narrow(text)) != std::string::npos; }
  // The path stands between "played " and " (", so it must match in full: a path without a drive
  // does not match an entry that has one, and a file name does not match a longer one.
  static std::wstring Played(const wchar_t* sound) { return std::wstring(L"sound: played ") + sound + L" ("; }

  // Starts the shell, so that the task bar and the run-at-time service are there.
  void StartShell() {
    ASSERT_NE(nullptr, StartProgram(devshell::kShellProgram));
    ASSERT_TRUE(harness::WaitUntil(devshell::ShellHasBooted, 10000));
  }
  // Starts Rousa and waits for its window (visible when no alarm rings first).
  HANDLE StartRousa(const wchar_t* args = nullptr) {
    HANDLE p = StartProgram(kRousa, args);
    // If the start failed the id is 0, and the dialog searches then find nothing of Rousa's.
    m_pid = p ? GetProcessId(p) : 0;
    // The window is returned even while it is hidden, as it is when an alarm rings first. Tests
    // that tap the clock therefore wait for IsWindowVisible themselves.
    m_window = harness::WaitForWindow(rousa::kRousaClass, 10000, rousa::kRousaTitle);
    return p;
  }
  // Taps a place of Rousa's window once that window really owns the place: on a loaded machine the shell's Today screen can still
  // hold it for a while after the window shows.
  void TapRousa(int x, int y) {
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
          DWORD owner = 0;
          GetWindowThreadProcessId(WindowFromPoint({x, y}), &owner);
          return owner == m_pid;
        },
        10000))
        << "Rousa's window does not own (" << x << ", " << y << ")";
    device_input::DeviceTap(x, y);
  }
  HWND WaitForDialog(int id, const wchar_t* text = nullptr) {
    HWND d = nullptr;
    // The lambda leaves its latest result in d, so d is null when the ten seconds run out; the
    // callers check for that.
    harness::WaitUntil([&] { return (d = FindDialog(m_pid, id, text)) != nullptr; }, 10000);
    return d;
  }
  // The caption OK of a full-screen dialog: the shell's OK button, once the
  // dialog is in front (before that the button is the clock window's).
  void TapOk(HWND dialog) {
    // The tap goes to a fixed place on the screen, so the conditions must hold together: the
    // button is visible, the dialog is in front, and nothing else covers the point (227, 13).
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
          HWND ok = FindWindowW(aygshell::kDoneButtonClass, nullptr);
          return ok && IsWindowVisible(ok) && GetForegroundWindow() == dialog &&
                 WindowFromPoint({227, 13}) == ok;
        },
        5000));
    device_input::DeviceTap(227, 13);
  }
  void CloseRousa(HANDLE process) {
    // Posted rather than sent, so that the test does not wait inside Rousa's handling of the
    // command; the wait for its exit follows.
    PostMessageW(m_window, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0u, WaitForExit(process)) << "Rousa did not end";
  }

  // The length of the device log at which this test's part begins; a test with several cases moves
  // it forward for each.
  size_t m_logStart = 0;
  DWORD m_pid = 0;
  HWND m_window = nullptr;
};

TEST_F(RousaWindowTest, CommandLineRingsItsAlarmBeforeTheClockShowsAndStopRegistersTheNextTime) {
  const struct {
    const wchar_t* args;
    int alarm;
    const wchar_t* wave;   // stored
    const wchar_t* heard;  // played
  } kCases[] = {
      {L"1", 0, kBeep, kBeep},
      {L"2", 1, kWakeUp, kWakeUp},
      // A stored sound that is no wave file rings with the default sound.
      {L"1", 0, L"\\Windows\\Rousa.exe", kDefaultSound},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(harness::Narrow(c.args) + " " + harness::Narrow(c.wave));
    // The command line counts alarms from 1, the keys and launchers from 0: "2" goes with index 1.
    const wchar_t* key = rousa::kAlarmKeys[c.alarm];
    WriteText(key, rousa::kWaveValue, c.wave);
    WriteDword(key, rousa::kHourValue, 6);
    WriteDword(key, rousa::kMinValue, 40);
    // Without a new mark the previous case's entries, such as the power-on request, would satisfy
    // this case's checks.
    m_logStart = harness::DeviceLogText().size();
    HANDLE rousa = StartRousa(c.args);
    ASSERT_NE(nullptr, m_window);
    HWND ringing = WaitForDialog(IDC_RINGING_STOP, L"STOP");
    ASSERT_NE(nullptr, ringing);
    EXPECT_FALSE(IsWindowVisible(m_window)) << "the clock showed before the alarm was dealt with";
    EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(Played(c.heard)); }, 5000)) << Log();
    RECT r;
    GetWindowRect(ringing, &r);
    EXPECT_EQ(rousa::kRingingDialogY, r.top);
    // The dialog is centred on x = 120; one pixel is allowed for the rounding of an odd width.
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 120), 1);
    EXPECT_TRUE(LogHas(L"core: power on requested")) << Log();

    TapCentre(GetDlgItem(ringing, IDC_RINGING_STOP));
    ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
    SYSTEMTIME reg = {};
    // The registration may follow a little after the clock shows, so it is waited for. Its day is
    // not checked, since that depends on whether 6:40 has passed when the test runs.
    ASSERT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[c.alarm], &reg); }, 10000));
    EXPECT_EQ(6, reg.wHour);
    EXPECT_EQ(40, reg.wMinute);
    // Marks the log after STOP, so the sound of the ringing itself is not counted.
    const size_t stopped = Log().size();
    // This wait is meant to time out: a second and a half without a new sound shows that the
    // ringing has ended.
    EXPECT_FALSE(harness::WaitUntil([&] { return Log().find("sound: played", stopped) != std::string::npos; }, 1500))
        << Log();
    CloseRousa(rousa);
  }
}

TEST_F(RousaWindowTest, LauncherHandsTheAlarmToTheRunningCopyAndWaitsForSnooze) {
  WriteText(rousa::kAlarmKeys[1], rousa::kWaveValue, kWakeUp);
  WriteDword(rousa::kClockKey, rousa::kSnoozeValue, 0);  // reads as 5 minutes
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  HANDLE wake2 = StartProgram(kLaunchers[1]);
  ASSERT_NE(nullptr, wake2);
  HWND ringing = WaitForDialog(IDC_RINGING_SNOOZE, L"Snooze");
  ASSERT_NE(nullptr, ringing);
  EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(Played(kWakeUp)); }, 5000)) << Log();
  // The launcher must have passed the alarm to the copy already running, not started a second one.
  EXPECT_EQ(1, RousaProcesses());
  // A wait of zero just asks for the state: the launcher is still running while the alarm rings.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(wake2, 0)) << "the launcher did not wait for the ringing";

  // Taken before the tap, because the minute may turn while the snooze is handled. With the tap at
  // 10:59:59 and the snooze counted from 11:00:00, the registered 11:05 lies between the limits
  // 11:04 and 11:05.
  const SYSTEMTIME before = Now();
  TapCentre(GetDlgItem(ringing, IDC_RINGING_SNOOZE));
  EXPECT_EQ(0u, WaitForExit(wake2));
  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLaunchers[1], &reg));
  EXPECT_GE(Minutes(reg), Minutes(before) + 5);
  EXPECT_LE(Minutes(reg), Minutes(Now()) + 5);
  // Ending the program leaves the snooze registered.
  CloseRousa(rousa);
  SYSTEMTIME after = {};
  ASSERT_TRUE(Registration(kLaunchers[1], &after));
  // The whole structure is compared, so closing must neither drop the snooze nor put the alarm's
  // regular time in its place.
  EXPECT_EQ(0, std::memcmp(&reg, &after, sizeof(reg)));
}

TEST_F(RousaWindowTest, SecondAlarmInsideTheFirstOnesRingingTakesOverAndBothLaunchersReturn) {
  WriteText(rousa::kAlarmKeys[0], rousa::kWaveValue, kBeep);
  WriteText(rousa::kAlarmKeys[1], rousa::kWaveValue, kWakeUp);
  WriteDword(rousa::kAlarmKeys[0], rousa::kHourValue, 5);
  WriteDword(rousa::kAlarmKeys[0], rousa::kMinValue, 15);
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  HANDLE wake1 = StartProgram(kLaunchers[0]);
  HWND first = WaitForDialog(IDC_RINGING_STOP, L"STOP");
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(harness::WaitUntil([&] { return LogHas(Played(kBeep)); }, 5000)) << Log();

  // Started while the first alarm still rings, so Rousa receives the second one inside the first
  // one's dialog.
  HANDLE wake2 = StartProgram(kLaunchers[1]);
  // The first alarm stops (registered for its next regular time) and its dialog goes.
  ASSERT_TRUE(harness::WaitUntil([&] { return !IsWindow(first) || !IsWindowVisible(first); }, 5000));
  // Searched for after the first dialog has gone: both have the same button id and text, so an
  // earlier search could return the first one again.
  HWND second = WaitForDialog(IDC_RINGING_STOP, L"STOP");
  ASSERT_NE(nullptr, second);
  EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(Played(kWakeUp)); }, 5000)) << Log();
  SYSTEMTIME reg = {};
  // Read without waiting: by the time the second alarm sounds, the first must already be
  // registered for its 5:15.
  ASSERT_TRUE(Registration(kLaunchers[0], &reg));
  EXPECT_EQ(5, reg.wHour);
  EXPECT_EQ(15, reg.wMinute);

  TapCentre(GetDlgItem(second, IDC_RINGING_STOP));
  // One tap on STOP must release both launchers. They are waited for one after the other, but
  // which ends first is not checked.
  EXPECT_EQ(0u, WaitForExit(wake2));
  EXPECT_EQ(0u, WaitForExit(wake1));
  const size_t quiet = Log().size();
  EXPECT_FALSE(harness::WaitUntil([&] { return Log().find("sound: played", quiet) != std::string::npos; }, 1500))
      << Log();
  // The clock goes on: the next alarm rings and stops as ever.
  HANDLE again = StartProgram(kLaunchers[0]);
  HWND third = WaitForDialog(IDC_RINGING_STOP, L"STOP");
  ASSERT_NE(nullptr, third);
  TapCentre(GetDlgItem(third, IDC_RINGING_STOP));
  EXPECT_EQ(0u, WaitForExit(again));
  CloseRousa(rousa);
}

TEST_F(RousaWindowTest, AlarmDialogShowsTheStoredAlarmAndOkStoresWhatWasChosen) {
  StartShell();
  // The numbers are what the registry holds, the texts what the lists must show. A volume step is
  // a tenth of 0xFFFF, about 6553.5: 6554 shows as 1, and 0x8FFF, about 5.6 steps, as 5. Minute 7
  // falls back to 05, and hour 19 becomes 7 PM.
  const struct {
    DWORD hour, minute, volume, ringTime;
    const wchar_t *shownHour, *shownMinute, *shownAmPm, *shownVolume, *shownRing;
  } kCases[] = {
      {0, 0, 0x8FFF, 5, L"12", L"00", L"AM", L"5", L"5"},
      {12, 30, 0xFFFF, 60, L"12", L"30", L"PM", L"10", L"60"},
      {19, 7, 6554, 1, L"7", L"05", L"PM", L"1", L"1"},
      // Out of range: the defaults show.
      {99, 75, 0x7FFFFFFF, 0, L"8", L"00", L"AM", L"5", L"5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
    const wchar_t* key = rousa::kAlarmKeys[0];
    WriteDword(key, rousa::kHourValue, c.hour);
    WriteDword(key, rousa::kMinValue, c.minute);
    WriteDword(key, rousa::kVolValue, c.volume);
    WriteDword(key, rousa::kTimeValue, c.ringTime);
    WriteText(key, rousa::kWaveValue, kWakeUp);
    HANDLE rousa = StartRousa();
    ASSERT_NE(nullptr, m_window);
    ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
    TapRousa(60, 300);  // alarm 1's status
    HWND dialog = WaitForDialog(IDC_ALARM_GROUP, L"Alarm 1");
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(std::wstring(c.shownHour), Selected(dialog, IDC_ALARM_HOUR));
    EXPECT_EQ(std::wstring(c.shownMinute), Selected(dialog, IDC_ALARM_MINUTE));
    EXPECT_EQ(std::wstring(c.shownAmPm), Selected(dialog, IDC_ALARM_AMPM));
    EXPECT_EQ(std::wstring(c.shownVolume), Selected(dialog, IDC_ALARM_VOLUME));
    EXPECT_EQ(std::wstring(c.shownRing), Selected(dialog, IDC_ALARM_RING_TIME));
    // The sound list shows the file's name without its folder and extension.
    EXPECT_EQ(L"Wake Up", Selected(dialog, IDC_ALARM_SOUND));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_ALARM_ON));
    SYSTEMTIME reg = {};
    EXPECT_FALSE(Registration(kLaunchers[0], &reg)) << "an alarm stays registered while its dialog is open";
    EXPECT_FALSE(Registration(kLaunchers[1], &reg));
    // Left full screen for the dialog.
    RECT w;
    GetWindowRect(m_window, &w);
    EXPECT_EQ(rousa::kWindowTop, w.top);
    // Cancel changes nothing.
    TapCentre(GetDlgItem(dialog, IDCANCEL));
    ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_ALARM_GROUP) == nullptr; }, 5000));
    // The stored number itself is compared, so after Cancel the 99 of the last case must still be
    // there although the dialog showed 8.
    EXPECT_EQ(c.hour, ReadDword(key, rousa::kHourValue));
    EXPECT_EQ(c.volume, ReadDword(key, rousa::kVolValue));
    CloseRousa(rousa);
  }

  // OK stores the choice; with no sound chosen the alarm keeps its sound.
  HANDLE rousa = StartRousa();
  // The registry still holds the last case's 99:75 and the Wake Up sound, so the numbers read
  // below can come from nothing but this dialog.
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  TapRousa(60, 300);
  HWND dialog = WaitForDialog(IDC_ALARM_GROUP, L"Alarm 1");
  ASSERT_NE(nullptr, dialog);
  SelectText(dialog, IDC_ALARM_HOUR, L"6");
  SelectText(dialog, IDC_ALARM_MINUTE, L"45");
  SelectText(dialog, IDC_ALARM_AMPM, L"PM");
  SelectText(dialog, IDC_ALARM_VOLUME, L"10");
  SelectText(dialog, IDC_ALARM_RING_TIME, L"15");
  SendMessageW(GetDlgItem(dialog, IDC_ALARM_SOUND), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  TapOk(dialog);
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_ALARM_GROUP) == nullptr; }, 5000));
  const wchar_t* key = rousa::kAlarmKeys[0];
  // 6 PM goes back to the registry as hour 18, and volume step 10 below as the full 0xFFFF.
  EXPECT_EQ(18u, ReadDword(key, rousa::kHourValue));
  EXPECT_EQ(45u, ReadDword(key, rousa::kMinValue));
  EXPECT_EQ(0xFFFFu, ReadDword(key, rousa::kVolValue));
  EXPECT_EQ(15u, ReadDword(key, rousa::kTimeValue));
  EXPECT_EQ(1u, ReadDword(key, rousa::kOnValue));
  EXPECT_EQ(std::wstring(kWakeUp), ReadText(key, rousa::kWaveValue));
  SYSTEMTIME reg = {};
  // The alarms are registered after the dialog has closed, so its disappearance alone does not
  // mean that the new time is there.
  ASSERT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[0], &reg); }, 10000));
  EXPECT_EQ(18, reg.wHour);
  EXPECT_EQ(45, reg.wMinute);
  EXPECT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[1], &reg); }, 10000))
      << "the other alarm is registered again";
  // Back to full screen once the dialog closed.
  RECT w;
  GetWindowRect(m_window, &w);
  EXPECT_EQ(0, w.top);
  EXPECT_EQ(320, w.bottom);
  CloseRousa(rousa);
}

TEST_F(RousaWindowTest, SettingsChangeTheFaceAtOnceAndTheSnoozeOnOk) {
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  // Posted because the test has to go on and work the dialog that the command opens; sending it
  // would tie the test to Rousa's handling of the command.
  PostMessageW(m_window, WM_COMMAND, IDM_SETTINGS, 0);  // "Settings..." of the "Tools" menu
  HWND dialog = WaitForDialog(IDC_SETTINGS_SNOOZE);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_SETTINGS_12HR));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_SETTINGS_DIGITAL));
  EXPECT_EQ(L"5", Selected(dialog, IDC_SETTINGS_SNOOZE));
  SYSTEMTIME reg = {};
  EXPECT_FALSE(Registration(kLaunchers[0], &reg)) << "an alarm stays registered while the settings are open";
  // The radio buttons are really tapped, so that the dialog gets their clicks and can act on them
  // at once; the snooze list is set by message.
  TapCentre(GetDlgItem(dialog, IDC_SETTINGS_24HR));
  TapCentre(GetDlgItem(dialog, IDC_SETTINGS_ANALOG));
  SelectText(dialog, IDC_SETTINGS_SNOOZE, L"15");
  // Cancel keeps the radio choices, not the snooze.
  TapCentre(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_SETTINGS_SNOOZE) == nullptr; }, 5000));
  // Cancel must register the alarms again too, since opening the settings took them out.
  EXPECT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[0], &reg); }, 3000));

  PostMessageW(m_window, WM_COMMAND, IDM_SETTINGS, 0);
  dialog = WaitForDialog(IDC_SETTINGS_SNOOZE);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_SETTINGS_24HR));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_SETTINGS_ANALOG));
  // The 15 chosen before Cancel is gone, while the two radio choices above have stayed.
  EXPECT_EQ(L"5", Selected(dialog, IDC_SETTINGS_SNOOZE));
  SelectText(dialog, IDC_SETTINGS_SNOOZE, L"10");
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);  // the caption OK
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_SETTINGS_SNOOZE) == nullptr; }, 5000));
  CloseRousa(rousa);
  // Read after Rousa has ended, so what it writes while closing is included.
  EXPECT_EQ(L"24", ReadText(rousa::kClockKey, rousa::kFormatValue));
  EXPECT_EQ(L"Analog", ReadText(rousa::kClockKey, rousa::kClockTypeValue));
  EXPECT_EQ(10u, ReadDword(rousa::kClockKey, rousa::kSnoozeValue));
}

TEST_F(RousaWindowTest, DeviceClockDrivesTheScheduleAcrossTheYearsEnd) {
  StartShell();
  // The day of the week can stay 0, because SetLocalTime ignores it and works it out from the
  // date.
  SYSTEMTIME set = {};
  set.wYear = 2026;
  set.wMonth = 12;
  set.wDay = 31;
  set.wHour = 23;
  set.wMinute = 58;
  set.wSecond = 10;
  ASSERT_TRUE(SetLocalTime(&set));  // the device's clock, not this machine's
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  TapRousa(60, 300);
  HWND dialog = WaitForDialog(IDC_ALARM_GROUP, L"Alarm 1");
  ASSERT_NE(nullptr, dialog);
  // 11:55 PM is three minutes before the clock's 23:58, so the next occurrence is a day later, and
  // day, month and year all have to turn over: 23:55 on 1 January 2027.
  SelectText(dialog, IDC_ALARM_HOUR, L"11");
  SelectText(dialog, IDC_ALARM_MINUTE, L"55");
  SelectText(dialog, IDC_ALARM_AMPM, L"PM");
  TapOk(dialog);
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_ALARM_GROUP) == nullptr; }, 5000));
  // Rousa registers its alarms again once the dialog has gone (each cancelled first, then set).
  SYSTEMTIME reg = {};
  ASSERT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[0], &reg); }, 10000));
  EXPECT_EQ(2027, reg.wYear);
  EXPECT_EQ(1, reg.wMonth);
  EXPECT_EQ(1, reg.wDay);
  EXPECT_EQ(23, reg.wHour);
  EXPECT_EQ(55, reg.wMinute);
  // Alarm 2 keeps its 08:00, which is the next morning.
  ASSERT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[1], &reg); }, 10000));
  EXPECT_EQ(2027, reg.wYear);
  EXPECT_EQ(1, reg.wDay);
  // The hour tells this registration from alarm 1's, which falls on the same day.
  EXPECT_EQ(8, reg.wHour);
  CloseRousa(rousa);
}

TEST_F(RousaWindowTest, TappingTheClockTogglesFullScreen) {
  StartShell();
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  HWND taskBar = FindWindowW(devshell::kTaskBarClass, nullptr);
  // The first step is the state after the start and needs no tap; the next two are reached by one
  // tap each, out of full screen and back.
  const struct {
    int top, bottom;
    bool taskBarShown;
  } kSteps[] = {{0, 320, false}, {24, 316, true}, {0, 320, false}};
  for (size_t i = 0; i < sizeof(kSteps) / sizeof(kSteps[0]); ++i) {
    SCOPED_TRACE(i);
    if (i > 0) TapRousa(120, 120);
    RECT w = {};
    // The rectangle is kept outside the lambda, so that a failure reports the last position seen.
    EXPECT_TRUE(harness::WaitUntil(
        [&] {
          GetWindowRect(m_window, &w);
          return w.top == kSteps[i].top && w.bottom == kSteps[i].bottom;
        },
        3000))
        << w.top << " " << w.bottom;
    EXPECT_EQ(kSteps[i].taskBarShown, IsWindowVisible(taskBar) != FALSE);
  }
  // The last step ended in full screen, so this tap leaves it, and 0 is the value expected in the
  // registry below.
  TapRousa(120, 120);  // leave it off
  // Gives the tap time to arrive before the close command is posted.
  Sleep(300);
  CloseRousa(rousa);
  EXPECT_EQ(0u, ReadDword(rousa::kClockKey, rousa::kFullScreenValue));
  EXPECT_TRUE(IsWindowVisible(taskBar)) << "the task bar stayed hidden after Rousa ended";
}

TEST_F(RousaWindowTest, AlarmSetByTapsRingsWhenTheServiceStartsItsLauncherWithTheDeviceOff) {
  StartShell();
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  // Alarm 1 at the present five minutes, which have begun: due tomorrow.
  const SYSTEMTIME now = Now();
  TapRousa(60, 300);
  HWND dialog = WaitForDialog(IDC_ALARM_GROUP, L"Alarm 1");
  ASSERT_NE(nullptr, dialog);
  wchar_t text[8];
  // Hours 0 and 12 both show as 12. At 15:47 the choices become 3, 45 and PM; 15:45 has already
  // begun, so the alarm is due tomorrow.
  wsprintfW(text, L"%d", now.wHour % 12 == 0 ? 12 : now.wHour % 12);
  SelectText(dialog, IDC_ALARM_HOUR, text);
  wsprintfW(text, L"%02d", now.wMinute / 5 * 5);
  SelectText(dialog, IDC_ALARM_MINUTE, text);
  SelectText(dialog, IDC_ALARM_AMPM, now.wHour < 12 ? L"AM" : L"PM");
  SelectText(dialog, IDC_ALARM_SOUND, L"Beep");
  TapOk(dialog);
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_ALARM_GROUP) == nullptr; }, 5000));
  SYSTEMTIME due = {};
  ASSERT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[0], &due); }, 10000));
  // With no Rousa running, the launcher has to start one when the time comes.
  CloseRousa(rousa);

  // The registered time arrives (it is moved to the past) while the device is off.
  device_input::DeviceKey(device_input::DeviceKeyFromName(L"off"));
  // The time is moved after the log shows the device off, so that the alarm really has to wake it.
  ASSERT_TRUE(harness::WaitUntil([&] { return LogHas(devshell::kLogPowerOff); }, 5000)) << Log();
  SYSTEMTIME past = now;
  past.wSecond = 0;
  past.wMilliseconds = 0;
  FILETIME ft;
  SystemTimeToFileTime(&past, &ft);
  // Calculating on the 64-bit tick count lets the minute borrow from the hour and the day: a
  // minute before 00:00 is 23:59 of the day before.
  ULARGE_INTEGER t = {{ft.dwLowDateTime, ft.dwHighDateTime}};
  t.QuadPart -= rousa::kTicksPerMinute;
  ft = {t.LowPart, t.HighPart};
  FileTimeToSystemTime(&ft, &past);
  wchar_t launcher[MAX_PATH] = {};
  GetFullPathNameW(kLaunchers[0], MAX_PATH, launcher, nullptr);
  // The full path is the name under which Rousa registered this launcher, so the call replaces
  // that time with one that has passed, and the service must start the launcher promptly.
  ASSERT_TRUE(CeRunAppAtTime(launcher, &past));
  ASSERT_TRUE(harness::WaitUntil([&] { return LogHas(std::wstring(devshell::kLogRunAtTime) + launcher); },
                                 10000))
      << Log();
  // The launcher started this Rousa, so StartRousa has not set the fields; WaitForDialog needs the
  // process id taken from the window here.
  m_window = harness::WaitForWindow(rousa::kRousaClass, 10000, rousa::kRousaTitle);
  ASSERT_NE(nullptr, m_window);
  DWORD pid = 0;
  GetWindowThreadProcessId(m_window, &pid);
  m_pid = pid;
  HWND ringing = WaitForDialog(IDC_RINGING_STOP, L"STOP");
  ASSERT_NE(nullptr, ringing);
  // The dialog chose the sound in the folder beside Rousa.
  wchar_t beep[MAX_PATH] = {};
  GetFullPathNameW(kBeep, MAX_PATH, beep, nullptr);
  EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(Played(beep)); }, 5000)) << Log();
  EXPECT_TRUE(LogHas(L"core: power on requested")) << Log();
  Sleep(500);
  SaveResultShot(L"rousa-ringing.png");
  TapCentre(GetDlgItem(ringing, IDC_RINGING_STOP));
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  SYSTEMTIME next = {};
  ASSERT_TRUE(Registration(kLaunchers[0], &next));
  // Although the alarm rang early, the next time must equal the first registration in every field,
  // day of the week included.
  EXPECT_EQ(0, std::memcmp(&due, &next, sizeof(due))) << "STOP registers the next regular time, tomorrow";
  // Minutes divided by the minutes of a day gives the day number, so this holds across the end of
  // a month as well.
  EXPECT_EQ(Minutes(now) / (24 * 60) + 1, Minutes(next) / (24 * 60));
  // Rousa also stores the day of the month of the time it has registered.
  EXPECT_EQ(next.wDay, ReadDword(rousa::kAlarmKeys[0], rousa::kLastDayValue));
  Sleep(1500);
  SaveResultShot(L"rousa-stopped.png");
  // No process handle came from StartProgram, so one is opened by id. It must be open before the
  // close command is posted: afterwards the process may be gone and its id no longer valid.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  PostMessageW(m_window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 10000));
  CloseHandle(process);
}

// The zone of this executable (Europe/Berlin) puts its clocks forward from
// 02:00 to 03:00 on 29 March 2026. An alarm set for 03:00 a quarter of a
// minute before that rings a quarter of a minute later, at 03:00 local time.
TEST_F(RousaWindowTest, AlarmAfterTheClocksGoForwardRingsAtItsLocalTime) {
  StartShell();
  SYSTEMTIME set = {};
  set.wYear = 2026;
  set.wMonth = 3;
  set.wDay = 29;
  set.wHour = 1;
  set.wMinute = 59;
  // By the clock face 03:00 is an hour and thirty seconds away, but at 02:00 the clocks jump to
  // 03:00, so just thirty seconds really pass.
  set.wSecond = 30;
  ASSERT_TRUE(SetLocalTime(&set));
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  TapRousa(60, 300);
  HWND dialog = WaitForDialog(IDC_ALARM_GROUP, L"Alarm 1");
  ASSERT_NE(nullptr, dialog);
  SelectText(dialog, IDC_ALARM_HOUR, L"3");
  SelectText(dialog, IDC_ALARM_MINUTE, L"00");
  SelectText(dialog, IDC_ALARM_AMPM, L"AM");
  SelectText(dialog, IDC_ALARM_SOUND, L"Beep");
  TapOk(dialog);
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_ALARM_GROUP) == nullptr; }, 5000));
  SYSTEMTIME due = {};
  ASSERT_TRUE(harness::WaitUntil([&] { return Registration(kLaunchers[0], &due); }, 10000));
  // Still the same day, because 03:00 lies ahead of 01:59:30.
  EXPECT_EQ(29, due.wDay);
  EXPECT_EQ(3, due.wHour);
  EXPECT_EQ(0, due.wMinute);
  // As in the test before, the launcher must find no running Rousa and start one.
  CloseRousa(rousa);

  device_input::DeviceKey(device_input::DeviceKeyFromName(L"off"));
  ASSERT_TRUE(harness::WaitUntil([&] { return LogHas(devshell::kLogPowerOff); }, 5000)) << Log();
  wchar_t launcher[MAX_PATH] = {};
  GetFullPathNameW(kLaunchers[0], MAX_PATH, launcher, nullptr);
  // Thirty seconds of this machine's time; an hour counted on the wall clock
  // would leave the launcher unstarted.
  ASSERT_TRUE(harness::WaitUntil([&] { return LogHas(std::wstring(devshell::kLogRunAtTime) + launcher); },
                                 60000))
      << Log();
  // Read as soon as the log shows the launcher's start: 01:59:30 plus thirty seconds is 03:00
  // after the jump, so both the hour and the minute must fit.
  const SYSTEMTIME rang = Now();
  EXPECT_EQ(29, rang.wDay);
  EXPECT_EQ(3, rang.wHour);
  EXPECT_EQ(0, rang.wMinute);
  m_window = harness::WaitForWindow(rousa::kRousaClass, 10000, rousa::kRousaTitle);
  ASSERT_NE(nullptr, m_window);
  DWORD pid = 0;
  GetWindowThreadProcessId(m_window, &pid);
  m_pid = pid;
  HWND ringing = WaitForDialog(IDC_RINGING_STOP, L"STOP");
  ASSERT_NE(nullptr, ringing);
  wchar_t beep[MAX_PATH] = {};
  GetFullPathNameW(kBeep, MAX_PATH, beep, nullptr);
  EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(Played(beep)); }, 5000)) << Log();
  TapCentre(GetDlgItem(ringing, IDC_RINGING_STOP));
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  SYSTEMTIME next = {};
  ASSERT_TRUE(Registration(kLaunchers[0], &next));
  // The change of clocks must not shift the following alarm: a day later it is 03:00 again.
  EXPECT_EQ(30, next.wDay) << "STOP registers the next day's 03:00";
  EXPECT_EQ(3, next.wHour);
  EXPECT_EQ(0, next.wMinute);
  // Opened before the close command, while the id still names the running process.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid);
  PostMessageW(m_window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 10000));
  CloseHandle(process);
}

// The alarm dialog's "..." opens the browse dialog on "\My Documents": a
// tapped sound is played by its Play button, and OK copies it into the sounds
// beside Rousa, where the alarm dialog selects it.
TEST_F(RousaWindowTest, BrowseDialogPlaysTheTappedSoundAndImportsItOnOk) {
  constexpr wchar_t kImported[] = L"\\Windows\\Sounds\\Bird.wav";
  // A copy left by a broken-off run would let the comparison of the files below pass without an
  // import.
  DeleteFileW(kImported);  // the image's folder, which no test reset empties
  StartShell();
  // A copy of a known sound under a new name, so that the imported file can be compared with the
  // original byte for byte.
  ASSERT_TRUE(CopyFileW(kBeep, L"\\My Documents\\Bird.wav", FALSE));
  HANDLE rousa = StartRousa();
  ASSERT_NE(nullptr, m_window);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(m_window); }, 5000));
  TapRousa(60, 300);
  HWND dialog = WaitForDialog(IDC_ALARM_GROUP, L"Alarm 1");
  ASSERT_NE(nullptr, dialog);
  TapCentre(GetDlgItem(dialog, IDC_ALARM_BROWSE));
  HWND browse = WaitForDialog(fennic_shell::kFileTreeId);
  ASSERT_NE(nullptr, browse);
  EXPECT_EQ(std::wstring(rousa::kBrowseCaption), TextOf(browse));
  HWND tree = GetDlgItem(browse, fennic_shell::kFileTreeId);
  // The handle belongs to the tree in Rousa's process; here it is just passed back in messages.
  HTREEITEM bird = nullptr;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        // Walks the rows on view from the top. Every poll starts again, since the tree may still
        // be filling.
        for (auto i = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)); i;
             i = reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(i))))
          if (harness::TreeItemText(tree, i) == L"Bird.wav") bird = i;
        return bird != nullptr;
      },
      5000))
      << "Bird.wav is not shown";

  // Play with nothing chosen plays nothing.
  TapCentre(GetDlgItem(browse, IDC_BROWSE_PLAY));
  // Gives an unwanted sound time to reach the log before its absence is checked.
  Sleep(500);
  EXPECT_FALSE(LogHas(L"sound: played")) << Log();
  // TRUE asks for the rectangle of the item's text instead of the whole row, so the middle that is
  // tapped lies on the name.
  const RECT item = harness::RemoteRect(tree, TVM_GETITEMRECT, TRUE, static_cast<LONG>(reinterpret_cast<LONG_PTR>(bird)));
  device_input::DeviceTap((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  HWND selection = GetDlgItem(browse, IDC_BROWSE_SELECTION);
  std::wstring chosen;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        chosen = harness::ControlText(selection);
        // The name has eight characters. The length check keeps size() - 8 from wrapping round on
        // a short text and demands that a folder stands before the name.
        return chosen.size() > 8 && chosen.compare(chosen.size() - 8, 8, L"Bird.wav") == 0;
      },
      3000))
      << harness::Narrow(chosen);
  TapCentre(GetDlgItem(browse, IDC_BROWSE_PLAY));
  // The path shown as the selection must be the very one that the log reports as played.
  EXPECT_TRUE(harness::WaitUntil([&] { return LogHas(Played(chosen.c_str())); }, 3000)) << Log();
  EXPECT_TRUE(LogHas(L"ms, async)")) << Log();

  // The caption OK, as its button sends it.
  PostMessageW(browse, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, fennic_shell::kFileTreeId) == nullptr; }, 5000));
  // The import must be an exact copy, and it must lie in the folder beside Rousa.
  EXPECT_EQ(harness::ReadFileBytes(kBeep), harness::ReadFileBytes(kImported));
  // The alarm dialog stayed open underneath; its list must now hold the new sound and have it
  // selected, by its name without the extension.
  EXPECT_TRUE(harness::WaitUntil([&] { return Selected(dialog, IDC_ALARM_SOUND) == L"Bird"; }, 3000))
      << harness::Narrow(Selected(dialog, IDC_ALARM_SOUND));
  // Cancel leaves the stored alarm with its own sound, so it does not name the file that is
  // deleted at the end.
  TapCentre(GetDlgItem(dialog, IDCANCEL));
  ASSERT_TRUE(harness::WaitUntil([&] { return FindDialog(m_pid, IDC_ALARM_GROUP) == nullptr; }, 5000));
  CloseRousa(rousa);
  DeleteFileW(kImported);
}

}  // namespace
