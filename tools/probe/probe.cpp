// probe: a small device program that tests start the way the suite starts
// programs, to show what one process of the device sees of another.
//   probe copy FROM TO        copies a device file (shows path resolution)
//   probe whoami FILE         writes its own module path into FILE
//   probe window              shows a red full-screen window of class "TARVO_PROBE"
//                             that answers WM_APP+1 with 2 * wParam + 1; a tap
//                             turns it blue (and red again), a key press green
//   probe regset NAME VALUE   writes HKLM "SOFTWARE\KOVI\Probe" NAME = VALUE
//   probe event NAME          sets the named event NAME
#include <windows.h>

#include <string.h>
#include <wchar.h>

namespace {

const wchar_t kProbeClass[] = L"TARVO_PROBE";
COLORREF g_colour = RGB(255, 0, 0);

void Repaint(HWND hwnd, COLORREF colour) {
  g_colour = colour;
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_APP + 1:
      return static_cast<LRESULT>(2 * wp + 1);
    case WM_LBUTTONDOWN:
      Repaint(hwnd, g_colour == RGB(0, 0, 255) ? RGB(255, 0, 0) : RGB(0, 0, 255));
      return 0;
    case WM_KEYDOWN:
      Repaint(hwnd, RGB(0, 255, 0));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HBRUSH brush = CreateSolidBrush(g_colour);
      FillRect(dc, &ps.rcPaint, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int RunWindow(HINSTANCE inst) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = inst;
  wc.lpszClassName = kProbeClass;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kProbeClass, L"Probe", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                              nullptr, nullptr, inst, nullptr);
  if (!hwnd) return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}

int WriteText(const wchar_t* path, const wchar_t* text) {
  HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD done = 0;
  BOOL ok = WriteFile(f, text, static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)), &done, nullptr);
  CloseHandle(f);
  return ok ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return 2;
  const wchar_t* verb = argv[1];
  if (!wcscmp(verb, L"copy") && argc == 4) return CopyFileW(argv[2], argv[3], FALSE) ? 0 : 1;
  if (!wcscmp(verb, L"whoami") && argc == 3) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return WriteText(argv[2], path);
  }
  if (!wcscmp(verb, L"window")) return RunWindow(inst);
  if (!wcscmp(verb, L"regset") && argc == 4) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\KOVI\\Probe", 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return 1;
    LONG rc = RegSetValueExW(key, argv[2], 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[3]),
                             static_cast<DWORD>((wcslen(argv[3]) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : 1;
  }
  if (!wcscmp(verb, L"event") && argc == 3) {
    HANDLE ev = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (!ev) return 1;
    BOOL ok = SetEvent(ev);
    CloseHandle(ev);
    return ok ? 0 : 1;
  }
  return 2;
}
