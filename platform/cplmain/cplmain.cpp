// cplmain.cpl: the system password prompt, its hand-over to the module that
// "Redirect" names, and the password panel of the control panel.
#include "cplmain.h"

#include <cwchar>

#include "coredll.h"
#include "cplmain_private.h"
#include "device_log.h"
#include "panel_applet.h"
#include "system_prompt.h"

using namespace cplmain;

namespace {

HINSTANCE g_module = nullptr;

// The module "Redirect" names, when it is a full device path; empty otherwise.
bool ReadRedirect(wchar_t* module) {
  DWORD size = kRedirectChars * sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kPasswordKey, kRedirectValue, RRF_RT_REG_SZ, nullptr, module,
                   &size) != ERROR_SUCCESS) {
    return false;
  }
  // Only a path from the root names one file; a bare name would be looked
  // for along the search path.
  return module[0] == L'\\';
}

// The redirected module's prompt; false (and *result untouched) when
// "Redirect" is absent or names nothing that answers, which leaves the
// system's own prompt in charge.
bool PromptThroughRedirect(HWND parent, BOOL topmost, wchar_t** result) {
  wchar_t module[kRedirectChars];
  if (!ReadRedirect(module)) return false;
  HMODULE library = LoadLibraryW(module);
  if (!library) return false;
  auto prompt =
      library == g_module
          ? nullptr
          : reinterpret_cast<PromptForPasswdFn>(GetProcAddress(library, kPromptForPasswdExport));
  if (prompt) {
    platform::DeviceLog(kLogRedirected, module);
    *result = prompt(parent, topmost);
  }
  FreeLibrary(library);
  return prompt != nullptr;
}

// The panel: the current password (through the prompt) when one is set,
// then the new one twice.
struct PanelState {
  wchar_t* current;
};

INT_PTR CALLBACK PanelProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  auto* state = reinterpret_cast<PanelState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      SendDlgItemMessageW(dialog, IDC_NEW_PASSWORD, EM_LIMITTEXT, kPasswordChars, 0);
      SendDlgItemMessageW(dialog, IDC_CONFIRM_PASSWORD, EM_LIMITTEXT, kPasswordChars, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (LOWORD(wp) == IDOK) {
        CSecretText first, second;
        first.TakeFrom(dialog, IDC_NEW_PASSWORD);
        second.TakeFrom(dialog, IDC_CONFIRM_PASSWORD);
        if (wcscmp(first.Text(), second.Text()) != 0) {
          SetDlgItemTextW(dialog, IDC_PANEL_STATUS, kMismatchText);
        } else if (!SetPassword(state->current, first.Text())) {
          SetDlgItemTextW(dialog, IDC_PANEL_STATUS, kNotSetText);
        } else {
          EndDialog(dialog, IDOK);
        }
      }
      return TRUE;
  }
  return FALSE;
}

void RunPasswordPanel(HWND owner) {
  // The current password is asked for first, as the device asks it at
  // turn-on; a prompt that cannot be shown opens nothing.
  PanelState state = {PromptForPasswd(owner, FALSE)};
  if (!state.current) return;
  DialogBoxParamW(g_module, MAKEINTRESOURCEW(IDD_PASSWORD_PANEL), owner, PanelProc,
                  reinterpret_cast<LPARAM>(&state));
  SecureZeroMemory(state.current, wcslen(state.current) * sizeof(wchar_t));
  LocalFree(state.current);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

wchar_t* WINAPI PromptForPasswd(HWND parent, BOOL topmost) {
  wchar_t* result = nullptr;
  if (PromptThroughRedirect(parent, topmost, &result)) return result;
  return SystemPrompt(g_module, parent, topmost);
}

LONG WINAPI CPlApplet(HWND window, UINT message, LPARAM param1, LPARAM param2) {
  switch (message) {
    case kCplInit:
      return 1;
    case kCplGetCount:
      return static_cast<LONG>(kPasswordApplet + 1);
    case kCplDblClk:
      // As every applet answers the control panel: 0 when it opened the panel.
      if (param1 != kPasswordApplet) return 1;
      RunPasswordPanel(window);
      return 0;
    case kCplNewInquire: {
      // Only the password panel has an entry of its own in the list.
      auto* info = reinterpret_cast<launchers::NEWCPLINFO*>(param2);
      if (param1 != kPasswordApplet || !info) return 1;
      ZeroMemory(info, sizeof(*info));
      info->dwSize = sizeof(*info);
      info->hIcon = LoadIconW(nullptr, IDI_APPLICATION);
      lstrcpynW(info->szName, kPanelName, _countof(info->szName));
      lstrcpynW(info->szInfo, kPanelInfo, _countof(info->szInfo));
      return 0;
    }
  }
  return 0;
}

}  // extern "C"
