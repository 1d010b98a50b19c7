// lockprompt: the power-on lock's prompt, started by the device shell while
// the device is locked. It asks the system password panel ("cplmain.cpl",
// which hands over to the module "Redirect" names), or, when the panel is
// missing, not a library or without the export, shows the system's own
// prompt itself; then it hands the password it was given to the shell, which
// judges it. Whatever becomes of this process, the shell stays locked until
// a right password has been handed in.
#include <windows.h>

#include <cwchar>

#include "cplmain.h"
#include "lock_request.h"
#include "system_prompt.h"

namespace {

// The password the panel's prompt returns, or the system's own prompt's.
wchar_t* AskForPassword() {
  HMODULE panel = LoadLibraryW(cplmain::kModuleName);
  auto prompt = panel ? reinterpret_cast<PromptForPasswdFn>(reinterpret_cast<void*>(
                            GetProcAddress(panel, cplmain::kPromptForPasswdExport)))
                      : nullptr;
  wchar_t* password = prompt ? prompt(nullptr, TRUE)
                             : cplmain::SystemPrompt(GetModuleHandleW(nullptr), nullptr, TRUE);
  // The module may go: the text is the caller's, from LocalAlloc.
  if (panel) FreeLibrary(panel);
  return password;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t* password = AskForPassword();
  if (!password) return 1;  // nothing to hand in: the shell prompts again
  COPYDATASTRUCT data = {};
  data.dwData = devshell::kUnlockRequest;
  data.cbData = static_cast<DWORD>((wcslen(password) + 1) * sizeof(wchar_t));
  data.lpData = password;
  DWORD_PTR unlocked = 0;
  HWND lock = FindWindowW(devshell::kLockWindowClass, nullptr);
  if (lock)
    SendMessageTimeoutW(lock, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        5000, &unlocked);
  SecureZeroMemory(password, data.cbData);
  LocalFree(password);
  return unlocked ? 0 : 2;
}
