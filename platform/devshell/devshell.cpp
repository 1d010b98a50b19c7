// devshell: the device's shell, started when the device boots. It shows the
// task bar, the Today screen and its menu bar, hosts the tray, runs the
// Startup folder and owns the power key.
#include <windows.h>

#include "device_shell.h"
#include "shell_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // One shell per device.
  if (FindWindowW(devshell::kTaskBarClass, nullptr)) return 0;
  static devshell::CDeviceShell shell;
  if (!shell.Boot()) return 1;
  return shell.Run();
}
