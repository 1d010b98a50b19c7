// The system's own password prompt, as the password panel "cplmain.cpl"
// shows it and as the power-on lock's prompt program shows it when the panel
// cannot answer. Each module that shows it carries the dialog template
// IDD_PASSWORD_PROMPT (system_prompt.rc) in its own resources.
//
// Names in this file:
//   CSecretText    a password typed by the owner, wiped when it goes
//   SystemPrompt   the prompt itself
#pragma once
#include <windows.h>

#include "cplmain.h"

namespace cplmain {

class CSecretText {
 public:
  CSecretText() { m_text[0] = L'\0'; }
  ~CSecretText() { SecureZeroMemory(m_text, sizeof(m_text)); }
  CSecretText(const CSecretText&) = delete;
  CSecretText& operator=(const CSecretText&) = delete;

  // Takes the text of a dialog's edit control and empties the control.
  void TakeFrom(HWND dialog, int control);
  wchar_t* Text() { return m_text; }
  // A copy from LocalAlloc for a caller that frees it; null when out of memory.
  wchar_t* LocalCopy() const;

 private:
  wchar_t m_text[kPasswordChars + 1];
};

// Blocks until the system password is entered and returns a copy of it from
// LocalAlloc (the caller frees it); an empty copy at once when no password
// is set. The dialog comes from resources' IDD_PASSWORD_PROMPT. Null when it
// cannot be shown or is destroyed with its owner.
wchar_t* SystemPrompt(HINSTANCE resources, HWND parent, BOOL topmost);

}  // namespace cplmain
