// Rousa.exe, the alarm clock.
#include <windows.h>

#include "rousa_wnd.h"

namespace {
// A global, so it is constructed before wWinMain hands over to IceWinMain.
rousa::CRousaApp g_app;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR cmdLine, int cmdShow) {
  return IceWinMain(instance, previous, cmdLine, cmdShow);
}
