// Opening the system's own password panel while the lock screen replaces the
// system prompt. While "Redirect" names the lock screen, the panel's question
// for the current password would land in the lock screen; so the redirection
// is lifted until the panel has started and put back afterwards.
//
// The lift touches only a "Redirect" that names the lock screen, and puts
// back only what it took away. It is put back on every way out: when the
// panel's window is up (never before the caller's minimum wait), when the
// panel ended or could not start, when the lifting program crashes (its
// crash filter), and, for a program that was killed, by the next start of a
// program that lifts (RecoverRedirectLift), which sees the mark the lift left.
//
// Classes in this file:
//   CRedirectLift   one lift, put back by Restore or the destructor
// Functions in this file:
//   OpenSystemPasswordPanel, RecoverRedirectLift
// Names: kControlPanelProgram, kPasswordPanelArgs, kLiftMarkValue, kPanelStartLimitMs,
//   kPanelFailedText
#pragma once
#include <windows.h>

namespace gardo {

// The system password panel, as the programs start it.
constexpr wchar_t kControlPanelProgram[] = L"ctlpnl.exe";
constexpr wchar_t kPasswordPanelArgs[] = L"cplmain.cpl 1,0";
// HKLM "ControlPanel\KOVI Password": the process id of a program whose lift
// is under way (DWORD); absent when none is.
constexpr wchar_t kLiftMarkValue[] = L"RedirectLift";
// The longest a lift waits for the panel's window before it puts the
// redirection back anyway.
constexpr DWORD kPanelStartLimitMs = 10000;
// What the owner is told when the panel cannot start.
constexpr wchar_t kPanelFailedText[] = L"The system's password settings could not be opened.";

class CRedirectLift {
 public:
  // Deletes "Redirect" when it names the lock screen (case ignored), leaving
  // the mark first; any other value, or none, is left as it is.
  CRedirectLift();
  // Restore.
  ~CRedirectLift();
  CRedirectLift(const CRedirectLift&) = delete;
  CRedirectLift& operator=(const CRedirectLift&) = delete;

  // Whether this lift deleted "Redirect" and has not put it back yet.
  bool Lifted() const { return lifted_; }
  // Writes "Redirect" back when this lift deleted it, then drops the mark.
  void Restore();

 private:
  bool lifted_ = false;
};

// Starts the system password panel with the redirection lifted, waits at
// least minimumMs and until the panel shows a dialog (or ended, or
// kPanelStartLimitMs passed), then puts the redirection back. Messages sent
// to this thread by other threads are answered while it waits; its posted
// input waits. 1 when the panel started, 0 when it could not.
int OpenSystemPasswordPanel(DWORD minimumMs);

// Puts back a "Redirect" that the lift of a program no longer running left
// deleted (the program was killed mid-lift); nothing while that program runs
// or when no lift was left unfinished.
void RecoverRedirectLift();

}  // namespace gardo
