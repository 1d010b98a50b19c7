// The settings a person or a test gives the running device from this
// machine: its clock, the system password and the owner's name. Each goes
// through the platform's own call, as the device's control panel would.
//
// Functions in this file:
//   ClockVerb, PasswordVerb, OwnerVerb
#pragma once

namespace devctl {

// "clock": prints the device clock's local time; "clock now": the device
// follows this machine's clock again; "clock TEXT": sets it to TEXT
// ("YYYY-MM-DD HH:MM:SS", local time). The exit code.
int ClockVerb(int argc, wchar_t** argv);
// "password set" with the new password on standard input (UTF-8, so that it
// never appears on a command line), or "password clear". The exit code.
int PasswordVerb(int argc, wchar_t** argv);
// "owner NAME": the owner record's name, the other fields kept. The exit code.
int OwnerVerb(int argc, wchar_t** argv);

}  // namespace devctl
