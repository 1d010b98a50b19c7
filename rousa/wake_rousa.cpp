/*
 * Finds a running Rousa by window class alone and blocks in the send; otherwise builds the program
 * path, checking its length before joining, and launches it.
 */
#include "wake_rousa.h"

#include <windows.h>

#include <cwchar>

#include "launch.h"
#include "rousa_protocol.h"

namespace rousa {

int WakeRousa(int index) {
  if (HWND rousa = FindWindowW(kRousaClass, nullptr)) {
    SendMessageW(rousa, kAlarmFiredMessages[index], 0, 0);
    return 1;
  }
  wchar_t path[MAX_PATH] = {};
  if (!launchers::ModuleFolder(nullptr, path, MAX_PATH) ||
      wcslen(path) + wcslen(kRousaProgram) >= MAX_PATH)
    return 0;
  wcscat(path, kRousaProgram);
  return launchers::LaunchStart(path, kLauncherCommandLines[index]);
}

}  // namespace rousa
