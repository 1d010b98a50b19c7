#include "startup_shortcut.h"

#include <shlobj.h>
#include <wchar.h>

namespace kit {

int StartupShortcutPath(const wchar_t* name, wchar_t* path, DWORD size) {
  if (!size) return 0;
  wchar_t folder[MAX_PATH] = L"";
  path[0] = 0;
  if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_STARTUP, FALSE)) return 0;
  const size_t length = wcslen(folder);
  const bool separator = length == 0 || folder[length - 1] != L'\\';
  if (length + (separator ? 1 : 0) + wcslen(name) >= size) return 0;
  wcscpy(path, folder);
  if (separator) wcscat(path, L"\\");
  wcscat(path, name);
  return 1;
}

}  // namespace kit
