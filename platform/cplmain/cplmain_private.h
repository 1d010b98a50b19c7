// What only the emulated device's password panel has: the lines it writes
// into the device log. The platform, the tools and the tests include this;
// programs of the suite see only cplmain.h.
#pragma once
#include <windows.h>

namespace cplmain {

// Device log lines: the prompt handed on, its outcome (never the password).
constexpr wchar_t kLogRedirected[] = L"password: prompt handed to %ls";
constexpr wchar_t kLogAccepted[] = L"password: accepted";
constexpr wchar_t kLogRejected[] = L"password: rejected";

}  // namespace cplmain
