// Path and file operations of the library. The path functions return their
// results in one shared buffer, overwritten by the next call.
//
// Classes in this file:
//   CFileInfo   static path and file operations (szBuff is its only data)
#pragma once
#include <windows.h>

#include "fennic_api.h"

#undef GetFileTitle

namespace fennic_shell {

// The suite's install folder, as the installer records it.
constexpr wchar_t kTarvoKey[] = L"SOFTWARE\\KOVI\\TARVO";
constexpr wchar_t kTarvoPathValue[] = L"Path";
constexpr wchar_t kShortcutExtension[] = L"lnk";
constexpr wchar_t kProgramEnding[] = L"exe";

}  // namespace fennic_shell

class FENNIC_API CFileInfo {
 public:
  CFileInfo() = delete;

  // The shell's small icon of a file; null for no path.
  static HICON GetFileIcon(const wchar_t* path);
  // The text after the last dot equals extension (case-sensitive); 0 without a dot.
  static BOOL IsExtension(const wchar_t* path, const wchar_t* extension);
  static BOOL IsShortcutFile(const wchar_t* path);
  static BOOL CopyFileW(const wchar_t* source, const wchar_t* target, BOOL failIfExists);
  // With clearAttributes, a read-only (or otherwise marked) file is made normal first.
  static BOOL DeleteFileW(const wchar_t* path, BOOL clearAttributes);
  static BOOL CreateDirectoryW(const wchar_t* path);
  static BOOL RemoveDirectoryW(const wchar_t* path);
  // A shortcut to a program (the target in quotes), or a copy of a target
  // that is itself a shortcut; 0 for any other target.
  static BOOL CreateShortcut(const wchar_t* shortcut, const wchar_t* target);

  // These return szBuff.
  // The name after the last backslash, cut at its last dot.
  static wchar_t* GetFileTitle(const wchar_t* path);
  // The name after the last backslash (the whole text without one).
  static wchar_t* GetFileName(const wchar_t* path);
  // The text before the last backslash (the whole text without one).
  static wchar_t* GetPath(const wchar_t* path);
  // folder\name, and folder\name.extension (cut to MAX_PATH - 1 characters).
  static wchar_t* GetFullPath(const wchar_t* folder, const wchar_t* name);
  static wchar_t* GetFullPath(const wchar_t* folder, const wchar_t* name, const wchar_t* extension);
  // The suite's install folder; null without the key or value.
  static wchar_t* GetTarvoPath();

  static BOOL IsExist(const wchar_t* path);

  static wchar_t szBuff[MAX_PATH];
};
