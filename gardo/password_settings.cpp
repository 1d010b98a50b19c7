// The password screen's shared settings: one open, one value, one close per call.
#include "password_settings.h"

#include <shlobj.h>

#include <cwchar>

#include "foundation/registry.h"

namespace gardo {
namespace {

// A DWORD of the suite's key, or fallback when the key or value is missing.
DWORD ReadScreenDword(const wchar_t* name, DWORD fallback) {
  CRegistry key;
  // value starts as the fallback, so a key that can't be opened yields the default without a
  // branch of its own.
  DWORD value = fallback;
  if (key.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, TRUE, FALSE, FALSE, 0)) {
    key.ReadDWORD(name, &value);
  }
  return value;
}

void WriteScreenDword(const wchar_t* name, DWORD value) {
  CRegistry key;
  // A key that can't be opened drops the write silently, and the setters built on this have no
  // result to report it.
  if (key.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, FALSE, TRUE, FALSE, 0)) {
    key.WriteDWORD(name, value);
  }
}

BOOL ReadScreenString(const wchar_t* name, wchar_t* buffer) {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, TRUE, FALSE, FALSE, 0)) return FALSE;
  // The length is in characters, so buffer must have room for kSettingChars of them whatever the
  // stored text is.
  DWORD length = kSettingChars;
  return key.ReadString(name, buffer, &length);
}

BOOL WriteScreenString(const wchar_t* name, const wchar_t* text) {
  CRegistry key;
  // Null text is refused before the key is opened, so the stored value stays as it was.
  if (!text || !key.Open(HKEY_LOCAL_MACHINE, kPasswordScreenKey, FALSE, TRUE, FALSE, 0)) {
    return FALSE;
  }
  return key.WriteString(name, text);
}

}  // namespace

BOOL ReadOwnerRecord(BYTE* buffer, int part) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, coredll::kOwnerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return FALSE;
  }
  // Any part other than kOwnerRecordPart reads the password type: part 1 acts just like
  // kPasswordTypePart. The caller's buffer needs 640 bytes for the record but only one for the
  // type.
  const bool owner = part == kOwnerRecordPart;
  DWORD size = owner ? kOwnerRecordBytes : 1;
  RegQueryValueExW(key, owner ? coredll::kOwnerValue : coredll::kPasswordTypeValue, nullptr,
                   nullptr, buffer, &size);
  RegCloseKey(key);
  return TRUE;
}

int ReadPasswordType() {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, coredll::kOwnerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return kStrongPassword;
  }
  BYTE type = 0;
  DWORD size = sizeof(type);
  LONG rc = RegQueryValueExW(key, coredll::kPasswordTypeValue, nullptr, nullptr, &type, &size);
  RegCloseKey(key);
  // Only a value of exactly one byte counts. A longer one fails the query and an empty one leaves
  // size at 0. Both give kStrongPassword, so unreadable data never passes for "no password".
  if (rc != ERROR_SUCCESS || size != 1) return kStrongPassword;
  // The sign is kept: a stored 0xFF becomes -1, which is neither of the two named types and so
  // counts as strong.
  return static_cast<signed char>(type);
}

// root is set on both paths, and the returned path is a constant that the caller must not free.
// Version 3 selects the old key, and version 4 the new one.
const wchar_t* ActivePeriodKeyFor(DWORD majorVersion, HKEY* root) {
  if (majorVersion < 4) {
    *root = HKEY_CURRENT_USER;
    return kOldPolicyKey;
  }
  *root = HKEY_LOCAL_MACHINE;
  return kPolicyKey;
}

namespace {

const wchar_t* RunningActivePeriodKey(HKEY* root) {
  OSVERSIONINFOW version = {};
  // GetVersionExW fails unless the size is filled in first. The zeroed structure would then report
  // version 0 and select the old HKCU key.
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  return ActivePeriodKeyFor(version.dwMajorVersion, root);
}

}  // namespace

DWORD GetActivePeriod() {
  HKEY root;
  const wchar_t* path = RunningActivePeriodKey(&root);
  HKEY key;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD period = 0, type = 0, size = sizeof(period);
  LONG rc = RegQueryValueExW(key, kActivePeriodValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(&period), &size);
  RegCloseKey(key);
  // A value of another type or size counts as 0, which equals kAskAtEveryTurnOn, so a damaged
  // setting leads to asking more often, not less.
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(period) ? period : 0;
}

void SetActivePeriod(DWORD period) {
  HKEY root;
  const wchar_t* path = RunningActivePeriodKey(&root);
  HKEY key;
  // This opens the key or creates it when it is missing, so the first write needs no preparation.
  if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(key, kActivePeriodValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&period),
                 sizeof(period));
  RegCloseKey(key);
}

bool IsRedirected() {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kSystemPasswordKey, FALSE, TRUE, FALSE, 0)) return false;
  wchar_t module[kRedirectChars];
  DWORD length = kRedirectChars;
  // The text itself isn't compared, so a redirection to any other module also counts as
  // redirected, not just kGardoModule.
  return key.ReadString(kRedirectValue, module, &length) != 0;
}

void SetRedirected(bool on) {
  CRegistry key;
  if (!key.Open(HKEY_LOCAL_MACHINE, kSystemPasswordKey, FALSE, TRUE, FALSE, 0)) return;
  if (on) {
    key.WriteString(kRedirectValue, kGardoModule);
  } else {
    // The value has to be deleted, not overwritten with other text, because IsRedirected goes by
    // whether it can be read and not by what it says.
    key.DeleteValue(kRedirectValue);
  }
}

DWORD GetSlideTime() { return ReadScreenDword(kSlideTimeValue, kDefaultSlideTime); }
void SetSlideTime(DWORD seconds) { WriteScreenDword(kSlideTimeValue, seconds); }
DWORD GetDisplayType() { return ReadScreenDword(kDisplayTypeValue, kDefaultDisplayType); }
void SetDisplayType(DWORD type) { WriteScreenDword(kDisplayTypeValue, type); }
// Without a stored value this gives 3, which is kDispModeCalendar | kDispModeClock, so both
// overlays are on by default.
DWORD GetDispMode() { return ReadScreenDword(kDispModeValue, kDefaultDispMode); }
void SetDispMode(DWORD bits) { WriteScreenDword(kDispModeValue, bits); }
BOOL GetImagePath(wchar_t* buffer) { return ReadScreenString(kImagePathValue, buffer); }
BOOL SetImagePath(const wchar_t* text) { return WriteScreenString(kImagePathValue, text); }
BOOL GetImageName(wchar_t* buffer) { return ReadScreenString(kImageNameValue, buffer); }
BOOL SetImageName(const wchar_t* text) { return WriteScreenString(kImageNameValue, text); }

bool IsFolder(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ResolvePictureFolder(wchar_t* buffer) {
  constexpr wchar_t kPictures[] = L"\\Pictures";
  if (GetImagePath(buffer) && IsFolder(buffer)) return;
  if (IsFolder(L"\\My Documents")) {
    swprintf(buffer, kSettingChars, L"\\My Documents%ls", kPictures);
    return;
  }
  wchar_t documents[MAX_PATH] = L"";
  SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE);
  swprintf(buffer, kSettingChars, L"%ls%ls", documents, kPictures);
}

}  // namespace gardo
