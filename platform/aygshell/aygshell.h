// aygshell.dll: the handheld shell library the suite's programs call for the
// menu bar along the bottom of the screen, full-screen dialogs with the OK
// button in the caption, the task bar's full-screen control, tap-and-hold
// gestures, the input panel and the shell's activation handling.
//
// Names in this file:
//   records      SHMENUBARINFO, SHINITDLGINFO, SHRGINFO, SHACTIVATEINFO
//   functions    SHCreateMenuBar, SHInitDialog, SHFullScreen, SHRecognizeGesture,
//                SHHandleWMActivate, SHHandleWMSettingChange, SHSipPreference,
//                SHDoneButton, SHSetNavBarText, CommandBar_AddBitmap
//   constants    their flags, WS_EX_CAPTIONOKBTN, the menu bar's message numbers,
//                the geometry of the bars, the hold gesture's timing
// The window classes and properties of the emulated library, which only the
// device shell and the tests read, are in aygshell_private.h.
//
// The menu-bar resource named by SHMENUBARINFO::nToolBarId is a menu resource
// (RT_MENU) of that identifier: each top-level item becomes a button of the bar;
// a popup item opens its popup above the bar, a plain item sends WM_COMMAND with
// its identifier to the bar's parent, as do the toolbar buttons programs add.
#pragma once
#include <windows.h>
#include <commctrl.h>

// The library itself exports through its .def file, by plain names.
#ifdef AYGSHELL_BUILD
#define AYGSHELL_API extern "C"
#else
#define AYGSHELL_API extern "C" __declspec(dllimport)
#endif

// The caption of a top-level window with this extended style holds the OK
// button; tapping it sends the window WM_COMMAND IDOK.
#ifndef WS_EX_CAPTIONOKBTN
#define WS_EX_CAPTIONOKBTN 0x80000000L
#endif

namespace aygshell {

// Geometry of the 240 x 320 device: the shell's task bar along the top, the
// menu bar along the bottom with the input-panel button at its right end, the
// OK button at the task bar's right end. The popups of the menu have their
// commands from kFirstPopupCommand on, above any command of a program.
constexpr int kTaskBarHeight = 26;
constexpr int kMenuBarHeight = 26;
constexpr int kDoneButtonWidth = 26;
constexpr int kSipButtonWidth = 26;
constexpr UINT kFirstPopupCommand = 0xFF00;

// How long the stylus has to stay down for SHRecognizeGesture to see a hold,
// and how far it may wander meanwhile (pixels in each direction).
constexpr DWORD kHoldMs = 500;
constexpr DWORD kLongHoldMs = 1000;
constexpr int kHoldSlop = 5;

}  // namespace aygshell

// SHCreateMenuBar's record.
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010  // nToolBarId is an HMENU rather than a resource identifier

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;      // bitmap resource added to the toolbar, with cBmpImages images
  int cBmpImages;
  HWND hwndMB;     // out: the menu bar
  COLORREF clrBk;  // with SHCMBF_COLORBK
};
typedef SHMENUBARINFO* PSHMENUBARINFO;
static_assert(sizeof(SHMENUBARINFO) == 36, "SHMENUBARINFO is 36 bytes");

// Tooltips of the menu bar's buttons: wParam the number of texts, lParam an
// array of that many wide strings, one per button that the program added, in
// order (the menu's own buttons have none).
#define TB_SETTOOLTIPS_CE (WM_USER + 81)

// SHInitDialog's record.
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
static_assert(sizeof(SHINITDLGINFO) == 12, "SHINITDLGINFO is 12 bytes");

// SHFullScreen's states.
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// SHRecognizeGesture's record and result.
#define SHRG_RETURNCMD 0x0001
#define SHRG_NOTIFYPARENT 0x0002
#define SHRG_LONGDELAY 0x0008
#define GN_CONTEXTMENU 1000

struct SHRGINFO {
  DWORD cbSize;
  HWND hwndClient;
  POINT ptDown;  // in the client coordinates of hwndClient
  DWORD dwFlags;
};
typedef SHRGINFO* PSHRGINFO;
static_assert(sizeof(SHRGINFO) == 20, "SHRGINFO is 20 bytes");

// Sent as WM_NOTIFY to the client's parent with SHRG_NOTIFYPARENT.
struct NMRGINFO {
  NMHDR hdr;
  POINT ptAction;  // screen coordinates
  DWORD dwItemSpec;
};

// Kept by a window across activations for SHHandleWMActivate.
struct SHACTIVATEINFO {
  DWORD cbSize;
  HWND hwndLastFocus;
  UINT fSipUp : 1;
  UINT fSipOnDeactivation : 1;
  UINT fActive : 1;
  UINT fReserved : 29;
};
static_assert(sizeof(SHACTIVATEINFO) == 12, "SHACTIVATEINFO is 12 bytes");

// SHSipPreference's requests.
enum SIPSTATE { SIP_UP = 0, SIP_DOWN, SIP_FORCEDOWN, SIP_UNCHANGED, SIP_INPUTDIALOG };

// SHDoneButton's states.
#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002

AYGSHELL_API BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info);
AYGSHELL_API BOOL WINAPI SHInitDialog(SHINITDLGINFO* info);
AYGSHELL_API BOOL WINAPI SHFullScreen(HWND hwnd, DWORD state);
AYGSHELL_API DWORD WINAPI SHRecognizeGesture(SHRGINFO* info);
AYGSHELL_API BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                            SHACTIVATEINFO* info, DWORD flags);
AYGSHELL_API BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                                 SHACTIVATEINFO* info);
AYGSHELL_API BOOL WINAPI SHSipPreference(HWND hwnd, SIPSTATE state);
AYGSHELL_API BOOL WINAPI SHDoneButton(HWND hwnd, DWORD state);
AYGSHELL_API BOOL WINAPI SHSetNavBarText(HWND hwnd, LPCWSTR text);
// Registers the shell's extra dialog controls before a dialog is made; 1 on success.
AYGSHELL_API BOOL WINAPI SHInitExtraControls();

// Adds images of a bitmap resource to a menu bar's toolbar; returns the index
// of the first one, -1 on failure.
inline int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int images, int width,
                                int height) {
  SendMessageW(bar, TB_SETBITMAPSIZE, 0, MAKELONG(width, height));
  TBADDBITMAP add = {instance, static_cast<UINT_PTR>(bitmapId)};
  return static_cast<int>(SendMessageW(bar, TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&add)));
}
