/*
 * Asks one question and, on Yes, calls the kernel through an export found at run time. The exit
 * code is 0 for either answer.
 */
#include "resetprompt.h"

#include "coredll.h"
#include "device_shell.h"

namespace {

typedef BOOL(WINAPI* KernelIoControlFn)(DWORD code, void* in, DWORD inSize, void* out,
                                        DWORD outSize, DWORD* returned);

// Asks the kernel for a restart; nothing happens when the call is missing.
void Restart() {
  HMODULE core = LoadLibraryW(resetprompt::kCoreLibrary);
  if (!core) return;
  auto control = reinterpret_cast<KernelIoControlFn>(
      GetProcAddress(core, MAKEINTRESOURCEA(resetprompt::kKernelIoControlOrdinal)));
  if (control) control(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
  // Released only after the call, since control points into this library.
  FreeLibrary(core);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  // Without a task bar window this is null and the box has no owner.
  HWND taskBar = FindWindowW(devshell::kTaskBarClass, nullptr);
  if (MessageBoxW(taskBar, resetprompt::kQuestion, resetprompt::kCaption, MB_YESNO) == IDYES)
    Restart();
  return 0;
}
