// The alarms: what they read and write in the registry, what they register
// with the run-at-time service, and what the device did while one rang (the
// device log's sound, volume and power lines).
#include <windows.h>

#include <cstring>
#include <string>

#include "alarm_clock.h"
#include "coredll.h"
#include "coredll_private.h"
#include "device_test.h"
#include "test_window.h"

using rousa::AlarmRecord;
using rousa::CAlarmClock;

namespace {

// The folder given to Init joined with the launcher names. The registrations are looked up under
// these full paths.
constexpr wchar_t kLauncher1[] = L"\\Windows\\Wake1.exe";
constexpr wchar_t kLauncher2[] = L"\\Windows\\Wake2.exe";
constexpr wchar_t kWave[] = L"\\My Documents\\beep.wav";

// An 8 kHz, 8-bit mono sound of 50 ms.
void WriteWave(const wchar_t* path) {
  // At 8000 bytes a second, 400 bytes last 50 ms. The RIFF size leaves out its own first 8 bytes:
  // 36 + 400 = 436 in a file of 444 bytes.
  const DWORD kData = 400;
  std::string w = "RIFF";
  // Appends the value's bytes as they lie in memory, which gives RIFF's little-endian order on a
  // little-endian processor.
  auto u32 = [&](DWORD v) { w.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](WORD v) { w.append(reinterpret_cast<const char*>(&v), 2); };
  u32(36 + kData);
  w += "WAVEfmt ";
  u32(16);
  // The format fields in order: PCM, one channel, 8000 samples a second, 8000 bytes a second, 1
  // byte per sample frame, 8 bits per sample.
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  w += "data";
  u32(kData);
  // 0x80 is the middle of the unsigned 8-bit range, so the sound is silence; the tests look for
  // its play lines in the log.
  w.append(kData, '\x80');
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done = 0;
  WriteFile(f, w.data(), static_cast<DWORD>(w.size()), &done, nullptr);
  CloseHandle(f);
}

// False when the value is missing or is not a REG_DWORD, so a test also notices a value stored
// with the wrong type.
bool ReadDword(const wchar_t* key, const wchar_t* name, DWORD* value) {
  DWORD size = sizeof(*value);
  return RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_DWORD, nullptr, value, &size) ==
         ERROR_SUCCESS;
}

std::wstring ReadText(const wchar_t* key, const wchar_t* name) {
  // For a missing value this text stays in the buffer, and a failed comparison then shows what was
  // wrong.
  wchar_t text[MAX_PATH] = L"<missing>";
  DWORD size = sizeof(text);
  RegGetValueW(HKEY_LOCAL_MACHINE, key, name, RRF_RT_REG_SZ, nullptr, text, &size);
  return text;
}

void WriteDword(const wchar_t* key, const wchar_t* name, DWORD value) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &value, sizeof(value));
}

void WriteText(const wchar_t* key, const wchar_t* name, const wchar_t* text) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, name, REG_SZ, text,
                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

// The time coredll holds for a launcher; false when it holds none.
bool Registration(const wchar_t* launcher, SYSTEMTIME* time) {
  // A stored value longer than a SYSTEMTIME fails in the read itself, a shorter one at the size
  // check afterwards.
  DWORD size = sizeof(*time);
  return RegGetValueW(HKEY_LOCAL_MACHINE, coredll::kRunAtTimeKey, launcher, RRF_RT_REG_BINARY,
                      nullptr, time, &size) == ERROR_SUCCESS &&
         size == sizeof(*time);
}

// Minutes since year 0 of a date and time, to compare times across midnight.
long long Minutes(const SYSTEMTIME& t) {
  FILETIME ft;
  SystemTimeToFileTime(&t, &ft);
  ULARGE_INTEGER u;
  u.LowPart = ft.dwLowDateTime;
  u.HighPart = ft.dwHighDateTime;
  // The division drops seconds, so 10:00:00 and 10:00:59 give the same result. Because the date
  // counts too, 23:50 and 00:10 on the next day are 20 apart.
  return static_cast<long long>(u.QuadPart / rousa::kTicksPerMinute);
}

SYSTEMTIME Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return t;
}

// The clock with its launchers in "\Windows\", and the device log from the
// start of the test on.
class AlarmClockTest : public harness::DeviceTest {
 protected:
  // The log length is taken after the base class has set up, so lines from earlier tests and from
  // that setup are not searched.
  void SetUp() override {
    DeviceTest::SetUp();
    m_logStart = harness::DeviceLogText().size();
    WriteWave(kWave);
  }
  void TearDown() override {
    // Runs before the base class tears down, since Exit still writes to the registry. Tests that
    // called Exit themselves make this its second call, which it has to tolerate.
    m_clock.Exit();
    DeviceTest::TearDown();
  }

  std::string Log() const {
    std::string log = harness::DeviceLogText();
    // The length check keeps substr within range should the log be shorter than at the start; the
    // result is then empty.
    return log.size() > m_logStart ? log.substr(m_logStart) : std::string();
  }
  bool LogHas(const std::wstring& text) const { return Log().find(harness::Narrow(text)) != std::string::npos; }
  // Waits until the log holds text.
  bool WaitForLog(const std::wstring& text) {
    return harness::WaitUntil([&] { return LogHas(text); }, 5000);
  }
  static std::wstring Format(const wchar_t* format, DWORD value) {
    wchar_t line[128];
    swprintf(line, 128, format, static_cast<unsigned long>(value));
    return line;
  }

  // Alarm index rings with the test sound at volume.
  AlarmRecord* Ring(int index, DWORD volume = 0x8FFF) {
    // Changes the record in memory without saving it, then calls Fire just as the window does when
    // an alarm message arrives. The alarm's hour and minute stay as the test set them.
    AlarmRecord& alarm = m_clock.Alarm(index);
    wcscpy_s(alarm.wave, kWave);
    alarm.volume = volume;
    return m_clock.Fire(index);
  }

  CAlarmClock m_clock;
  size_t m_logStart = 0;
};

TEST_F(AlarmClockTest, LoadingKeepsDefaultsForMissingValuesAndReadsStoredOnes) {
  m_clock.Init(L"\\Windows\\");
  const AlarmRecord& a = m_clock.Alarm(0);
  EXPECT_EQ(8, a.hour);
  EXPECT_EQ(0, a.minute);
  EXPECT_TRUE(a.on);
  EXPECT_STREQ(L"\\Windows\\infbeg.wav", a.wave);
  EXPECT_EQ(0x8FFFu, a.volume);
  EXPECT_EQ(5, a.ringMinutes);
  EXPECT_STREQ(kLauncher1, a.launcher);
  EXPECT_STREQ(kLauncher2, m_clock.Alarm(1).launcher);
  // Year 0 shows that no last time has been stored, although the hour already holds the default of
  // 8.
  EXPECT_EQ(0, a.scheduled.wYear);
  EXPECT_EQ(8, a.scheduled.wHour);
  const rousa::ClockOptions& o = m_clock.Options();
  EXPECT_EQ(5, o.snoozeMinutes);
  EXPECT_EQ(0u, o.backColour);
  EXPECT_EQ(0xFF80u, o.textColour);
  EXPECT_TRUE(o.twelveHour);
  EXPECT_TRUE(o.digital);
  EXPECT_TRUE(o.fullScreen);

  // Values are written for the second alarm alone, each different from the default checked above,
  // so a value that was not read shows up.
  const wchar_t* key = rousa::kAlarmKeys[1];
  WriteDword(key, L"On", 0);
  WriteDword(key, L"Hour", 6);
  WriteDword(key, L"Min", 45);
  WriteText(key, L"Wave", L"\\Windows\\Rousa\\Sounds\\Birds.wav");
  WriteDword(key, L"Vol", 0xFFFF);
  WriteDword(key, L"Time", 10);
  WriteDword(key, L"LastYear", 0x000107EA);  // only the low word (2026) counts
  WriteDword(key, L"LastMonth", 12);
  WriteDword(key, L"LastDay", 19);
  WriteDword(key, L"LastHour", 6);
  WriteDword(key, L"LastMin", 50);
  // Both texts come close to an accepted one: "digital" differs from "Digital" in case alone, so
  // the comparison has to be exact.
  WriteText(rousa::kClockKey, L"Format", L"13");
  WriteText(rousa::kClockKey, L"ClockType", L"digital");
  WriteDword(rousa::kClockKey, L"Snooze", 10);
  WriteDword(rousa::kClockKey, L"Text", 0x123456);
  WriteDword(rousa::kClockKey, L"Back", 0xFFFFFF);
  WriteDword(rousa::kClockKey, L"FullScreen", 0);
  // Loading again into the same object must replace what the first Init left there.
  m_clock.Init(L"\\Windows\\");
  const AlarmRecord& b = m_clock.Alarm(1);
  EXPECT_FALSE(b.on);
  EXPECT_EQ(6, b.hour);
  EXPECT_EQ(45, b.minute);
  EXPECT_STREQ(L"\\Windows\\Rousa\\Sounds\\Birds.wav", b.wave);
  EXPECT_EQ(0xFFFFu, b.volume);
  EXPECT_EQ(10, b.ringMinutes);
  EXPECT_EQ(2026, b.scheduled.wYear);
  EXPECT_EQ(12, b.scheduled.wMonth);
  EXPECT_EQ(19, b.scheduled.wDay);
  EXPECT_EQ(6, b.scheduled.wHour);
  EXPECT_EQ(50, b.scheduled.wMinute);
  // The stored 6:50 differs from the alarm's own 6:45, and that difference marks a snooze.
  EXPECT_TRUE(rousa::CAlarmScheduler::IsSnoozed(b));
  EXPECT_FALSE(m_clock.Options().twelveHour);  // anything but "12" is 24-hour
  EXPECT_FALSE(m_clock.Options().digital);     // anything but "Digital" is analog
  EXPECT_EQ(10, m_clock.Options().snoozeMinutes);
  EXPECT_EQ(0x123456u, m_clock.Options().textColour);
  EXPECT_EQ(0xFFFFFFu, m_clock.Options().backColour);
  EXPECT_TRUE(m_clock.Options().fullScreen);  // stored but never read: starts full screen
}

TEST_F(AlarmClockTest, SavingWritesTheAlarmAndTheOptions) {
  m_clock.Init(L"\\Windows\\");
  AlarmRecord& a = m_clock.Alarm(0);
  a.on = FALSE;
  a.hour = 23;
  a.minute = 5;
  // The path of a sound with an empty title must be stored unchanged like any other.
  wcscpy_s(a.wave, L"\\Windows\\Rousa\\Sounds\\.wav");
  // Expected below as 19661: three tenths of 0xFFFF is 19660.5, rounded up.
  a.volume = rousa::VolumeOfLevel(3);
  a.ringMinutes = 60;
  ASSERT_TRUE(rousa::CAlarmStore::SaveAlarm(a));
  const struct {
    const wchar_t* name;
    DWORD value;
  } kAlarmValues[] = {{L"On", 0}, {L"Hour", 23}, {L"Min", 5}, {L"Vol", 19661}, {L"Time", 60}};
  for (const auto& v : kAlarmValues) {
    SCOPED_TRACE(harness::Narrow(v.name));
    // A marker that matches no expected value, so a read that fails cannot pass the comparison by
    // accident.
    DWORD got = 0xdeadbeef;
    EXPECT_TRUE(ReadDword(rousa::kAlarmKeys[0], v.name, &got));
    EXPECT_EQ(v.value, got);
  }
  EXPECT_EQ(L"\\Windows\\Rousa\\Sounds\\.wav", ReadText(rousa::kAlarmKeys[0], L"Wave"));

  rousa::ClockOptions& o = m_clock.Options();
  o.twelveHour = FALSE;
  o.digital = FALSE;
  o.snoozeMinutes = 15;
  o.textColour = 0x00FF00;
  o.backColour = 0x0000FF;
  o.fullScreen = FALSE;
  // The options reach the registry through Exit, whereas the alarm above was stored by SaveAlarm.
  // Both flags are off, hence "24" and "Analog" below.
  m_clock.Exit();
  EXPECT_EQ(L"24", ReadText(rousa::kClockKey, L"Format"));
  EXPECT_EQ(L"Analog", ReadText(rousa::kClockKey, L"ClockType"));
  const struct {
    const wchar_t* name;
    DWORD value;
  } kClockValues[] = {{L"Snooze", 15}, {L"Text", 0x00FF00}, {L"Back", 0x0000FF}, {L"FullScreen", 0}};
  for (const auto& v : kClockValues) {
    SCOPED_TRACE(harness::Narrow(v.name));
    DWORD got = 0xdeadbeef;
    EXPECT_TRUE(ReadDword(rousa::kClockKey, v.name, &got));
    EXPECT_EQ(v.value, got);
  }
}

TEST_F(AlarmClockTest, ScheduleRegistersTheLauncherAndAnAlarmThatIsOffIsNeverRegistered) {
  m_clock.Init(L"\\Windows\\");
  AlarmRecord& a = m_clock.Alarm(0);
  SYSTEMTIME before = Now();
  // The remainder turns 23 + 1 into 0, so late in the evening the alarm falls on the next day.
  // With minute 30 it lies 31 to 90 minutes ahead: 10:59 gives 11:30, and 10:00 gives 11:30 as
  // well.
  a.hour = (before.wHour + 1) % 24;
  a.minute = 30;
  rousa::CAlarmScheduler::Reschedule(&a);
  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLauncher1, &reg));
  EXPECT_EQ(a.hour, reg.wHour);
  EXPECT_EQ(30, reg.wMinute);
  EXPECT_EQ(0, reg.wSecond);
  long long ahead = Minutes(reg) - Minutes(before);
  EXPECT_GT(ahead, 0);
  EXPECT_LE(ahead, 24 * 60);
  // Compares the whole structure, including weekday and milliseconds, so the record must hold
  // exactly the time that was registered.
  EXPECT_EQ(0, std::memcmp(&reg, &a.scheduled, sizeof(reg)));
  const struct {
    const wchar_t* name;
    WORD value;
  } kLast[] = {{L"LastYear", reg.wYear}, {L"LastMonth", reg.wMonth}, {L"LastDay", reg.wDay},
               {L"LastHour", reg.wHour}, {L"LastMin", reg.wMinute}};
  for (const auto& v : kLast) {
    SCOPED_TRACE(harness::Narrow(v.name));
    DWORD got = 0xdeadbeef;
    EXPECT_TRUE(ReadDword(rousa::kAlarmKeys[0], v.name, &got));
    EXPECT_EQ(v.value, got);
  }
  EXPECT_FALSE(Registration(kLauncher2, &reg));

  // Cancel removes the registration only; the stored time stays.
  m_clock.CancelAll();
  EXPECT_FALSE(Registration(kLauncher1, &reg));
  DWORD lastMin = 0;
  EXPECT_TRUE(ReadDword(rousa::kAlarmKeys[0], L"LastMin", &lastMin));

  // Switched off, rescheduling removes the registration and registers nothing.
  rousa::CAlarmScheduler::Reschedule(&a);
  // The alarm was registered again just before, so the check below proves a removal and not merely
  // an entry that was missing anyway.
  a.on = FALSE;
  rousa::CAlarmScheduler::Reschedule(&a);
  EXPECT_FALSE(Registration(kLauncher1, &reg));
  DWORD lastYear = 0;
  // Deleted so that its absence at the end proves that rescheduling an alarm that is off stores no
  // time either.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, rousa::kAlarmKeys[1], L"LastYear");
  m_clock.Alarm(1).on = FALSE;
  m_clock.RescheduleAll();
  EXPECT_FALSE(Registration(kLauncher2, &reg));
  EXPECT_FALSE(ReadDword(rousa::kAlarmKeys[1], L"LastYear", &lastYear));
}

TEST_F(AlarmClockTest, RingingPowersOnPlaysAtTheAlarmVolumeAndSnoozeRestoresTheVolume) {
  m_clock.Init(L"\\Windows\\");
  // A volume other than Ring's default argument, so the log line checked below has to come from
  // this alarm's record.
  AlarmRecord* a = Ring(0, 0x4000);
  ASSERT_EQ(&m_clock.Alarm(0), a);
  EXPECT_EQ(a, m_clock.Options().ringing);
  EXPECT_TRUE(LogHas(L"core: power on requested (state 0x00010000, forced)")) << Log();
  EXPECT_TRUE(LogHas(Format(coredll::kLogVolume, 0x4000))) << Log();
  // The sound comes again and again.
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        std::string log = Log(), played = harness::Narrow(L"sound: played \\My Documents\\beep.wav");
        // The second search starts one character after the first match; finding the line again
        // shows that the sound repeats.
        size_t first = log.find(played);
        return first != std::string::npos && log.find(played, first + 1) != std::string::npos;
      },
      5000))
      << Log();

  // The times before and after enclose the command, so a minute changing in between does no harm:
  // a snooze begun at 10:02:59 may be registered for 10:07 or 10:08.
  SYSTEMTIME before = Now();
  EXPECT_TRUE(m_clock.RingingCommand(rousa::kRingingSnooze));
  SYSTEMTIME after = Now();
  EXPECT_EQ(nullptr, m_clock.Options().ringing);
  // Both threads must have ended by the time the command returns; the check for silence further
  // down builds on that.
  EXPECT_EQ(nullptr, a->soundThread);
  EXPECT_EQ(nullptr, a->durationThread);
  EXPECT_TRUE(LogHas(Format(coredll::kLogVolume, coredll::kDefaultWaveVolume))) << Log();
  DWORD volume = 0;
  EXPECT_TRUE(ReadDword(coredll::kDeviceKey, coredll::kWaveVolumeValue, &volume));
  EXPECT_EQ(coredll::kDefaultWaveVolume, volume);

  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLauncher1, &reg));
  EXPECT_GE(Minutes(reg), Minutes(before) + 5);
  EXPECT_LE(Minutes(reg), Minutes(after) + 5);
  EXPECT_EQ(0, std::memcmp(&reg, &a->scheduled, sizeof(reg)));

  // No sound after the ringing ended.
  size_t end = Log().size();
  EXPECT_FALSE(harness::WaitUntil(  // longer than the longest pause between two plays
      [&] { return Log().find("sound: played", end) != std::string::npos; }, 1200))
      << Log();
  EXPECT_FALSE(m_clock.RingingCommand(rousa::kRingingStop));  // nothing rings now
}

TEST_F(AlarmClockTest, StopRegistersTheNextRegularTimeAndEndsASnooze) {
  m_clock.Init(L"\\Windows\\");
  m_clock.Alarm(1).hour = 7;
  m_clock.Alarm(1).minute = 15;
  Ring(1);
  EXPECT_TRUE(m_clock.RingingCommand(IDOK));  // the dialog's OK snoozes
  EXPECT_TRUE(rousa::CAlarmScheduler::IsSnoozed(m_clock.Alarm(1)));
  // Rings a second time while the snooze is pending, as the snoozed launcher would; STOP must then
  // go back to 7:15 instead of keeping the snooze time.
  Ring(1);
  EXPECT_TRUE(m_clock.RingingCommand(rousa::kRingingStop));
  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLauncher2, &reg));
  EXPECT_EQ(7, reg.wHour);
  EXPECT_EQ(15, reg.wMinute);
  EXPECT_FALSE(rousa::CAlarmScheduler::IsSnoozed(m_clock.Alarm(1)));
  EXPECT_EQ(nullptr, m_clock.Options().ringing);
}

// A stand-in for the ringing dialog: its commands go to the clock, as
// Rousa's dialog hands them on.
CAlarmClock* g_dialogClock = nullptr;
// Counts the WM_CLOSE messages received; SetUp resets it for each test.
UINT g_closes = 0;
LRESULT CALLBACK RingingDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    // The low word of wParam is the command's identifier, the same number that a dialog's
    // OnCommand gets.
    g_dialogClock->RingingCommand(LOWORD(wp));
    return 0;
  }
  if (msg == WM_CLOSE) {
    // Counted and not handed to DefWindowProcW, which would destroy the window; the test can
    // therefore still check the handle, and TearDown destroys it.
    ++g_closes;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class RingingDialogTest : public AlarmClockTest {
 protected:
  void SetUp() override {
    AlarmClockTest::SetUp();
    g_dialogClock = &m_clock;
    g_closes = 0;
    harness::RegisterTestClass(L"RINGING_TEST", RingingDialogProc);
  }
  void TearDown() override {
    // The windows go first, because a window class cannot be unregistered while a window of it
    // exists.
    for (HWND& d : m_dialogs)
      if (d) DestroyWindow(d);
    AlarmClockTest::TearDown();
    UnregisterClassW(L"RINGING_TEST", GetModuleHandleW(nullptr));
  }
  HWND OpenDialog(AlarmRecord* alarm) {
    HWND d = CreateWindowW(L"RINGING_TEST", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    // Entered in the record because the clock finds an alarm's dialog through this field, both to
    // send it the snooze and to close it.
    alarm->ringingDialog = d;
    // Remembers the window for TearDown. There is room for two, one per alarm; a third would not
    // be destroyed there.
    for (HWND& slot : m_dialogs)
      if (!slot) {
        slot = d;
        break;
      }
    return d;
  }
  HWND m_dialogs[2] = {};
};

TEST_F(RingingDialogTest, RingTimeRunningOutSnoozesThroughTheRingingDialog) {
  m_clock.Init(L"\\Windows\\");
  // Not the default of 5, so the registered time shows that the option was used.
  m_clock.Options().snoozeMinutes = 10;
  m_clock.Alarm(0).ringMinutes = 0;  // the ring time is over at once
  // The dialog is there before the ringing starts, which ends at once.
  ASSERT_NE(nullptr, OpenDialog(&m_clock.Alarm(0)));
  SYSTEMTIME before = Now();
  AlarmRecord* a = Ring(0);
  // The duration thread's command reaches the dialog while this thread pumps.
  ASSERT_TRUE(harness::WaitUntil([&] { return m_clock.Options().ringing == nullptr; }, 5000));
  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLauncher1, &reg));
  EXPECT_GE(Minutes(reg), Minutes(before) + 10);
  EXPECT_LE(Minutes(reg), Minutes(Now()) + 10);
  // The snooze must also clear the handle, or the record would go on pointing to a dialog whose
  // ringing is over.
  EXPECT_EQ(nullptr, a->ringingDialog);
  EXPECT_TRUE(WaitForLog(Format(coredll::kLogVolume, coredll::kDefaultWaveVolume))) << Log();
}

TEST_F(RingingDialogTest, SecondAlarmFiringStopsTheFirstAndClosesItsDialog) {
  m_clock.Init(L"\\Windows\\");
  AlarmRecord& first = m_clock.Alarm(0);
  first.hour = 6;
  first.minute = 0;
  // The dialog opens after the ringing has started, the same order in which the window runs it.
  HWND firstDialog = OpenDialog(Ring(0));
  AlarmRecord* second = Ring(1, 0xFFFF);
  EXPECT_EQ(&m_clock.Alarm(1), second);
  EXPECT_EQ(second, m_clock.Options().ringing);
  EXPECT_EQ(nullptr, first.soundThread);
  EXPECT_NE(nullptr, second->soundThread);
  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLauncher1, &reg));
  // The interrupted alarm is treated as stopped, not snoozed: its next regular time, 6:00, is
  // registered.
  EXPECT_EQ(6, reg.wHour);
  EXPECT_EQ(0, reg.wMinute);
  // The wait allows for a close that arrives after Fire has returned. Exactly one is expected, for
  // the first alarm's dialog.
  ASSERT_TRUE(harness::WaitUntil([&] { return g_closes == 1; }, 2000));
  EXPECT_TRUE(IsWindow(firstDialog));
  EXPECT_TRUE(LogHas(Format(coredll::kLogVolume, 0xFFFF))) << Log();
}

TEST_F(AlarmClockTest, ExitReschedulesRegularAlarmsAndLeavesASnoozeRegistered) {
  m_clock.Init(L"\\Windows\\");
  m_clock.Alarm(1).hour = 9;
  Ring(1);
  m_clock.Snooze();
  SYSTEMTIME snoozed = {};
  ASSERT_TRUE(Registration(kLauncher2, &snoozed));
  m_clock.Alarm(0).hour = 5;
  m_clock.Alarm(0).minute = 20;
  // Makes the last scheduled time equal the alarm's own 5:20. With the default of 8 left in place
  // the two would differ, and the alarm would count as snoozed.
  m_clock.Alarm(0).scheduled.wHour = 5;
  m_clock.Alarm(0).scheduled.wMinute = 20;
  m_clock.Exit();
  SYSTEMTIME reg = {};
  ASSERT_TRUE(Registration(kLauncher1, &reg));
  EXPECT_EQ(5, reg.wHour);
  EXPECT_EQ(20, reg.wMinute);
  ASSERT_TRUE(Registration(kLauncher2, &reg));
  // The snooze entry must survive unchanged, byte for byte; rescheduling this alarm would have
  // replaced it with its regular time at 9.
  EXPECT_EQ(0, std::memcmp(&snoozed, &reg, sizeof(reg)));
}

}  // namespace
