// What the lock probe module (a module "Redirect" can name) shows, records
// and answers, so that tests can play the owner at the power-on prompt.
#pragma once
#include <windows.h>

constexpr wchar_t kLockProbeModule[] = L"\\Windows\\lock_probe.cpl";
// Its prompt window: grey, across the bottom of the screen.
constexpr wchar_t kLockProbeClass[] = L"TARVO_LOCKPROBE";
constexpr RECT kLockProbeRect = {0, 260, 240, 320};
// HKLM key of the probe: "Calls" (DWORD) counts the prompts shown, "Answer"
// (string) is what a kLockProbeAnswer message makes the prompt return.
constexpr wchar_t kLockProbeKey[] = L"SOFTWARE\\KOVI\\LockProbe";
constexpr wchar_t kLockProbeCalls[] = L"Calls";
constexpr wchar_t kLockProbeAnswerValue[] = L"Answer";
// Posted to the prompt window: wParam 0 returns a copy of "Answer", 1 returns null.
constexpr UINT kLockProbeAnswer = WM_APP + 21;
