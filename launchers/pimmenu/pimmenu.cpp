#include "pimmenu.h"

#include <stdio.h>

#include "program_folder.h"
#include "shell_start.h"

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
  swprintf(parameters, _countof(parameters), pimmenu::kShowContactFormat, static_cast<int>(ids[0]));
  wchar_t path[MAX_PATH];
  if (kit::FileBesideModule(g_module, pimmenu::kToneDeskProgram, path, MAX_PATH))
    kit::ShellStart(path, parameters);
  return S_OK;
}
