#include "wake_rousa.h"

#include <windows.h>

#include "rousa_protocol.h"
#include "shell_start.h"

namespace rousa {

int WakeRousa(int index) {
  if (HWND rousa = FindWindowW(kRousaClass, nullptr)) {
    SendMessageW(rousa, kAlarmFiredMessages[index], 0, 0);
    return 1;
  }
  return kit::ShellStartBesideProgram(kRousaProgram, kLauncherCommandLines[index]);
}

}  // namespace rousa
