// What the alarm clock and its launchers agree on: the main window that the
// launchers look for, the messages that say an alarm is due, and the
// programs and command lines on both sides.
#pragma once

namespace rousa {

constexpr wchar_t kRousaClass[] = L"ROUSACLASS";
constexpr wchar_t kRousaTitle[] = L"Rousa";
constexpr wchar_t kRousaProgram[] = L"Rousa.exe";

// Sent with wParam 0 and lParam 0, synchronously: alarm 0 / alarm 1 is due.
constexpr unsigned ALARM_FIRED_1 = 1263;  // WM_USER + 239
constexpr unsigned ALARM_FIRED_2 = 1264;  // WM_USER + 240

// The launchers the run-at-time service starts, one per alarm, and the
// command line each gives Rousa when none runs.
constexpr const wchar_t* kLauncherPrograms[2] = {L"Wake1.exe", L"Wake2.exe"};
constexpr const wchar_t* kLauncherCommandLines[2] = {L"1", L"2"};
constexpr unsigned kAlarmFiredMessages[2] = {ALARM_FIRED_1, ALARM_FIRED_2};

}  // namespace rousa
