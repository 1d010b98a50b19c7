/*
 * Looks up the application manager in the registry, copies the package files from the current
 * folder to a staging folder and starts the manager on the selected products' staged .ini files.
 * The lookup comes first, so without a usable entry nothing is copied. The copies are made before
 * the start, because the arguments name the staged files and not the originals.
 */
#include "installer.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "ceappmgr.h"

namespace desksetup {

namespace {

// The shell's folder numbers the installer uses.
constexpr int kInternetCacheFolder = 0x20;
// Room for the install folder as the synchronisation software records it.
constexpr DWORD kInstalledDirRoom = 256;

// The record holds pointers and handles, so its size is 60 only in a 32-bit build; a 64-bit build
// stops here.
static_assert(sizeof(SHELLEXECUTEINFOA) == 60, "the 32-bit shell execute record");

}  // namespace

int StartProgram(HWND owner, const char *file, const char *parameters, int show) {
  SHELLEXECUTEINFOA sei = {};
  sei.cbSize = sizeof(sei);
  sei.hwnd = owner;
  sei.lpFile = file;
  sei.lpParameters = parameters;
  sei.nShow = show;
  return ShellExecuteExA(&sei) ? 1 : 0;
}

int CInstaller::ReadAppManagerPath(char *path, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, ceappmgr::kPegasusKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return 0;
  // One byte more than the value may fill, so that the text always ends.
  char folder[kInstalledDirRoom + 1] = {};
  // The query is told 256 bytes, one less than the buffer, so a value stored without a terminator
  // still ends in a zero. A longer value fails with ERROR_MORE_DATA and ends in a return of 0.
  DWORD type = 0, got = kInstalledDirRoom;
  LONG rc = RegQueryValueExA(key, ceappmgr::kInstalledDirValue, nullptr, &type,
                             reinterpret_cast<BYTE *>(folder), &got);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !folder[0]) return 0;
  const int n = snprintf(path, size, "%s%s", folder, ceappmgr::kAppMgrExe);
  // snprintf returns the length the whole path needs, so a result of size or more means it was cut
  // short and counts as a failure.
  return n > 0 && static_cast<DWORD>(n) < size ? 1 : 0;
}

std::string CInstaller::ChooseStagingFolder() {
  char folder[MAX_PATH] = {};
  if (SHGetSpecialFolderPathA(nullptr, folder, kInternetCacheFolder, FALSE) && folder[0])
    return folder;
  // CreateDirectoryA makes one level at a time, so the parent has to come first; a folder that
  // already exists is simply kept.
  CreateDirectoryA(kFallbackParent, nullptr);
  CreateDirectoryA(kFallbackStaging, nullptr);
  return kFallbackStaging;
}

std::string CInstaller::BuildArguments(const CProduct *products, const std::string &staging) {
  std::string list;
  for (int i = kProductCount - 1; i >= 0; --i) {
    if (!products[i].selected) continue;
    // A base name has at most 31 characters; with a four-character extension and the terminator
    // that is 36 of the 40 bytes.
    char ini[sizeof(products[i].baseName) + 8];
    snprintf(ini, sizeof(ini), kIniFormat, products[i].baseName);
    list += "\"" + staging + "\\" + ini + "\" ";
  }
  return list;
}

void CInstaller::StageFile(const std::string &staging, const char *name) {
  const std::string target = staging + "\\" + name;
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(target.c_str());
  CopyFileA(name, target.c_str(), FALSE);
}

void CInstaller::Install(HWND owner, const CProduct *products) {
  char appManager[MAX_PATH] = {};
  if (!ReadAppManagerPath(appManager, sizeof(appManager))) return;
  const std::string staging = ChooseStagingFolder();
  for (int i = 0; i < kProductCount; ++i) {
    for (const char *format : {kCabFormat, kIniFormat, kIconFormat}) {
      char name[sizeof(products[i].baseName) + 8];
      snprintf(name, sizeof(name), format, products[i].baseName);
      StageFile(staging, name);
    }
  }
  StageFile(staging, kViewerFile);
  const std::string arguments = BuildArguments(products, staging);
  StartProgram(owner, appManager, arguments.c_str(), SW_SHOW);
}

}  // namespace desksetup
