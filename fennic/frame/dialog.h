// Dialogs from templates in the program's or the library's resources, run
// modal (DoModal) or opened modeless as pages that fill their parent's client
// area (OpenDialog), with the handheld's full-screen initialisation.
//
// The modal procedure serves the current dialog: the one constructed (or
// opened) last. Callers construct each modal dialog just before running it.
// A modal dialog run from inside another one gives the outer dialog back its
// messages when it returns.
//
// Classes in this file:
//   CDialog   a dialog window object with the CWnd slots and OnInitDialog
#pragma once
#include <windows.h>

#include "fennic_api.h"
#include "wnd.h"

// SHInitDialog's flags for a full-screen dialog: the OK button, full-screen
// size, the input panel down.
constexpr DWORD kFullScreenDialogFlags = 0x0D;

class FENNIC_API CDialog : public CWnd {
 public:
  // Makes this dialog the current dialog.
  CDialog();
  // Closes the window the object still holds.
  ~CDialog() override;

  // Slot 15: IDOK and IDCANCEL end the dialog (1); other commands 0.
  LRESULT OnCommand(UINT id, UINT code) override;
  // Slot 16: 0.
  LRESULT OnNotify(UINT wParam, LPARAM lParam) override;
  // Slot 17: the CWnd base.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Slot 20: makes the dialog full screen when its flag is set; 1.
  virtual BOOL OnInitDialog();

  // The template, owner, full-screen flag and the module holding the template
  // (null: the resource instance).
  void SetDialogInfo(DWORD templateId, HWND parent, int fullScreen, HINSTANCE instance);
  // A dialog procedure of the caller's instead of the library's; 0.
  int SetDlgProc(DLGPROC proc);
  // Runs the dialog modal; the value it was ended with, -1 when it cannot be made.
  int DoModal();
  // Opens the dialog modeless, attached, initialised, moved over the parent's client area and shown.
  void OpenDialog();
  // Destroys a modeless dialog's window and lets it go.
  void EndDialog();
  HWND GetParent() const { return m_hParent; }

  HWND GetDlgItem(int id) const;
  UINT GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const;
  int GetDlgItemTextW(int id, LPWSTR buffer, int maxChars) const;
  LRESULT SendDlgItemMessageW(int id, UINT message, WPARAM wParam, LPARAM lParam);
  void SetDlgItemInt(int id, UINT value, BOOL isSigned);
  void SetDlgItemTextW(int id, LPCWSTR text);

 protected:
  DWORD m_nIDTemplate;
  DLGPROC m_lpDialogProc;
  HWND m_hParent;
  int m_bFullScreen;
  HINSTANCE m_hResInstance;

 private:
  static INT_PTR CALLBACK ModalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR CALLBACK ModelessProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The template resource in the stored module; null when missing.
  const DLGTEMPLATE* LoadTemplate() const;
};
