// A product package as a cabinet file: extracted into a folder of its own
// and checked against its manifest before anything of it is used.
//
// Classes in this file:
//   CPackageCabinet   extracts a cabinet, reads its manifest, checks that
//                     the cabinet holds exactly the files the manifest lists
// Functions in this file:
//   Widen, Utf8Of     8-bit manifest text to wide device paths and back
#pragma once
#include <windows.h>

#include <string>

#include "package_manifest.h"

namespace ceappmgr {

// At most this many bytes of files in one package.
constexpr unsigned long long kMaxPackageBytes = 64ull * 1024 * 1024;

std::wstring Widen(const std::string &text);
std::string Utf8Of(const std::wstring &text);

class CPackageCabinet {
 public:
  // Extracts cabinet into folder (made afresh), reads and checks its manifest.
  // 1 when the package is whole and keeps to the rules; 0 with the reason in
  // error (a cabinet cut short, a member the manifest does not list or one it
  // lists that is missing, a bad manifest line ...).
  int Open(const std::wstring &cabinet, const std::wstring &folder, std::wstring *error);
  const CPackage &Package() const { return package_; }
  // Where an extracted member lies.
  std::wstring MemberPath(const CPackageFile &file) const { return folder_ + L"\\" + Widen(file.member); }

  // Removes a folder and everything in it (the extracted files).
  static void RemoveFolder(const std::wstring &folder);

 private:
  static UINT CALLBACK OnCabinet(void *context, UINT notification, UINT_PTR param1, UINT_PTR param2);

  std::wstring folder_;
  CPackage package_;
  std::wstring fault_;  // the first fault the extraction met
  std::vector<std::wstring> members_;
  unsigned long long bytes_ = 0;
};

}  // namespace ceappmgr
