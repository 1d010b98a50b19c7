// DeskSetup: the desktop wizard that hands the suite's device packages to the
// synchronisation software for installation on the connected handheld.
#include <windows.h>

#include "wizard.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  desksetup::CWizard wizard;
  return wizard.Run();
}
