// ResetPrompt.exe: asks the user whether to restart the device and restarts
// it on Yes.
//
// Names in this file:
//   kQuestion, kCaption, kCoreLibrary, kKernelIoControlOrdinal
#pragma once
#include <windows.h>

namespace resetprompt {

constexpr wchar_t kQuestion[] = L"Do you want to restart your device now?";
constexpr wchar_t kCaption[] = L"KOVI Software";
// KernelIoControl is looked up by number in the core library.
constexpr wchar_t kCoreLibrary[] = L"coredll.dll";
constexpr WORD kKernelIoControlOrdinal = 557;

}  // namespace resetprompt
