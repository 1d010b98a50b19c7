// Power off and restart: the part of CSH that Restart compiles in as well.
#include <windows.h>

#include "coredll.h"
#include "device_shell.h"
#include "shell_ops.h"

using namespace fennic_shell;

namespace {

typedef BOOL(WINAPI* KernelIoControlFn)(DWORD, void*, DWORD, void*, DWORD, DWORD*);
typedef void(WINAPI* CleanRebootFn)();

// Restarts through the core library's KernelIoControl, after its clean-boot
// call when a hard reset is wanted.
void Restart(bool clean) {
  HMODULE core = LoadLibraryW(kCoreLibrary);
  if (!core) return;
  if (clean) {
    auto setClean = reinterpret_cast<CleanRebootFn>(
        GetProcAddress(core, MAKEINTRESOURCEA(kCleanRebootOrdinal)));
    if (setClean) setClean();
  }
  auto control = reinterpret_cast<KernelIoControlFn>(
      GetProcAddress(core, MAKEINTRESOURCEA(kKernelIoControlOrdinal)));
  if (control) control(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
  FreeLibrary(core);
}

}  // namespace

void CSH::PowerOff() {
  keybd_event(devshell::kVkOff, 0, KEYEVENTF_SILENT, 0);
  keybd_event(devshell::kVkOff, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

void CSH::Reset() { Restart(false); }

void CSH::HardReset() { Restart(true); }
