// How a power-on prompt hands the password it was given to the device
// shell's lock, which judges it: the contract between "\Windows\lockprompt.exe"
// and the shell.
//
// Names in this file:
//   kLockWindowClass, kUnlockRequest, kPromptProgram
#pragma once
#include <windows.h>

namespace devshell {

// The lock's hidden window. A prompt hands in the password it was given as
// WM_COPYDATA with dwData kUnlockRequest and lpData the UTF-16 text with its
// terminator; the answer is 1 when it unlocked the device.
constexpr wchar_t kLockWindowClass[] = L"TarvoPowerOnLock";
constexpr ULONG_PTR kUnlockRequest = 0x4C4F434B;
// The program that shows the prompt.
constexpr wchar_t kPromptProgram[] = L"\\Windows\\lockprompt.exe";

}  // namespace devshell
