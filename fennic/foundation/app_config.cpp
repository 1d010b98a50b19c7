/*
 * Builds registry paths under HKEY_LOCAL_MACHINE, opens them through CRegistry and converts values
 * on their way in and out. The Open overloads format a path into a fixed buffer and hand it with
 * the formatted length to OpenPath. Doubles travel as text, written through Set and read back with
 * ReadString.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "registry.h"

CAppConfig::CAppConfig(const wchar_t* name) { Open(name); }

CAppConfig::CAppConfig(const wchar_t* root, const wchar_t* name) { Open(root, name); }

CAppConfig::~CAppConfig() { Close(); }

// A path that did not fit its buffer (formatted out of range) fails like a failed
// open: the key held before is closed first.
BOOL CAppConfig::OpenPath(const wchar_t* path, int formatted) {
  // _snwprintf returns a negative number when the path is too long, and exactly the buffer size
  // when the path fills it with no room for a terminator, so both are refused.
  if (formatted < 0 || formatted >= kAppConfigPathChars) {
    CRegistry::Close();
    return 0;
  }
  return CRegistry::Open(HKEY_LOCAL_MACHINE, path, 0, 1, 0, 0);
}

BOOL CAppConfig::Open(const wchar_t* name) { return Open(kAppConfigRoot, name); }

BOOL CAppConfig::Open(const wchar_t* root, const wchar_t* name) {
  if (!root || !name) return 0;
  wchar_t path[kAppConfigPathChars];
  int n = _snwprintf(path, kAppConfigPathChars, L"%ls\\%ls", root, name);
  return OpenPath(path, n);
}

BOOL CAppConfig::Open(const wchar_t* name, DWORD number) {
  if (!name) return 0;
  wchar_t path[kAppConfigPathChars];
  // Here name is the whole path below HKEY_LOCAL_MACHINE, without kAppConfigRoot: name A and
  // number 3 open A\3.
  int n = _snwprintf(path, kAppConfigPathChars, L"%ls\\%d", name, static_cast<int>(number));
  return OpenPath(path, n);
}

BOOL CAppConfig::Close() {
  CRegistry::Close();
  return 1;
}

BOOL CAppConfig::Set(const wchar_t* name, const wchar_t* format, ...) {
  if (!format) return 0;
  wchar_t text[kAppConfigTextChars];
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(text, kAppConfigTextChars - 1, format, args);
  va_end(args);
  // A text that did not fit is kept cut at 259 characters.
  text[(n < 0 || n > kAppConfigTextChars - 1) ? kAppConfigTextChars - 1 : n] = L'\0';
  return SetAt(name, text);
}

BOOL CAppConfig::GetINT(const wchar_t* name, int* value) {
  if (!value) return 0;
  DWORD bits = 0;
  if (!ReadDWORD(name, &bits)) return 0;
  *value = static_cast<int>(bits);
  return 1;
}

BOOL CAppConfig::SetDOUBLE(const wchar_t* name, double value) {
  // Five decimals are kept, so 0.1234567 is stored as 0.12346.
  return Set(name, L"%.5f", value);
}

BOOL CAppConfig::GetDOUBLE(const wchar_t* name, double* value) {
  if (!value) return 0;
  wchar_t text[kAppConfigDoubleChars];
  DWORD length = kAppConfigDoubleChars;
  if (!ReadString(name, text, &length)) return 0;
  char narrow[kAppConfigDoubleChars * 2];
  // A character can take two bytes in a double-byte code page, hence the doubled buffer; length -1
  // converts the terminator too, which atof needs.
  if (!WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr))
    return 0;
  *value = atof(narrow);
  return 1;
}
