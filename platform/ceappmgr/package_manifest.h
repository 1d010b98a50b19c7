// A product package's manifest: the text file inside its cabinet that says
// where each file of the cabinet goes on the device, which shortcuts to make
// and which registry settings to write. Portable (no Windows header), so that
// it is fuzzed natively. Both ends of the synchronisation link read it: the
// desktop's application manager before it sends a package, the device's link
// agent before it installs one, so that neither trusts the other's check.
//
// The manifest is 8-bit text, one entry a line, fields separated by tabs:
//   TARVO-PACKAGE <tab> 1                      first line
//   PRODUCT <tab> NAME                          letters and digits, once
//   FOLDER <tab> \Windows\Rings                 a folder of the product's own
//   FILE <tab> MEMBER <tab> \Windows\A.exe      a cabinet member and its place
//   SHORTCUT <tab> \Windows\StartUp\A.lnk <tab> "\Windows\A.exe"
//   SETTING <tab> HKLM|HKCU <tab> KEY <tab> NAME <tab> SZ|DWORD <tab> DATA
//   END                                          last line: the manifest is whole
//
// Classes in this file:
//   CPackageFile, CPackageShortcut, CPackageSetting, CPackage   what it lists
// Functions in this file:
//   ParseManifest      text to a checked package, or the reason it is refused
//   IsCleanDevicePath  a device path without tricks (no "..", no drive)
//   IsAllowedKey       a registry key a package may write
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ceappmgr {

// The manifest's name inside every cabinet.
constexpr char kManifestName[] = "_setup.txt";
constexpr char kManifestTag[] = "TARVO-PACKAGE";
// Bounds on what a manifest may hold; a package beyond them is refused.
constexpr size_t kMaxManifestBytes = 64 * 1024;
constexpr size_t kMaxEntries = 512;
constexpr size_t kMaxPath = 259;  // characters of a device path or key, as MAX_PATH allows
constexpr size_t kMaxMemberName = 64;

struct CPackageFile {
  std::string member;  // its name in the cabinet
  std::string target;  // its device path
};

struct CPackageShortcut {
  std::string path;    // the ".lnk" file's device path
  std::string target;  // what it starts, as the shortcut holds it
};

enum PackageValueType { kValueString = 1, kValueDword = 4 };

struct CPackageSetting {
  bool currentUser = false;  // HKCU, otherwise HKLM
  std::string key;
  std::string name;  // empty: the key's default value
  PackageValueType type = kValueString;
  std::string text;     // kValueString
  uint32_t number = 0;  // kValueDword
};

struct CPackage {
  std::string product;
  std::vector<std::string> folders;
  std::vector<CPackageFile> files;
  std::vector<CPackageShortcut> shortcuts;
  std::vector<CPackageSetting> settings;
};

// Reads a manifest and checks every entry: the form of each line, device paths
// that stay inside the product's folders ("\Windows\" itself and the folders
// it declares), shortcuts only in "\Windows\" and the Start menu and Startup
// folders, registry keys only of the suite and the few platform keys it
// registers with, no target named twice, and the closing END. Returns 1 and
// fills package, or 0 with one line saying why in error.
int ParseManifest(const char *data, size_t size, CPackage *package, std::string *error);

// A device path: begins with one backslash, no empty, "." or ".." component,
// none of the characters a file name cannot hold, at most kMaxPath characters.
bool IsCleanDevicePath(const std::string &path);

// Whether a package may write below this key (compared without regard to case).
bool IsAllowedKey(const std::string &key);

}  // namespace ceappmgr
