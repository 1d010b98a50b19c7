// The alarm clock's two alarms: their settings in the registry, their
// registrations with the run-at-time service, and their ringing (sound,
// volume, snooze and stop). Rousa's window and dialogs drive it.
//
// Classes in this file:
//   AlarmRecord      one alarm: settings, scheduled time, ringing threads and dialog
//   ClockOptions     the clock's settings and the alarm that rings now
//   CAlarmStore      loads and saves alarms and options (HKLM "SOFTWARE\KOVI\ROUSA")
//   CAlarmScheduler  next occurrence, schedule, reschedule and cancel
//   CAlarmRinger     starts and stops the sound and duration threads of an alarm
//   CAlarmClock      both alarms and the options: an alarm firing, snooze, stop, exit
#pragma once
#include <windows.h>

#include "alarm_time.h"
#include "rousa_protocol.h"

namespace rousa {

// Registry: all below HKEY_LOCAL_MACHINE.
constexpr wchar_t kClockKey[] = L"SOFTWARE\\KOVI\\ROUSA";
constexpr const wchar_t* kAlarmKeys[2] = {L"SOFTWARE\\KOVI\\ROUSA\\WAKE1",
                                          L"SOFTWARE\\KOVI\\ROUSA\\WAKE2"};
// Values of an alarm's key.
constexpr wchar_t kOnValue[] = L"On";
constexpr wchar_t kHourValue[] = L"Hour";
constexpr wchar_t kMinValue[] = L"Min";
constexpr wchar_t kWaveValue[] = L"Wave";
constexpr wchar_t kVolValue[] = L"Vol";
constexpr wchar_t kTimeValue[] = L"Time";
constexpr wchar_t kLastYearValue[] = L"LastYear";
constexpr wchar_t kLastMonthValue[] = L"LastMonth";
constexpr wchar_t kLastDayValue[] = L"LastDay";
constexpr wchar_t kLastHourValue[] = L"LastHour";
constexpr wchar_t kLastMinValue[] = L"LastMin";
// Values of the clock's key.
constexpr wchar_t kFormatValue[] = L"Format";
constexpr wchar_t kFormat12[] = L"12";
constexpr wchar_t kFormat24[] = L"24";
constexpr wchar_t kClockTypeValue[] = L"ClockType";
constexpr wchar_t kClockDigital[] = L"Digital";
constexpr wchar_t kClockAnalog[] = L"Analog";
constexpr wchar_t kSnoozeValue[] = L"Snooze";
constexpr wchar_t kTextValue[] = L"Text";
constexpr wchar_t kBackValue[] = L"Back";
constexpr wchar_t kFullScreenValue[] = L"FullScreen";

// Defaults of an alarm and of the options.
constexpr int kDefaultHour = 8;
constexpr int kDefaultMinute = 0;
constexpr wchar_t kDefaultWave[] = L"\\Windows\\infbeg.wav";
constexpr DWORD kDefaultVolume = 0x8FFF;
constexpr int kDefaultRingMinutes = 5;
constexpr int kDefaultSnoozeMinutes = 5;
constexpr COLORREF kDefaultBackColour = 0;
constexpr COLORREF kDefaultTextColour = 0xFF80;

// Commands of the ringing dialog.
constexpr int kRingingStop = 1008;
constexpr int kRingingSnooze = 1009;

// The power library and its function, looked up by name when an alarm fires.
constexpr wchar_t kPowerLibrary[] = L"\\Windows\\coredll.dll";
constexpr char kPowerFunction[] = "SetSystemPowerState";

constexpr DWORD kRingMinuteMs = 60000;

// The range of the snooze and ring-time lists; a stored value outside it
// reads as the default.
constexpr int kMinListMinutes = 1;
constexpr int kMaxListMinutes = 60;
// The highest volume the alarm dialog stores (level 10).
constexpr DWORD kMaxAlarmVolume = 0xFFFF;

// Posted by a duration thread to the clock's window when the ring time ran
// out with no ringing dialog to tell: wParam the alarm's index, lParam its
// ringing's serial number. The window thread then snoozes the alarm.
constexpr UINT kRingTimeOverMessage = WM_APP + 1;

struct AlarmRecord {
  AlarmRecord() = default;
  AlarmRecord(const AlarmRecord&) = delete;
  AlarmRecord& operator=(const AlarmRecord&) = delete;

  int index = 0;
  int hour = kDefaultHour;
  int minute = kDefaultMinute;
  BOOL on = TRUE;
  wchar_t wave[MAX_PATH] = {};
  DWORD volume = kDefaultVolume;
  DWORD savedVolume = 0;
  int ringMinutes = kDefaultRingMinutes;
  HANDLE durationThread = nullptr;
  HANDLE soundThread = nullptr;
  // Set when the ringing ends; both threads wait on it instead of sleeping.
  HANDLE stopRinging = nullptr;
  wchar_t launcher[MAX_PATH] = {};
  SYSTEMTIME scheduled = {};
  HWND ringingDialog = nullptr;
  // The window whose thread ends a ringing whose time ran out (null: the
  // duration thread ends it itself), and the number of the current ringing,
  // so that a late notice of an earlier one is ignored.
  HWND window = nullptr;
  DWORD ringSerial = 0;
};

struct ClockOptions {
  AlarmRecord* ringing = nullptr;
  int snoozeMinutes = kDefaultSnoozeMinutes;
  COLORREF backColour = kDefaultBackColour;
  COLORREF textColour = kDefaultTextColour;
  BOOL twelveHour = TRUE;
  BOOL digital = TRUE;
  BOOL fullScreen = TRUE;
};

class CAlarmStore {
 public:
  // Sets the defaults of alarm index (0 or 1) with its launcher in programFolder
  // (ending in a backslash).
  static void InitAlarm(AlarmRecord* alarm, int index, const wchar_t* programFolder);
  // Reads the alarm's key over its current values; the scheduled time becomes
  // its hour and minute on date 0, then the stored "Last..." values where present.
  static void LoadAlarm(AlarmRecord* alarm);
  // Writes "On", "Hour", "Min", "Wave", "Vol" and "Time"; 1 on success.
  static BOOL SaveAlarm(const AlarmRecord& alarm);
  // Writes "LastYear" to "LastMin" from time; 1 on success.
  static BOOL SaveScheduledTime(const AlarmRecord& alarm, const SYSTEMTIME& time);
  static void LoadClockOptions(ClockOptions* options);
  static BOOL SaveClockOptions(const ClockOptions& options);
};

class CAlarmScheduler {
 public:
  // The local date and time when the alarm is next due.
  static SYSTEMTIME NextOccurrence(const AlarmRecord& alarm);
  // Removes the launcher's registration; when the alarm is on, stores time as
  // its scheduled time (registry and record) and registers the launcher for it.
  static void Schedule(AlarmRecord* alarm, const SYSTEMTIME& time);
  static void Reschedule(AlarmRecord* alarm) { Schedule(alarm, NextOccurrence(*alarm)); }
  // Removes the launcher's registration; the stored times stay.
  static void Cancel(const AlarmRecord& alarm);
  // True when the scheduled hour and minute differ from the alarm's own.
  static bool IsSnoozed(const AlarmRecord& alarm);
};

class CAlarmRinger {
 public:
  // Saves the wave-out volume, sets the alarm's and starts both threads.
  static void StartRinging(AlarmRecord* alarm);
  // The alarm's wave file when it can be read as a wave file, else the default sound.
  static const wchar_t* PlayableWave(const AlarmRecord& alarm);
  // Ends both threads, silences the sound, restores the saved volume if the
  // sound ran, and forgets the threads and the ringing dialog.
  static void StopRinging(AlarmRecord* alarm);

 private:
  // What a ringing thread owns: its own handle of the stop event, and the
  // alarm it rings for.
  struct ThreadContext {
    HANDLE stop;
    AlarmRecord* alarm;
    DWORD serial;
    wchar_t wave[MAX_PATH];
  };
  // A thread with its own context; null when it cannot be started.
  static HANDLE StartThread(AlarmRecord* alarm, LPTHREAD_START_ROUTINE routine);
  // Plays the wave file again and again with a shrinking pause.
  static DWORD WINAPI SoundThread(void* context);
  // Keeps the device awake for the ring time, then snoozes the alarm through
  // its ringing dialog.
  static DWORD WINAPI DurationThread(void* context);
};

class CAlarmClock {
 public:
  CAlarmClock() = default;
  CAlarmClock(const CAlarmClock&) = delete;
  CAlarmClock& operator=(const CAlarmClock&) = delete;
  ~CAlarmClock();

  // Sets the defaults with the launchers beside this program and loads the
  // options and both alarms. Nothing is registered.
  void Init();
  // The same with the launchers in programFolder (ending in a backslash).
  void Init(const wchar_t* programFolder);

  ClockOptions& Options() { return m_options; }
  AlarmRecord& Alarm(int index) { return m_alarms[index]; }
  // The folder of the launchers and of the "Sounds" folder, ending in a backslash.
  const wchar_t* ProgramFolder() const { return m_programFolder; }
  // The window that ends ringings whose time ran out (kRingTimeOverMessage).
  void SetWindow(HWND window);

  // Alarm index is due (message 1263 / 1264): switches the power on, stops
  // an alarm that still rings (closing its dialog) and starts ringing this
  // one. The caller then shows the ringing dialog and stores it in the alarm.
  AlarmRecord* Fire(int index);
  // A command of the ringing dialog: STOP stops, Snooze and IDOK snooze the
  // ringing alarm. 1 when an alarm was ringing.
  BOOL RingingCommand(int command);
  // kRingTimeOverMessage: when that ringing still goes on, snoozes it through
  // its ringing dialog, or directly without one. 1 when it did.
  BOOL RingTimeOver(int index, DWORD serial);
  // Schedules the ringing alarm for now plus the snooze minutes, then stops the ringing.
  void Snooze();
  // Reschedules the ringing alarm (its next regular time), then stops the ringing.
  void Stop();
  void CancelAll();
  void RescheduleAll();
  // At the end of the program: reschedules each alarm that is on and not
  // snoozed, saves the options and stops any ringing.
  void Exit();

 private:
  // Ends the ringing of the ringing alarm and forgets it.
  void EndRinging();
  static void PowerOn();

  ClockOptions m_options;
  AlarmRecord m_alarms[2];
  wchar_t m_programFolder[MAX_PATH] = {};
};

}  // namespace rousa
