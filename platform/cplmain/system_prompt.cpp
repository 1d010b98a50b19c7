#include "system_prompt.h"

#include <cwchar>

#include "coredll.h"
#include "cplmain_private.h"
#include "device_log.h"

namespace cplmain {

void CSecretText::TakeFrom(HWND dialog, int control) {
  GetDlgItemTextW(dialog, control, m_text, kPasswordChars + 1);
  SetDlgItemTextW(dialog, control, L"");
}

wchar_t* CSecretText::LocalCopy() const {
  const size_t bytes = (wcslen(m_text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(LocalAlloc(LPTR, bytes));
  if (copy) CopyMemory(copy, m_text, bytes);
  return copy;
}

namespace {

struct PromptState {
  BOOL topmost;
  wchar_t* accepted;
};

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp) {
  auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      SendDlgItemMessageW(dialog, IDC_PASSWORD_EDIT, EM_LIMITTEXT, kPasswordChars, 0);
      if (reinterpret_cast<PromptState*>(lp)->topmost) {
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        CSecretText entered;
        entered.TakeFrom(dialog, IDC_PASSWORD_EDIT);
        if (CheckPassword(entered.Text())) {
          platform::DeviceLog(kLogAccepted);
          state->accepted = entered.LocalCopy();
          EndDialog(dialog, IDOK);
        } else {
          platform::DeviceLog(kLogRejected);
          SetDlgItemTextW(dialog, IDC_PASSWORD_STATUS, kWrongPasswordText);
          SetFocus(GetDlgItem(dialog, IDC_PASSWORD_EDIT));
        }
      }
      // The prompt has no way out but the right password.
      return TRUE;
  }
  return FALSE;
}

}  // namespace

wchar_t* SystemPrompt(HINSTANCE resources, HWND parent, BOOL topmost) {
  wchar_t empty[] = L"";
  if (CheckPassword(empty) || CheckPassword(nullptr)) {
    return static_cast<wchar_t*>(LocalAlloc(LPTR, sizeof(wchar_t)));
  }
  PromptState state = {topmost, nullptr};
  DialogBoxParamW(resources, MAKEINTRESOURCEW(IDD_PASSWORD_PROMPT), parent, PromptProc,
                  reinterpret_cast<LPARAM>(&state));
  return state.accepted;
}

}  // namespace cplmain
