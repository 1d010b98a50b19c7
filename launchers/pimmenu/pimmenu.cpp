/*
 * Turns a menu pick into a start of the program beside this library; the early exits return S_OK
 * too.
 */
#include "pimmenu.h"

#include <stdio.h>
#include <wchar.h>

#include "launch.h"

namespace {
HINSTANCE g_module = nullptr;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

extern "C" HRESULT WINAPI CePimCommand(HWND, UINT kind, UINT count, const DWORD* ids, void*) {
  if (kind != pimmenu::kContactItemKind || count != 1 || !ids) return S_OK;
  wchar_t parameters[32];
  // The cast prints identifiers above 0x7FFFFFFF as negative numbers: 0xFFFFFFF6 becomes "2 -10".
  swprintf(parameters, _countof(parameters), pimmenu::kShowContactFormat, static_cast<int>(ids[0]));
  wchar_t path[MAX_PATH];
  if (!launchers::ModuleFolder(g_module, path, MAX_PATH)) return S_OK;
  // A sum equal to MAX_PATH would leave no room for the terminator.
  if (wcslen(path) + wcslen(pimmenu::kToneDeskProgram) >= MAX_PATH) return S_OK;
  wcscat(path, pimmenu::kToneDeskProgram);
  launchers::LaunchStart(path, parameters);
  return S_OK;
}
