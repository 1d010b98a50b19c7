// What tests of the lock screen's settings read and write of the system
// password key's "Redirect" as it stands, whichever module it names.
//
// Functions in this file:
//   Redirect        its text now; "<absent>" when it is not there
//   WriteRedirect   sets it to a module's name
#pragma once
#include <windows.h>

#include <string>

#include "password_settings.h"

namespace gardo_test {

inline std::wstring Redirect() {
  wchar_t module[300] = L"";
  DWORD size = sizeof(module);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, gardo::kRedirectValue, RRF_RT_REG_SZ, nullptr,
                   module, &size) != ERROR_SUCCESS) {
    return L"<absent>";
  }
  return module;
}

inline void WriteRedirect(const wchar_t* module) {
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, gardo::kSystemPasswordKey, gardo::kRedirectValue, REG_SZ, module,
                  (lstrlenW(module) + 1) * sizeof(wchar_t));
}

}  // namespace gardo_test
