/*
 * Keeps two alarms in the registry, registers each one's launcher program with the system for its
 * due time, and plays the sound when one fires. Init fills the records from defaults and then from
 * the registry; Fire starts the ringing, and Snooze or Stop settles the next time before ending
 * it. The due time is stored as well, so a snooze can still be recognised after a reload. While an
 * alarm rings, one thread repeats the wave and another counts the minutes, both waiting on one
 * stop event. m_options.ringing points to the ringing alarm, and is null when there is none.
 */
#include "alarm_clock.h"

#include <mmsystem.h>

#include <cstring>
#include <cwchar>

#include "coredll.h"
#include "face_geometry.h"
#include "program_folder.h"
#include "registry.h"

namespace rousa {

namespace {

// The two converters below copy raw bytes, so the field order must match as well; equal sizes
// alone do not prove that.
static_assert(sizeof(SYSTEMTIME) == sizeof(AlarmTime), "AlarmTime mirrors SYSTEMTIME");

AlarmTime ToAlarmTime(const SYSTEMTIME& st) {
  AlarmTime t;
  std::memcpy(&t, &st, sizeof(t));
  return t;
}

SYSTEMTIME ToSystemTime(const AlarmTime& t) {
  SYSTEMTIME st;
  std::memcpy(&st, &t, sizeof(st));
  return st;
}

SYSTEMTIME Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

// Reads a DWORD into *value when it is there.
template <typename T>
void ReadValue(CRegistry& key, const wchar_t* name, T* value) {
  DWORD v = 0;
  // A missing value leaves *value alone, so whatever default the caller set beforehand stands.
  if (key.ReadDWORD(name, &v)) *value = static_cast<T>(v);
}

// Reads the low 16 bits of a DWORD into *field when it is there.
void ReadWord(CRegistry& key, const wchar_t* name, WORD* field) {
  DWORD v = 0;
  if (key.ReadDWORD(name, &v)) *field = LOWORD(v);
}

}  // namespace

// --- CAlarmStore ---------------------------------------------------------------

void CAlarmStore::InitAlarm(AlarmRecord* alarm, int index, const wchar_t* programFolder) {
  // The index picks the registry key and the launcher, so it has to be set before LoadAlarm or any
  // save.
  alarm->index = index;
  alarm->hour = kDefaultHour;
  alarm->minute = kDefaultMinute;
  alarm->on = TRUE;
  wcscpy_s(alarm->wave, kDefaultWave);
  alarm->volume = kDefaultVolume;
  alarm->ringMinutes = kDefaultRingMinutes;
  // The parts are joined without a separator, so one of them must bring the backslash. An empty
  // folder leaves the bare program constant.
  swprintf(alarm->launcher, MAX_PATH, L"%ls%ls", programFolder, kLauncherPrograms[index]);
  alarm->scheduled = SYSTEMTIME{};
  alarm->scheduled.wHour = static_cast<WORD>(alarm->hour);
  alarm->scheduled.wMinute = static_cast<WORD>(alarm->minute);
}

// Expects a record that InitAlarm has filled: the index selects the key, and values missing from
// the registry keep their defaults.
void CAlarmStore::LoadAlarm(AlarmRecord* alarm) {
  CRegistry key;
  const bool open = key.Open(HKEY_LOCAL_MACHINE, kAlarmKeys[alarm->index], TRUE, FALSE, FALSE, 0);
  if (open) {
    ReadValue(key, kOnValue, &alarm->on);
    alarm->on = alarm->on ? TRUE : FALSE;
    ReadValue(key, kHourValue, &alarm->hour);
    ReadValue(key, kMinValue, &alarm->minute);
    // Out-of-range times would make every registration fail; keep the defaults.
    if (alarm->hour < 0 || alarm->hour > 23) alarm->hour = kDefaultHour;
    // Hour and minute are checked separately: a stored 25:30 keeps its 30 and takes only the
    // default hour.
    if (alarm->minute < 0 || alarm->minute > 59) alarm->minute = kDefaultMinute;
    wchar_t wave[MAX_PATH];
    DWORD length = MAX_PATH;
    // Read through a local buffer, so a failed read leaves the default wave name whole.
    if (key.ReadString(kWaveValue, wave, &length)) wcscpy_s(alarm->wave, wave);
    ReadValue(key, kVolValue, &alarm->volume);
    // A volume above the limit falls back to the default; it is not cut down to the limit.
    if (alarm->volume > kMaxAlarmVolume) alarm->volume = kDefaultVolume;
    ReadValue(key, kTimeValue, &alarm->ringMinutes);
    if (alarm->ringMinutes < kMinListMinutes || alarm->ringMinutes > kMaxListMinutes)
      alarm->ringMinutes = kDefaultRingMinutes;
  }
  // Starts from the regular time, after the range checks above, so an alarm without stored Last
  // values does not count as snoozed.
  alarm->scheduled = SYSTEMTIME{};
  alarm->scheduled.wHour = static_cast<WORD>(alarm->hour);
  alarm->scheduled.wMinute = static_cast<WORD>(alarm->minute);
  if (!open) return;
  // The stored due time replaces the regular one. An alarm set for 7:00 with a stored 7:10 is
  // thereby recognised as snoozed by IsSnoozed.
  ReadWord(key, kLastYearValue, &alarm->scheduled.wYear);
  ReadWord(key, kLastMonthValue, &alarm->scheduled.wMonth);
  ReadWord(key, kLastDayValue, &alarm->scheduled.wDay);
  ReadWord(key, kLastHourValue, &alarm->scheduled.wHour);
  ReadWord(key, kLastMinValue, &alarm->scheduled.wMinute);
}

BOOL CAlarmStore::SaveAlarm(const AlarmRecord& alarm) {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kAlarmKeys[alarm.index], FALSE, TRUE, FALSE, 0)) return 0;
  // The chain stops at the first write that fails, so a zero result can leave the key partly
  // updated. The due time is not written here; SaveScheduledTime does that.
  return key.WriteDWORD(kOnValue, alarm.on ? 1 : 0) &&
         key.WriteDWORD(kHourValue, static_cast<DWORD>(alarm.hour)) &&
         key.WriteDWORD(kMinValue, static_cast<DWORD>(alarm.minute)) &&
         key.WriteString(kWaveValue, alarm.wave) && key.WriteDWORD(kVolValue, alarm.volume) &&
         key.WriteDWORD(kTimeValue, static_cast<DWORD>(alarm.ringMinutes));
}

BOOL CAlarmStore::SaveScheduledTime(const AlarmRecord& alarm, const SYSTEMTIME& time) {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kAlarmKeys[alarm.index], FALSE, TRUE, FALSE, 0)) return 0;
  // Seconds are not stored, so a due time that is loaded again has 0 there.
  return key.WriteDWORD(kLastYearValue, time.wYear) &&
         key.WriteDWORD(kLastMonthValue, time.wMonth) && key.WriteDWORD(kLastDayValue, time.wDay) &&
         key.WriteDWORD(kLastHourValue, time.wHour) && key.WriteDWORD(kLastMinValue, time.wMinute);
}

void CAlarmStore::LoadClockOptions(ClockOptions* options) {
  CRegistry key;
  // Without the key the caller's options stay exactly as passed in, so they must already hold
  // valid defaults.
  if (!key.Open(HKEY_LOCAL_MACHINE, kClockKey, TRUE, FALSE, FALSE, 0)) return;
  wchar_t text[16];
  DWORD length = 16;
  if (key.ReadString(kFormatValue, text, &length))
    options->twelveHour = wcscmp(text, kFormat12) == 0;
  // The read takes length by pointer and may have changed it, so the full buffer size is set
  // again.
  length = 16;
  if (key.ReadString(kClockTypeValue, text, &length))
    options->digital = wcscmp(text, kClockDigital) == 0;
  ReadValue(key, kSnoozeValue, &options->snoozeMinutes);
  // A snooze of 0 would register the present moment and ring again at once, for ever.
  if (options->snoozeMinutes < kMinListMinutes || options->snoozeMinutes > kMaxListMinutes)
    options->snoozeMinutes = kDefaultSnoozeMinutes;
  ReadValue(key, kTextValue, &options->textColour);
  ReadValue(key, kBackValue, &options->backColour);
}

BOOL CAlarmStore::SaveClockOptions(const ClockOptions& options) {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kClockKey, FALSE, TRUE, FALSE, 0)) return 0;
  return key.WriteString(kFormatValue, options.twelveHour ? kFormat12 : kFormat24) &&
         key.WriteString(kClockTypeValue, options.digital ? kClockDigital : kClockAnalog) &&
         key.WriteDWORD(kSnoozeValue, static_cast<DWORD>(options.snoozeMinutes)) &&
         key.WriteDWORD(kTextValue, options.textColour) &&
         key.WriteDWORD(kBackValue, options.backColour) &&
         key.WriteDWORD(kFullScreenValue, options.fullScreen ? 1 : 0);
}

// --- CAlarmScheduler -------------------------------------------------------------

SYSTEMTIME CAlarmScheduler::NextOccurrence(const AlarmRecord& alarm) {
  // The rousa:: qualifier is needed: the plain name would find this member function instead of the
  // free one.
  return ToSystemTime(rousa::NextOccurrence(ToAlarmTime(Now()), alarm.hour, alarm.minute));
}

void CAlarmScheduler::Schedule(AlarmRecord* alarm, const SYSTEMTIME& time) {
  // Comes before the check of on, so calling this for an alarm that is off still removes its
  // earlier registration.
  Cancel(*alarm);
  if (!alarm->on) return;
  CAlarmStore::SaveScheduledTime(*alarm, time);
  alarm->scheduled = time;
  // A registration that fails is not reported: the alarm then simply does not come.
  CeRunAppAtTime(alarm->launcher, &time);
}

// A null time removes the registration. It is found by the launcher's path, so the two alarms need
// different launchers, or cancelling one would also cancel the other.
void CAlarmScheduler::Cancel(const AlarmRecord& alarm) { CeRunAppAtTime(alarm.launcher, nullptr); }

// Compares the time of day alone, not the date. Changing hour or minute without scheduling again
// therefore makes the alarm look snoozed.
bool CAlarmScheduler::IsSnoozed(const AlarmRecord& alarm) {
  return alarm.scheduled.wHour != alarm.hour || alarm.scheduled.wMinute != alarm.minute;
}

// --- CAlarmRinger ----------------------------------------------------------------

const wchar_t* CAlarmRinger::PlayableWave(const AlarmRecord& alarm) {
  HANDLE f = CreateFileW(alarm.wave, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kDefaultWave;
  uint8_t head[12];
  DWORD got = 0;
  // The count of bytes read goes along, so a file shorter than 12 bytes can be judged by what it
  // really holds.
  const bool wave = ReadFile(f, head, sizeof(head), &got, nullptr) && IsWaveHeader(head, got);
  CloseHandle(f);
  return wave ? alarm.wave : kDefaultWave;
}

void CAlarmRinger::StartRinging(AlarmRecord* alarm) {
  // Raised before the threads start, because each copies it. A time-over message from ringing 4
  // that arrives during ringing 5 is then ignored by RingTimeOver.
  ++alarm->ringSerial;
  DWORD saved = 0;
  // When the current volume cannot be read, full volume on both channels is what gets restored
  // later.
  alarm->savedVolume = waveOutGetVolume(nullptr, &saved) == MMSYSERR_NOERROR ? saved : 0xFFFFFFFF;
  waveOutSetVolume(nullptr, alarm->volume);
  // Manual reset: one SetEvent releases both threads and stays visible to their later checks. An
  // auto-reset event would wake just one of them.
  alarm->stopRinging = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!alarm->stopRinging) return;
  alarm->soundThread = StartThread(alarm, SoundThread);
  alarm->durationThread = StartThread(alarm, DurationThread);
}

HANDLE CAlarmRinger::StartThread(AlarmRecord* alarm, LPTHREAD_START_ROUTINE routine) {
  // Each thread owns its context, with its own copy of the wave name and its own duplicate of the
  // event, so StopRinging can close the alarm's handle while a thread still waits.
  ThreadContext* context = new ThreadContext{nullptr, alarm, alarm->ringSerial, {}};
  wcscpy_s(context->wave, PlayableWave(*alarm));
  HANDLE thread = nullptr;
  if (DuplicateHandle(GetCurrentProcess(), alarm->stopRinging, GetCurrentProcess(),
                      &context->stop, SYNCHRONIZE, FALSE, 0))
    thread = CreateThread(nullptr, 0, routine, context, 0, nullptr);
  // No thread took over the context, so it is freed here.
  if (!thread) {
    if (context->stop) CloseHandle(context->stop);
    delete context;
  }
  return thread;
}

// The threads are signalled, not terminated: a thread ended from outside may
// hold a lock of the process (the heap's, the loader's) for ever.
void CAlarmRinger::StopRinging(AlarmRecord* alarm) {
  const bool sounding = alarm->soundThread != nullptr;
  if (alarm->stopRinging) {
    // Signalled before the sound is cut off below; otherwise the sound thread, released from its
    // play, could go on to another.
    SetEvent(alarm->stopRinging);
    CloseHandle(alarm->stopRinging);
    alarm->stopRinging = nullptr;
  }
  if (sounding) {
    sndPlaySoundW(nullptr, 0);
    // Normally at once; a play still starting ends within this bound and
    // none follows it.
    WaitForSingleObject(alarm->soundThread, 1000);
    CloseHandle(alarm->soundThread);
    alarm->soundThread = nullptr;
    // Restored after the wait, so that the wave has normally ended before the volume changes.
    waveOutSetVolume(nullptr, alarm->savedVolume);
  }
  // The duration thread may be waiting for this thread (its command to the
  // ringing dialog); it ends by itself.
  if (alarm->durationThread) {
    CloseHandle(alarm->durationThread);
    alarm->durationThread = nullptr;
  }
  alarm->ringingDialog = nullptr;
}

DWORD WINAPI CAlarmRinger::SoundThread(void* param) {
  ThreadContext* context = static_cast<ThreadContext*>(param);
  uint32_t pause = kStartSoundPause;
  while (WaitForSingleObject(context->stop, 0) == WAIT_TIMEOUT) {
    // Flag 0 plays synchronously, so the pause begins when the wave has ended. The wait below
    // serves as that pause and ends early on a stop.
    sndPlaySoundW(context->wave, 0);
    pause = NextSoundPause(pause);
    if (WaitForSingleObject(context->stop, pause) != WAIT_TIMEOUT) break;
  }
  CloseHandle(context->stop);
  delete context;
  return 0;
}

DWORD WINAPI CAlarmRinger::DurationThread(void* param) {
  ThreadContext* context = static_cast<ThreadContext*>(param);
  bool stopped = false;
  for (WORD n = static_cast<WORD>(context->alarm->ringMinutes); n > 0 && !stopped; --n) {
    // Keeps the device from suspending for idleness; repeated for each minute, since one reset
    // only restarts the timer.
    SystemIdleTimerReset();
    stopped = WaitForSingleObject(context->stop, kRingMinuteMs) != WAIT_TIMEOUT;
  }
  // Catches a stop that was signalled just after the last wait ran out, which would otherwise lead
  // to an unwanted snooze.
  if (!stopped) stopped = WaitForSingleObject(context->stop, 0) != WAIT_TIMEOUT;
  if (!stopped) {
    // As if the user pressed Snooze: the dialog's window thread snoozes the
    // alarm and stops the ringing while it handles the command.
    // Without a dialog the window's thread ends the ringing, which it may be
    // changing itself meanwhile.
    if (HWND dialog = context->alarm->ringingDialog)
      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    else if (HWND window = context->alarm->window)
      PostMessageW(window, kRingTimeOverMessage, static_cast<WPARAM>(context->alarm->index),
                   static_cast<LPARAM>(context->serial));
    else
      StopRinging(context->alarm);
  }
  CloseHandle(context->stop);
  delete context;
  return 0;
}

// --- CAlarmClock -----------------------------------------------------------------

CAlarmClock::~CAlarmClock() { EndRinging(); }

void CAlarmClock::Init() {
  wchar_t folder[MAX_PATH] = {};
  kit::ProgramFolder(folder, MAX_PATH);  // left empty when it cannot be told
  Init(folder);
}

void CAlarmClock::Init(const wchar_t* programFolder) {
  // Must come first: the reset of m_options below overwrites the ringing pointer, through which
  // the threads are stopped.
  EndRinging();
  wcsncpy(m_programFolder, programFolder, MAX_PATH - 1);
  // wcsncpy adds no terminator when the source fills the whole count.
  m_programFolder[MAX_PATH - 1] = 0;
  m_options = ClockOptions{};
  CAlarmStore::LoadClockOptions(&m_options);
  for (int i = 0; i < 2; ++i) {
    CAlarmStore::InitAlarm(&m_alarms[i], i, programFolder);
    CAlarmStore::LoadAlarm(&m_alarms[i]);
  }
}

// The index is not checked and must be 0 or 1. The returned record belongs to this object.
AlarmRecord* CAlarmClock::Fire(int index) {
  PowerOn();
  if (m_options.ringing) {
    // Read before Stop, which clears ringingDialog on its way through StopRinging.
    HWND dialog = m_options.ringing->ringingDialog;
    Stop();
    if (dialog) PostMessageW(dialog, WM_CLOSE, 0, 0);
  }
  m_options.ringing = &m_alarms[index];
  CAlarmRinger::StartRinging(m_options.ringing);
  return m_options.ringing;
}

void CAlarmClock::SetWindow(HWND window) {
  // InitAlarm does not touch window, so it survives a later Init.
  for (AlarmRecord& alarm : m_alarms) alarm.window = window;
}

BOOL CAlarmClock::RingTimeOver(int index, DWORD serial) {
  if (index < 0 || index > 1) return 0;
  AlarmRecord& alarm = m_alarms[index];
  if (m_options.ringing != &alarm || alarm.ringSerial != serial) return 0;
  // A dialog may have appeared since the message was posted; it then gets the command itself, as
  // it would from the duration thread.
  if (alarm.ringingDialog)
    SendMessageW(alarm.ringingDialog, WM_COMMAND, IDOK, 0);
  else
    Snooze();
  return 1;
}

BOOL CAlarmClock::RingingCommand(int command) {
  if (!m_options.ringing) return 0;
  if (command == kRingingStop)
    Stop();
  else if (command == kRingingSnooze || command == IDOK)
    Snooze();
  else
    return 0;
  return 1;
}

void CAlarmClock::Snooze() {
  if (!m_options.ringing) return;
  // Counted from the present moment, not from the alarm's time: a 7:00 alarm snoozed at 7:03 for
  // 10 minutes comes at 7:13.
  SYSTEMTIME due = ToSystemTime(
      AddMinutes(ToAlarmTime(Now()), static_cast<uint32_t>(m_options.snoozeMinutes)));
  CAlarmScheduler::Schedule(m_options.ringing, due);
  EndRinging();
}

void CAlarmClock::Stop() {
  if (!m_options.ringing) return;
  // Needs the ringing pointer, which EndRinging clears, so the order matters here as it does in
  // Snooze.
  CAlarmScheduler::Reschedule(m_options.ringing);
  EndRinging();
}

void CAlarmClock::CancelAll() {
  for (const AlarmRecord& alarm : m_alarms) CAlarmScheduler::Cancel(alarm);
}

void CAlarmClock::RescheduleAll() {
  for (AlarmRecord& alarm : m_alarms) CAlarmScheduler::Reschedule(&alarm);
}

void CAlarmClock::Exit() {
  for (AlarmRecord& alarm : m_alarms)
    if (alarm.on && !CAlarmScheduler::IsSnoozed(alarm)) CAlarmScheduler::Reschedule(&alarm);
  CAlarmStore::SaveClockOptions(m_options);
  EndRinging();
}

void CAlarmClock::EndRinging() {
  // Makes repeated calls harmless, as when Exit is followed by the destructor.
  if (!m_options.ringing) return;
  CAlarmRinger::StopRinging(m_options.ringing);
  m_options.ringing = nullptr;
}

void CAlarmClock::PowerOn() {
  HMODULE core = LoadLibraryW(kPowerLibrary);
  if (!core) return;
  // Looked up at run time, so where the library or function is absent the power request is simply
  // skipped. The pointer is valid only until FreeLibrary.
  auto setPower = reinterpret_cast<SetSystemPowerStateFn>(GetProcAddress(core, kPowerFunction));
  if (setPower) setPower(nullptr, POWER_STATE_ON, POWER_FORCE);
  FreeLibrary(core);
}

}  // namespace rousa
