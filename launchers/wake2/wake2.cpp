// Started by the run-at-time service at alarm 2's time; hands the alarm to Rousa.
#include <windows.h>

#include "wake_rousa.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  rousa::WakeRousa(1);
  return 0;
}
