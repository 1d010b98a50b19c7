#include "package_cabinet.h"

#include <setupapi.h>

namespace ceappmgr {

std::wstring Widen(const std::string &text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

std::string Utf8Of(const std::wstring &text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(n > 0 ? n : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

void CPackageCabinet::RemoveFolder(const std::wstring &folder) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolder(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &found));
    FindClose(h);
  }
  RemoveDirectoryW(folder.c_str());
}

UINT CALLBACK CPackageCabinet::OnCabinet(void *context, UINT notification, UINT_PTR param1, UINT_PTR) {
  auto *self = static_cast<CPackageCabinet *>(context);
  switch (notification) {
    case SPFILENOTIFY_FILEINCABINET: {
      auto *info = reinterpret_cast<FILE_IN_CABINET_INFO_W *>(param1);
      const std::wstring name = info->NameInCabinet;
      // Members are plain names: one with a folder part could land anywhere.
      if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos || name == L"." || name == L"..") {
        if (self->fault_.empty()) self->fault_ = L"the cabinet holds a file with a folder: " + name;
        return FILEOP_ABORT;
      }
      self->bytes_ += info->FileSize;
      if (self->bytes_ > kMaxPackageBytes || self->members_.size() >= kMaxEntries) {
        if (self->fault_.empty()) self->fault_ = L"the cabinet is too large";
        return FILEOP_ABORT;
      }
      for (const std::wstring &m : self->members_)
        if (lstrcmpiW(m.c_str(), name.c_str()) == 0) {
          if (self->fault_.empty()) self->fault_ = L"the cabinet holds a file twice: " + name;
          return FILEOP_ABORT;
        }
      self->members_.push_back(name);
      const std::wstring target = self->folder_ + L"\\" + name;
      lstrcpynW(info->FullTargetName, target.c_str(), MAX_PATH);
      return FILEOP_DOIT;
    }
    case SPFILENOTIFY_FILEEXTRACTED: {
      auto *paths = reinterpret_cast<FILEPATHS_W *>(param1);
      if (paths->Win32Error != NO_ERROR && self->fault_.empty())
        self->fault_ = L"a file of the cabinet could not be extracted: " + std::wstring(paths->Target);
      return paths->Win32Error;
    }
    case SPFILENOTIFY_NEEDNEWCABINET:
      if (self->fault_.empty()) self->fault_ = L"the cabinet is cut short or continues in another";
      return ERROR_FILE_NOT_FOUND;
  }
  return NO_ERROR;
}

int CPackageCabinet::Open(const std::wstring &cabinet, const std::wstring &folder, std::wstring *error) {
  folder_ = folder;
  fault_.clear();
  members_.clear();
  bytes_ = 0;
  package_ = CPackage();
  RemoveFolder(folder);
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    *error = L"no folder to extract into: " + folder;
    return 0;
  }
  if (GetFileAttributesW(cabinet.c_str()) == INVALID_FILE_ATTRIBUTES) {
    *error = L"no such cabinet: " + cabinet;
    return 0;
  }
  if (!SetupIterateCabinetW(cabinet.c_str(), 0, OnCabinet, this) || !fault_.empty()) {
    *error = fault_.empty() ? L"not a whole cabinet: " + cabinet : fault_;
    return 0;
  }

  // The manifest, bounded.
  const std::wstring manifestPath = folder + L"\\" + Widen(kManifestName);
  HANDLE f = CreateFileW(manifestPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    *error = L"the cabinet holds no manifest";
    return 0;
  }
  std::string text(kMaxManifestBytes + 1, '\0');
  DWORD got = 0;
  BOOL read = ReadFile(f, &text[0], static_cast<DWORD>(text.size()), &got, nullptr);
  CloseHandle(f);
  if (!read) {
    *error = L"the manifest cannot be read";
    return 0;
  }
  std::string why;
  if (!ParseManifest(text.data(), got, &package_, &why)) {
    *error = Widen(why);
    return 0;
  }

  // Exactly the listed files, and each of them there.
  for (const CPackageFile &file : package_.files) {
    if (GetFileAttributesW(MemberPath(file).c_str()) == INVALID_FILE_ATTRIBUTES) {
      *error = L"the cabinet lacks " + Widen(file.member);
      return 0;
    }
  }
  for (const std::wstring &member : members_) {
    if (lstrcmpiW(member.c_str(), Widen(kManifestName).c_str()) == 0) continue;
    bool listed = false;
    for (const CPackageFile &file : package_.files)
      if (lstrcmpiW(Widen(file.member).c_str(), member.c_str()) == 0) listed = true;
    if (!listed) {
      *error = L"the cabinet holds a file the manifest does not list: " + member;
      return 0;
    }
  }
  return 1;
}

}  // namespace ceappmgr
