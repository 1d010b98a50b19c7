// shellprobe: a device program that shows tests what the shell did to it.
//   shellprobe         sets the named event "TarvoShellProbeStarted" (a start
//                      from the Startup folder) and ends
//   shellprobe window  shows a grey window titled "ShellProbe" below the task
//                      bar down to the bottom of the screen
//   shellprobe tray    puts a green icon (id 13, callback WM_APP + 7) into the
//                      tray from a hidden window; each callback writes HKLM
//                      "SOFTWARE\KOVI\ShellProbe" "Id" = wParam and "Msg<lParam>"
//                      = its number in order (1, 2, ...); the release turns the
//                      icon blue; WM_CLOSE removes the icon
//   shellprobe program  a program's full-size window: grey, titled "ShellProbe",
//                      in the work area, with the caption OK and a magenta
//                      menu bar (no input-panel button) of its own, and a
//                      check box at (10, 100)-(110, 120) of the window
//   shellprobe cover    the same, but its window covers the whole screen
//   shellprobe panel    a cyan panel at (0, 150)-(240, 200) that floats above
//                      every window without ever taking the front (topmost,
//                      never activated), shown without activation
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <wchar.h>

#include "aygshell.h"

namespace {

const wchar_t kClass[] = L"TARVO_SHELLPROBE";
const UINT kCallback = WM_APP + 7;
const UINT kIconId = 13;

static_assert(offsetof(NOTIFYICONDATAW, szTip) + 64 * sizeof(wchar_t) == 152,
              "the notify-icon record with a 64-character tip is 152 bytes");

void SetEvent(const wchar_t* name) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, name);
  if (ev) {
    ::SetEvent(ev);
    CloseHandle(ev);
  }
}

// A 16 x 16 icon of one colour.
HICON SolidIcon(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, 16, 16);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, image);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, 16, 16};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  BYTE maskBits[32] = {};  // all zero: every pixel opaque
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, maskBits);
  ICONINFO info = {TRUE, 0, 0, mask, image};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(image);
  return icon;
}

NOTIFYICONDATAW IconRecord(HWND hwnd) {
  NOTIFYICONDATAW nid = {};
  nid.cbSize = 152;
  nid.hWnd = hwnd;
  nid.uID = kIconId;
  nid.uFlags = NIF_MESSAGE | NIF_ICON;
  nid.uCallbackMessage = kCallback;
  return nid;
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kCallback: {
      HKEY key;
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\ShellProbe", 0, nullptr, 0,
                          KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        static DWORD count = 0;
        DWORD id = static_cast<DWORD>(wp), number = ++count;
        wchar_t name[32];
        swprintf(name, 32, L"Msg%u", static_cast<unsigned>(lp));
        RegSetValueExW(key, L"Id", 0, REG_DWORD, reinterpret_cast<BYTE*>(&id), sizeof(id));
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), sizeof(number));
        RegCloseKey(key);
      }
      if (lp == WM_LBUTTONUP) {
        NOTIFYICONDATAW nid = IconRecord(hwnd);
        nid.uFlags = NIF_ICON;
        nid.hIcon = SolidIcon(RGB(0, 0, 255));
        Shell_NotifyIconW(NIM_MODIFY, &nid);
        DestroyIcon(nid.hIcon);
      }
      return 0;
    }
    case WM_CLOSE: {
      NOTIFYICONDATAW nid = IconRecord(hwnd);
      Shell_NotifyIconW(NIM_DELETE, &nid);
      DestroyWindow(hwnd);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

void RegisterProbeClass(HINSTANCE inst) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = inst;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
}

HWND CreateProbeWindow(HINSTANCE inst, bool shown) {
  RegisterProbeClass(inst);
  if (!shown) return CreateWindowW(kClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
  return CreateWindowW(kClass, L"ShellProbe", WS_POPUP | WS_VISIBLE, 0, 26, 240, 294, nullptr,
                       nullptr, inst, nullptr);
}

// A program's window as the suite makes one, with what the program owns on
// the screen: its menu bar and the caption OK.
HWND CreateProgramWindow(HINSTANCE inst, bool coverScreen) {
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (!coverScreen && !SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return nullptr;
  RegisterProbeClass(inst);
  HWND hwnd = CreateWindowExW(WS_EX_CAPTIONOKBTN, kClass, L"ShellProbe", WS_POPUP | WS_VISIBLE, area.left,
                              area.top, area.right - area.left, area.bottom - area.top, nullptr, nullptr, inst,
                              nullptr);
  if (!hwnd) return nullptr;
  // Something that takes the focus when tapped.
  CreateWindowW(L"BUTTON", L"Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 100, 100, 20, hwnd, nullptr,
                inst, nullptr);
  SHMENUBARINFO mbi = {};
  mbi.cbSize = sizeof(mbi);
  mbi.hwndParent = hwnd;
  mbi.dwFlags = SHCMBF_EMPTYBAR | SHCMBF_COLORBK | SHCMBF_HIDESIPBUTTON;
  mbi.clrBk = RGB(255, 0, 255);
  return SHCreateMenuBar(&mbi) ? hwnd : nullptr;
}

HWND CreatePanel(HINSTANCE inst) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = inst;
  wc.hbrBackground = CreateSolidBrush(RGB(0, 255, 255));
  wc.lpszClassName = L"TARVO_SHELLPROBE_PANEL";
  if (!RegisterClassW(&wc)) return nullptr;
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"",
                              WS_POPUP, 0, 150, 240, 50, nullptr, nullptr, inst, nullptr);
  if (hwnd) ShowWindow(hwnd, SW_SHOWNA);
  return hwnd;
}

int Loop() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return 0;
}

int Tray(HINSTANCE inst) {
  HWND hwnd = CreateProbeWindow(inst, false);
  if (!hwnd) return 1;
  NOTIFYICONDATAW nid = IconRecord(hwnd);
  nid.hIcon = SolidIcon(RGB(0, 255, 0));
  if (!Shell_NotifyIconW(NIM_ADD, &nid)) return 2;
  return Loop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR cmd, int) {
  if (cmd && wcscmp(cmd, L"tray") == 0) return Tray(inst);
  if (cmd && wcscmp(cmd, L"window") == 0) return CreateProbeWindow(inst, true) ? Loop() : 1;
  if (cmd && wcscmp(cmd, L"panel") == 0) return CreatePanel(inst) ? Loop() : 1;
  if (cmd && (wcscmp(cmd, L"program") == 0 || wcscmp(cmd, L"cover") == 0))
    return CreateProgramWindow(inst, wcscmp(cmd, L"cover") == 0) ? Loop() : 1;
  SetEvent(L"TarvoShellProbeStarted");
  return 0;
}
