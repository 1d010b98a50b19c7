// The installer's wizard: a welcome page, the product page that installs, and
// a closing page, each a modal dialog.
//
// Classes in this file:
//   CWizard   the program flow, the pages and the product table they share
// Names in this file:
//   the fixed texts the user sees and the windows the wizard looks for
#pragma once
#include <windows.h>

#include "products.h"

namespace desksetup {

constexpr char kWarningCaption[] = "Warning";
constexpr char kCloseAppManagerText[] =
    "Need to close \"Add/Remove Program\".\nDo you want close it now?";
constexpr char kDesktopClass[] = "Desktop";
constexpr char kSupportPage[] = "http://www.kovi-software.example/support";
// The height of the shell's task bar, left out when a page is centred.
constexpr int kTaskBarHeight = 26;

class CWizard {
 public:
  CWizard();
  ~CWizard();
  CWizard(const CWizard &) = delete;
  CWizard &operator=(const CWizard &) = delete;

  // The whole program: the pages in turn, then the viewer. Returns the exit
  // code.
  int Run();

 private:
  // Asks to close a running application manager; 0 when it may not be closed.
  static int CheckAppManager();
  // Moves a page to the middle of the screen, above the task bar's height.
  static void CentrePage(HWND page);
  // Draws bitmap at (x, y), no more than maxHeight rows of it.
  static void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int maxHeight);
  // Copies the desktop viewer beside the desktop icons and starts it.
  static void StartViewer();

  // Runs one page; the command that ended it.
  INT_PTR ShowPage(int templateId, DLGPROC proc);
  static INT_PTR CALLBACK InfoPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
  static INT_PTR CALLBACK ProductPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
  // Product page: creates the check boxes and shows product 0.
  void InitProductPage(HWND page);
  // Product page: shows product i's name, description and picture.
  void ShowProduct(HWND page, int i);

  CProduct products_[kProductCount];
  HBITMAP banner_ = nullptr;
  HBITMAP current_ = nullptr;
  HWND title_ = nullptr;
  HWND description_ = nullptr;
};

}  // namespace desksetup
