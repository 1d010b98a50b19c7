// A module "Redirect" can name: its PromptForPasswd records how it was called
// (under the password key) and answers with a fixed text from LocalAlloc.
#include "redirect_probe.h"

#include <windows.h>

#include <cwchar>

extern "C" wchar_t* WINAPI PromptForPasswd(HWND parent, BOOL topmost) {
  wchar_t call[64];
  swprintf(call, 64, L"%p %d", static_cast<void*>(parent), topmost);
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"ControlPanel\\Password", kProbeCallValue, REG_SZ, call,
                  static_cast<DWORD>((wcslen(call) + 1) * sizeof(wchar_t)));
  const size_t bytes = sizeof(kProbeAnswer);
  auto* answer = static_cast<wchar_t*>(LocalAlloc(LPTR, bytes));
  if (answer) CopyMemory(answer, kProbeAnswer, bytes);
  return answer;
}
