// Asks for the device password the way the suite's programs do: the system
// password panel's PromptForPasswd, looked up by name, with (no window, 1).
// Exit code: 1 when the answer is the password, 2 when there was none, 3 when
// the answer was something else. The answer itself goes nowhere.
#include <windows.h>

#include "coredll.h"
#include "cplmain.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  HMODULE panel = LoadLibraryW(L"\\Windows\\cplmain.cpl");
  if (!panel) return 4;
  auto prompt = reinterpret_cast<PromptForPasswdFn>(GetProcAddress(panel, cplmain::kPromptForPasswdExport));
  if (!prompt) return 4;
  wchar_t* answer = prompt(nullptr, TRUE);
  if (!answer) return 2;
  const int code = CheckPassword(answer) ? 1 : 3;
  SecureZeroMemory(answer, LocalSize(answer));
  LocalFree(answer);
  return code;
}
