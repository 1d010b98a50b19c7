#include "dialog.h"

#include "aygshell.h"
#include "win_app.h"

namespace {
// The dialog the modal procedure serves.
CDialog* g_currentDialog = nullptr;
// The dialog served by the innermost running DoModal, so that a nested modal
// dialog gives the outer one its messages back when it returns.
CDialog* g_servedModal = nullptr;

void InitFullScreen(HWND hwnd) {
  SHINITDLGINFO shidi = {SHIDIM_FLAGS, hwnd, kFullScreenDialogFlags};
  SHInitDialog(&shidi);
}
}  // namespace

CDialog::CDialog()
    : m_nIDTemplate(0), m_lpDialogProc(nullptr), m_hParent(nullptr), m_bFullScreen(0), m_hResInstance(nullptr) {
  g_currentDialog = this;
}

CDialog::~CDialog() {
  if (m_hWnd) EndDialog();
  // Nothing may serve a dialog object that is gone.
  if (g_currentDialog == this) g_currentDialog = nullptr;
}

LRESULT CDialog::OnCommand(UINT id, UINT) {
  if (id == IDOK || id == IDCANCEL) {
    ::EndDialog(m_hWnd, id);
    return 1;
  }
  return 0;
}

LRESULT CDialog::OnNotify(UINT, LPARAM) { return 0; }

LRESULT CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return CWnd::OnMessage(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() {
  if (m_bFullScreen) InitFullScreen(m_hWnd);
  return 1;
}

void CDialog::SetDialogInfo(DWORD templateId, HWND parent, int fullScreen, HINSTANCE instance) {
  m_nIDTemplate = templateId;
  m_hParent = parent;
  m_bFullScreen = fullScreen;
  m_hResInstance = instance ? instance : IceGetInstance();
}

int CDialog::SetDlgProc(DLGPROC proc) {
  m_lpDialogProc = proc;
  return 0;
}

const DLGTEMPLATE* CDialog::LoadTemplate() const {
  HRSRC found = FindResourceW(m_hResInstance, MAKEINTRESOURCEW(LOWORD(m_nIDTemplate)), RT_DIALOG);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(m_hResInstance, found);
  return loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
}

int CDialog::DoModal() {
  DLGPROC proc = m_lpDialogProc ? m_lpDialogProc : ModalProc;
  const DLGTEMPLATE* tmpl = LoadTemplate();
  // The platform's failure value, as for any template it cannot use.
  if (!tmpl) return -1;
  CDialog* outer = g_servedModal;
  g_servedModal = g_currentDialog;
  const int result =
      static_cast<int>(DialogBoxIndirectParamW(m_hResInstance, tmpl, m_hParent, proc, 0));
  // The dialog's window is gone. The dialog that served it (this one, or the
  // one constructed after it) lets the handle go, so that its destructor has
  // nothing to destroy; the current pointer is cleared by destructors, so it
  // is still valid here.
  CDialog* served = g_currentDialog;
  if (served && served != this && served->m_hWnd && !IsWindow(served->m_hWnd)) served->Detach();
  Detach();
  if (outer) g_currentDialog = outer;
  g_servedModal = outer;
  return result;
}

void CDialog::OpenDialog() {
  g_currentDialog = this;
  DLGPROC proc = m_lpDialogProc ? m_lpDialogProc : ModelessProc;
  const DLGTEMPLATE* tmpl = LoadTemplate();
  HWND hwnd = tmpl ? CreateDialogIndirectParamW(m_hResInstance, tmpl, m_hParent, proc, 0) : nullptr;
  if (hwnd) {
    SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG>(this));
    Attach(hwnd);
  }
  // During creation the modeless procedure had no object to call.
  OnInitDialog();
  RECT rc = {};
  ::GetClientRect(m_hParent, &rc);
  if (m_hWnd) {
    MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ShowWindow();
    UpdateWindow();
  }
}

void CDialog::EndDialog() {
  DestroyWindow();
  Detach();
}

HWND CDialog::GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

int CDialog::GetDlgItemTextW(int id, LPWSTR buffer, int maxChars) const {
  return static_cast<int>(::GetDlgItemTextW(m_hWnd, id, buffer, maxChars));
}

LRESULT CDialog::SendDlgItemMessageW(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
void CDialog::SetDlgItemTextW(int id, LPCWSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }

INT_PTR CALLBACK CDialog::ModalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dlg = g_currentDialog;
  if (dlg) {
    dlg->Attach(hwnd);
    const LRESULT answer = dlg->OnMessage(message, wParam, lParam);
    if (answer >= 0) return answer;
  }
  switch (message) {
    case WM_NOTIFY:
      if (!dlg) return 0;
      dlg->OnNotify(static_cast<UINT>(wParam), lParam);
      return 1;
    case WM_INITDIALOG:
      if (dlg)
        dlg->OnInitDialog();
      else
        InitFullScreen(hwnd);
      return 1;
    case WM_COMMAND:
      if (!dlg) return 0;
      dlg->OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 1;
    case WM_TIMER:
      if (!dlg) return 0;
      dlg->OnTimer(static_cast<UINT>(wParam));
      return 1;
    default:
      return 0;
  }
}

INT_PTR CALLBACK CDialog::ModelessProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dlg = reinterpret_cast<CDialog*>(GetWindowLongW(hwnd, GWL_USERDATA));
  if (!dlg) return 0;
  if (message == WM_NCDESTROY) {
    SetWindowLongW(hwnd, GWL_USERDATA, 0);
    if (dlg->m_hWnd == hwnd) dlg->Detach();
    return 0;
  }
  const LRESULT answer = dlg->OnMessage(message, wParam, lParam);
  if (answer >= 0) return answer;
  switch (message) {
    case WM_NOTIFY:
      dlg->OnNotify(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_INITDIALOG:
      dlg->OnInitDialog();
      return 0;
    case WM_COMMAND:
      return dlg->OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_TIMER:
      dlg->OnTimer(static_cast<UINT>(wParam));
      return 0;
    default:
      return 0;
  }
}
