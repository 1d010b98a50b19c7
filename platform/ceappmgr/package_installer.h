// Installing a checked package onto this device: its files into the device
// root, its shortcuts, its registry settings, and a record of what it put
// where so that the next install of the product replaces it.
//
// Classes in this file:
//   CPackageInstaller   writes a package's files beside their places first,
//                       then moves them all into place; nothing half-installed
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "package_cabinet.h"

namespace ceappmgr {

// HKLM key below which each installed product records its files (value
// kInstalledFilesValue, a multi-string of device paths).
constexpr wchar_t kInstalledKey[] = L"Software\\Tarvo\\Installed";
constexpr wchar_t kInstalledFilesValue[] = L"Files";
// The platform's own files (device paths, one a line), written with the
// device image: no package may replace one of them.
constexpr wchar_t kPlatformListPath[] = L"\\Windows\\synclink-platform.txt";

class CPackageInstaller {
 public:
  // Installs an opened package. Every file and shortcut is first written under
  // a temporary name beside its place; only when all are written do they take
  // their places, then the settings are written and the record kept; files
  // the product's previous install had and this one lacks are removed. 1 with
  // a one-line summary, or 0 with the reason and the device as it was.
  static int Install(const CPackageCabinet &cabinet, std::wstring *summary, std::wstring *error);

  // The device paths recorded for a product's last install.
  static std::vector<std::wstring> RecordedFiles(const std::wstring &product);

 private:
  static int MakeFolders(const std::wstring &path);
  // The first place of the package that is a platform file, or empty.
  static std::wstring PlatformFileIn(const CPackage &package);
  static int WriteSettings(const CPackage &package, std::wstring *error);
  static void Record(const std::wstring &product, const std::vector<std::wstring> &files);
};

}  // namespace ceappmgr
