#include "package_installer.h"

#include "device_formats.h"

namespace ceappmgr {

namespace {

constexpr wchar_t kPendingSuffix[] = L".tarvo-new";

bool WriteWhole(const std::wstring &path, const std::string &bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD done = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                  done == bytes.size();
  CloseHandle(f);
  return ok;
}

bool SamePath(const std::wstring &a, const std::wstring &b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

}  // namespace

int CPackageInstaller::MakeFolders(const std::wstring &path) {
  // Every folder on the way to the file, from the root down.
  for (size_t cut = path.find(L'\\', 1); cut != std::wstring::npos; cut = path.find(L'\\', cut + 1)) {
    const std::wstring folder = path.substr(0, cut);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    if (!(GetFileAttributesW(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  }
  return 1;
}

std::wstring CPackageInstaller::PlatformFileIn(const CPackage &package) {
  std::string list;
  HANDLE f = CreateFileW(kPlatformListPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) {
    list.resize(256 * 1024);
    DWORD got = 0;
    if (!ReadFile(f, &list[0], static_cast<DWORD>(list.size()), &got, nullptr)) got = 0;
    list.resize(got);
    CloseHandle(f);
  }
  std::vector<std::string> places;
  for (const CPackageFile &file : package.files) places.push_back(file.target);
  for (const CPackageShortcut &shortcut : package.shortcuts) places.push_back(shortcut.path);
  for (size_t at = 0; at < list.size();) {
    size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const std::string &place : places)
      if (!line.empty() && lstrcmpiA(line.c_str(), place.c_str()) == 0) return Widen(place);
    at = end + 1;
  }
  return L"";
}

std::vector<std::wstring> CPackageInstaller::RecordedFiles(const std::wstring &product) {
  std::vector<std::wstring> files;
  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kInstalledKey) + L"\\" + product).c_str(), 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return files;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, kInstalledFilesValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_MULTI_SZ && size <= 1024 * 1024) {
    std::wstring text(size / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(key, kInstalledFilesValue, nullptr, &type, reinterpret_cast<BYTE *>(&text[0]), &size) ==
        ERROR_SUCCESS) {
      for (size_t at = 0; at < text.size() && text[at];) {
        const size_t end = text.find(L'\0', at);
        files.push_back(text.substr(at, end - at));
        at = end + 1;
      }
    }
  }
  RegCloseKey(key);
  return files;
}

void CPackageInstaller::Record(const std::wstring &product, const std::vector<std::wstring> &files) {
  std::wstring text;
  for (const std::wstring &f : files) text += f + L'\0';
  text += L'\0';
  HKEY key;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(kInstalledKey) + L"\\" + product).c_str(), 0, nullptr, 0,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(key, kInstalledFilesValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE *>(text.data()),
                 static_cast<DWORD>(text.size() * sizeof(wchar_t)));
  RegCloseKey(key);
}

int CPackageInstaller::WriteSettings(const CPackage &package, std::wstring *error) {
  for (const CPackageSetting &s : package.settings) {
    HKEY key;
    const std::wstring path = Widen(s.key);
    if (RegCreateKeyExW(s.currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
      *error = L"the registry key cannot be made: " + path;
      return 0;
    }
    LONG rc;
    const std::wstring name = Widen(s.name);
    if (s.type == kValueDword) {
      const DWORD v = s.number;
      rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), sizeof(v));
    } else {
      const std::wstring text = Widen(s.text);
      rc = RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) {
      *error = L"the registry value cannot be written: " + path + L" " + name;
      return 0;
    }
  }
  return 1;
}

int CPackageInstaller::Install(const CPackageCabinet &cabinet, std::wstring *summary, std::wstring *error) {
  const CPackage &package = cabinet.Package();
  struct Pending {
    std::wstring place;
    std::wstring temporary;
  };
  std::vector<Pending> pending;
  auto drop = [&pending]() {
    for (const Pending &p : pending) DeleteFileW(p.temporary.c_str());
  };
  const std::wstring platformFile = PlatformFileIn(package);
  if (!platformFile.empty()) {
    *error = L"the package would replace the platform's " + platformFile;
    return 0;
  }

  // 1. Everything written beside its place; the first failure undoes it all.
  for (const CPackageFile &file : package.files) {
    const std::wstring place = Widen(file.target);
    const std::wstring temporary = place + kPendingSuffix;
    if (!MakeFolders(place) || !CopyFileW(cabinet.MemberPath(file).c_str(), temporary.c_str(), FALSE)) {
      *error = L"cannot write " + place;
      drop();
      return 0;
    }
    pending.push_back({place, temporary});
  }
  for (const CPackageShortcut &shortcut : package.shortcuts) {
    const std::wstring place = Widen(shortcut.path);
    const std::wstring temporary = place + kPendingSuffix;
    if (shortcut.target.size() > coredll::kMaxShortcutTarget || !MakeFolders(place) ||
        !WriteWhole(temporary, coredll::FormatShortcut(shortcut.target))) {
      *error = L"cannot write " + place;
      drop();
      return 0;
    }
    pending.push_back({place, temporary});
  }

  // 2. Into place, replacing what an earlier install left.
  std::vector<std::wstring> installed;
  for (const Pending &p : pending) {
    SetFileAttributesW(p.place.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(p.temporary.c_str(), p.place.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      *error = L"cannot replace " + p.place;
      drop();
      return 0;
    }
    installed.push_back(p.place);
  }

  // 3. What the previous install had and this one has not.
  const std::wstring product = Widen(package.product);
  int removed = 0;
  for (const std::wstring &old : RecordedFiles(product)) {
    bool kept = false;
    for (const std::wstring &now : installed) kept = kept || SamePath(old, now);
    if (!kept && DeleteFileW(old.c_str())) ++removed;
  }

  if (!WriteSettings(package, error)) return 0;
  Record(product, installed);
  *summary = product + L": " + std::to_wstring(package.files.size()) + L" files, " +
             std::to_wstring(package.shortcuts.size()) + L" shortcuts, " +
             std::to_wstring(package.settings.size()) + L" settings";
  if (removed) *summary += L", " + std::to_wstring(removed) + L" old files removed";
  return 1;
}

}  // namespace ceappmgr
