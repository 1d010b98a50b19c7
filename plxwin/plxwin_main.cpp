// PlxWin.exe: the Today screen switcher on the Today menu bar.
#include <windows.h>

#include "switcher.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  static plxwin::CSwitcher switcher;
  return switcher.Run(instance);
}
