#include "fennic_module.h"

// The library's own module handle, for its own resources (the file picker's
// dialog template and tree icons). Kept from every call of the entry point.
HINSTANCE g_hFennicModule = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
  g_hFennicModule = module;
  return TRUE;
}
