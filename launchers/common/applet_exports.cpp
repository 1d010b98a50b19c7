// The library entry point and the CPlApplet export of a panel applet; each
// applet compiles this file in beside the definition of its own entry.
#include <windows.h>

#include "panel_applet.h"

namespace launchers {
// Defined by each applet: what it puts into the control panel.
extern const CAppletEntry kAppletEntry;
}  // namespace launchers

namespace {
launchers::CPanelApplet g_applet(launchers::kAppletEntry);
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) g_applet.Attach(module);
  return TRUE;
}

extern "C" LONG WINAPI CPlApplet(HWND panel, UINT message, LPARAM first, LPARAM second) {
  return g_applet.Dispatch(panel, message, first, second);
}
