/*
 * Runs the wizard as a chain of modal dialogs whose result codes decide which page follows, and
 * finally starts the viewer if the remote product is selected. Each dialog gets the CWizard
 * pointer with WM_INITDIALOG and keeps it in DWLP_USER, so the static procedures can reach the
 * shared product table and bitmaps. OK on the product page stores the ticks in that table and
 * installs before the dialog closes. The table outlives the pages, so the ticks reappear after
 * Back.
 */
#include "wizard.h"

#include <shlobj.h>

#include <cstring>
#include <string>

#include "ceappmgr.h"
#include "installer.h"
#include "resource.h"

namespace desksetup {

namespace {

constexpr int kCommonDesktopFolder = 0x19;
// Where the banner and the product picture are drawn, and how tall a picture
// may be.
constexpr int kBannerX = 25, kBannerY = 40;
constexpr int kPictureX = 20, kPictureY = 20, kPictureMaxHeight = 320;
// The product check boxes, one below the other.
constexpr int kCheckX = 300, kCheckY = 55, kCheckStep = 23, kCheckWidth = 100, kCheckHeight = 25;

}  // namespace

// A plain byte copy suffices because CProduct holds only simple data. Its null bitmap handles tell
// InitProductPage that nothing is loaded yet.
CWizard::CWizard() { memcpy(products_, kInitialProducts, sizeof(products_)); }

CWizard::~CWizard() {
  for (CProduct &p : products_)
    if (p.bitmap) DeleteObject(p.bitmap);
  if (banner_) DeleteObject(banner_);
}

int CWizard::CheckAppManager() {
  HWND appManager = FindWindowA(ceappmgr::kAppMgrClass, nullptr);
  if (!appManager) return 1;
  if (MessageBoxA(nullptr, kCloseAppManagerText, kWarningCaption, MB_YESNO) != IDYES) return 0;
  // Sent, not posted, so the manager has handled the message before the next page opens.
  SendMessageA(appManager, WM_CLOSE, 0, 0);
  return 1;
}

void CWizard::CentrePage(HWND page) {
  RECT r;
  GetWindowRect(page, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2;
  // On a 1024 by 768 screen a 400 by 300 page lands at x = 512 - 200 = 312 and y = (768 - 26) / 2
  // - 150 = 221.
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kTaskBarHeight) / 2 - h / 2;
  SetWindowPos(page, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWizard::DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int maxHeight) {
  BITMAP info;
  // A null bitmap, as after a failed load, draws nothing.
  if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  const int h = info.bmHeight < maxHeight ? info.bmHeight : maxHeight;
  BitBlt(dc, x, y, info.bmWidth, h, mem, 0, 0, SRCCOPY);
  // The bitmap must be released from the memory context, as it is used again at the next paint and
  // deleted in the destructor.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CWizard::StartViewer() {
  char desktop[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, desktop, kCommonDesktopFolder, FALSE) || !desktop[0])
    return;
  const std::string copy = std::string(desktop) + "\\" + kViewerFile;
  CopyFileA(kViewerFile, copy.c_str(), FALSE);
  StartProgram(nullptr, copy.c_str(), nullptr, SW_SHOW);
}

INT_PTR CWizard::ShowPage(int templateId, DLGPROC proc) {
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr, proc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CWizard::InfoPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(page, DWLP_USER, lp);
  // Some messages, WM_SETFONT for one, arrive before WM_INITDIALOG; self is null then, so only
  // later messages may use it.
  CWizard *self = reinterpret_cast<CWizard *>(GetWindowLongPtrA(page, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      CentrePage(page);
      if (HWND appManager = FindWindowA(ceappmgr::kAppMgrClass, nullptr))
        SetForegroundWindow(appManager);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(page, &ps);
      // The largest int as height limit, so the banner is drawn in full.
      DrawBitmap(dc, self->banner_, kBannerX, kBannerY, 0x7fffffff);
      EndPaint(page, &ps);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
        case IDCANCEL:
        case IDC_BACK:
          // The button's id becomes the result of ShowPage, which Run compares with IDOK and
          // IDC_BACK.
          EndDialog(page, LOWORD(wp));
          return TRUE;
        case IDC_SUPPORT:
          StartProgram(FindWindowA(kDesktopClass, nullptr), kSupportPage, nullptr, SW_SHOWNORMAL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

void CWizard::InitProductPage(HWND page) {
  // Fetched before the check boxes exist: the first of them also gets id 1000, and GetDlgItem
  // would then have two candidates.
  title_ = GetDlgItem(page, IDC_TITLE);
  description_ = GetDlgItem(page, IDC_DESC);
  CentrePage(page);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (int i = 0; i < kProductCount; ++i) {
    CProduct &p = products_[i];
    // Loaded on the first visit and kept for later ones; the destructor frees it. The check boxes,
    // by contrast, are made anew each time, since they vanish with the page.
    if (!p.bitmap) p.bitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(p.bitmapId));
    p.check = CreateWindowExA(
        0, "BUTTON", p.name, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, kCheckX,
        kCheckY + kCheckStep * i, kCheckWidth, kCheckHeight, page,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PRODUCT_FIRST + i)), instance, nullptr);
    SendMessageA(p.check, BM_SETCHECK, p.selected ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  ShowProduct(page, 0);
}

void CWizard::ShowProduct(HWND page, int i) {
  SetWindowTextA(title_, products_[i].name);
  SetWindowTextA(description_, products_[i].description);
  current_ = products_[i].bitmap;
  // Erasing the background removes the remains of a larger picture shown before.
  InvalidateRect(page, nullptr, TRUE);
}

INT_PTR CALLBACK CWizard::ProductPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrA(page, DWLP_USER, lp);
  CWizard *self = reinterpret_cast<CWizard *>(GetWindowLongPtrA(page, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      self->InitProductPage(page);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(page, &ps);
      DrawBitmap(dc, self->current_, kPictureX, kPictureY, kPictureMaxHeight);
      EndPaint(page, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id >= IDC_PRODUCT_FIRST && id < IDC_PRODUCT_FIRST + kProductCount) {
        self->ShowProduct(page, id - IDC_PRODUCT_FIRST);
        return TRUE;
      }
      if (id == IDOK) {
        // The boxes must be read while the page still exists, and before Install, which looks only
        // at selected. Cancel skips this and leaves the former selection in place.
        for (CProduct &p : self->products_)
          p.selected = SendMessageA(p.check, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        CInstaller::Install(page, self->products_);
        EndDialog(page, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(page, IDCANCEL);
        return TRUE;
      }
      break;
    }
  }
  return FALSE;
}

int CWizard::Run() {
  banner_ = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_BANNER));
  if (!CheckAppManager()) return 0;
  if (ShowPage(IDD_WELCOME, InfoPageProc) != IDOK) return 0;
  ShowPage(IDD_PRODUCTS, ProductPageProc);
  // Back reopens the product page only if no manager is running or the user agrees to close it; a
  // refusal ends the loop just as Finish does.
  while (ShowPage(IDD_FINISH, InfoPageProc) == IDC_BACK && CheckAppManager())
    ShowPage(IDD_PRODUCTS, ProductPageProc);
  if (products_[kRemoteProduct].selected) StartViewer();
  return 0;
}

}  // namespace desksetup
