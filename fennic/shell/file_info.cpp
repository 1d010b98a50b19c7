// CFileInfo.
#include "file_info.h"

#include <windows.h>
#include <shellapi.h>

#include <wchar.h>

#include "coredll.h"
#include "registry.h"
#include "shell_ops.h"

using namespace fennic_shell;

wchar_t CFileInfo::szBuff[MAX_PATH];

namespace {

// The arguments may point into szBuff itself, so results are built aside first.
wchar_t* Store(const wchar_t* text) {
  // GetFileName hands in a pointer into its argument: called on szBuff holding "\Temp\a.txt", it
  // passes szBuff + 6. Copying between overlapping texts with wcscpy is undefined. Longer text is
  // cut to MAX_PATH - 1 characters.
  wchar_t copy[MAX_PATH];
  lstrcpynW(copy, text, MAX_PATH);
  wcscpy(CFileInfo::szBuff, copy);
  return CFileInfo::szBuff;
}

}  // namespace

HICON CFileInfo::GetFileIcon(const wchar_t* path) {
  if (!path || !path[0]) return nullptr;
  // Starting from zeros leaves hIcon null when the shell fills nothing in. An icon that is
  // returned belongs to the caller, who frees it with DestroyIcon.
  SHFILEINFOW info = {};
  SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SYSICONINDEX);
  return info.hIcon;
}

BOOL CFileInfo::IsExtension(const wchar_t* path, const wchar_t* extension) {
  // The dot is looked for in the whole path, so "\My.Dir\readme" compares "Dir\readme" and gives
  // 0.
  const wchar_t* dot = wcsrchr(path, L'.');
  return dot && wcscmp(dot + 1, extension) == 0 ? 1 : 0;
}

BOOL CFileInfo::IsShortcutFile(const wchar_t* path) { return IsExtension(path, kShortcutExtension); }

BOOL CFileInfo::CopyFileW(const wchar_t* source, const wchar_t* target, BOOL failIfExists) {
  // Without the :: this would call the member itself without end.
  return ::CopyFileW(source, target, failIfExists) ? 1 : 0;
}

BOOL CFileInfo::DeleteFileW(const wchar_t* path, BOOL clearAttributes) {
  if (clearAttributes) SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  return ::DeleteFileW(path) ? 1 : 0;
}

BOOL CFileInfo::CreateDirectoryW(const wchar_t* path) {
  return ::CreateDirectoryW(path, nullptr) ? 1 : 0;
}

BOOL CFileInfo::RemoveDirectoryW(const wchar_t* path) { return ::RemoveDirectoryW(path) ? 1 : 0; }

BOOL CFileInfo::CreateShortcut(const wchar_t* shortcut, const wchar_t* target) {
  if (IsShortcutFile(target)) return CopyFileW(target, shortcut, FALSE);
  const size_t n = wcslen(target);
  // The length is tested first so that target + n - 3 cannot point before the text. The comparison
  // heeds case.
  if (n < 3 || wcscmp(target + n - 3, kProgramEnding) != 0) return 0;
  wchar_t quoted[MAX_PATH + 2];
  if (_snwprintf(quoted, MAX_PATH + 2, L"\"%ls\"", target) < 0) return 0;
  quoted[MAX_PATH + 1] = L'\0';
  return SHCreateShortcut(shortcut, quoted) ? 1 : 0;
}

wchar_t* CFileInfo::GetFileTitle(const wchar_t* path) {
  wchar_t title[MAX_PATH];
  CSH::GetFileTitle(path, title);
  return Store(title);
}

wchar_t* CFileInfo::GetFileName(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  return Store(slash ? slash + 1 : path);
}

wchar_t* CFileInfo::GetPath(const wchar_t* path) {
  wchar_t folder[MAX_PATH];
  lstrcpynW(folder, path, MAX_PATH);
  wchar_t* slash = wcsrchr(folder, L'\\');
  // "\Temp\a.txt" becomes "\Temp", and a file in the root such as "\a.txt" gives an empty text.
  if (slash) *slash = L'\0';
  return Store(folder);
}

wchar_t* CFileInfo::GetFullPath(const wchar_t* folder, const wchar_t* name) {
  wchar_t full[MAX_PATH];
  _snwprintf(full, MAX_PATH, L"%ls\\%ls", folder, name);
  // _snwprintf writes no terminator when the text fills the buffer, so the last place is set here
  // in any case.
  full[MAX_PATH - 1] = L'\0';
  return Store(full);
}

wchar_t* CFileInfo::GetFullPath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension) {
  wchar_t full[MAX_PATH];
  _snwprintf(full, MAX_PATH, L"%ls\\%ls.%ls", folder, name, extension);
  full[MAX_PATH - 1] = L'\0';
  return Store(full);
}

wchar_t* CFileInfo::GetTarvoPath() {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kTarvoKey, TRUE, FALSE, FALSE, 0)) return nullptr;
  wchar_t path[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  // A failed read returns before Store, so szBuff keeps its earlier result.
  if (!key.ReadString(kTarvoPathValue, path, &length)) return nullptr;
  return Store(path);
}

BOOL CFileInfo::IsExist(const wchar_t* path) {
  // Any attributes will do, so a folder counts as existing as well.
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
}
