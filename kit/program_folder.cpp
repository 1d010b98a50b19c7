#include "program_folder.h"

#include <wchar.h>

namespace kit {

int ModuleFolder(HMODULE module, wchar_t* folder, DWORD size) {
  if (!size) return 0;
  const DWORD length = GetModuleFileNameW(module, folder, size);
  wchar_t* last = length && length < size ? wcsrchr(folder, L'\\') : nullptr;
  if (!last) {
    folder[0] = 0;
    return 0;
  }
  last[1] = 0;
  return 1;
}

int ProgramFolder(wchar_t* folder, DWORD size) { return ModuleFolder(nullptr, folder, size); }

int FileBesideModule(HMODULE module, const wchar_t* name, wchar_t* path, DWORD size) {
  if (!size) return 0;
  wchar_t folder[MAX_PATH];
  path[0] = 0;
  if (!ModuleFolder(module, folder, MAX_PATH)) return 0;
  const size_t folderLength = wcslen(folder);
  if (folderLength + wcslen(name) >= size) return 0;
  wcscpy(path, folder);
  wcscpy(path + folderLength, name);
  return 1;
}

int FileBesideProgram(const wchar_t* name, wchar_t* path, DWORD size) {
  return FileBesideModule(nullptr, name, path, size);
}

}  // namespace kit
