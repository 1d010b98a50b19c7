// deskdrive.exe: drives the desktop's windows as a person does, for the
// end-to-end script. It finds a top-level window by its title (the start of
// it) and clicks a control of it, or its client area at a point, with real
// pointer input; or prints where its client area lies on the screen.
//   deskdrive click TITLE CONTROL     the centre of a control: its ID, or its text
//   deskdrive clickat TITLE X Y       client point X, Y
//   deskdrive where TITLE             "X Y WIDTH HEIGHT" of the client area
//   deskdrive wait TITLE SECONDS      until such a window shows
//   deskdrive checked TITLE CONTROL   1 or 0: the check box's state
//   deskdrive shown CLASS SECONDS     until a window of the class shows
//   deskdrive front CLASS SECONDS     until a window of the class (or one it owns) is in front
//   deskdrive command TITLE ID        the menu command ID, as a click on its item gives it
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "device_input.h"

namespace {

// A window whose text begins with text (a visible top-level window) or is
// text (a button among a page's controls).
struct Search {
  const wchar_t *text;
  bool button;
  HWND found;
};

BOOL CALLBACK Look(HWND w, LPARAM lp) {
  auto *s = reinterpret_cast<Search *>(lp);
  wchar_t text[256] = {}, cls[64] = {};
  GetWindowTextW(w, text, 256);
  GetClassNameW(w, cls, 64);
  const bool match = s->button ? wcscmp(text, s->text) == 0 && lstrcmpiW(cls, L"Button") == 0
                               : IsWindowVisible(w) && wcsncmp(text, s->text, wcslen(s->text)) == 0;
  if (!match) return TRUE;
  s->found = w;
  return FALSE;
}

// A control by its ID (digits) or by the text of its button (anything else,
// since a page may give two controls one ID).
HWND Control(HWND page, const wchar_t *which) {
  if (*which && wcsspn(which, L"0123456789") == wcslen(which)) return GetDlgItem(page, _wtoi(which));
  Search s = {which, true, nullptr};
  EnumChildWindows(page, Look, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND Find(const wchar_t *title, DWORD waitMs) {
  const DWORD until = GetTickCount() + waitMs;
  for (;;) {
    Search s = {title, false, nullptr};
    EnumWindows(Look, reinterpret_cast<LPARAM>(&s));
    if (s.found || GetTickCount() > until) return s.found;
    Sleep(50);
  }
}

// Clicks a screen point once the window really owns it.
int ClickScreen(HWND owner, POINT p) {
  const DWORD until = GetTickCount() + 10000;
  while (GetAncestor(WindowFromPoint(p), GA_ROOT) != owner) {
    if (GetTickCount() > until) {
      fprintf(stderr, "deskdrive: the window does not own (%ld, %ld)\n", p.x, p.y);
      return 1;
    }
    SetForegroundWindow(owner);
    Sleep(50);
  }
  device_input::DeviceTap(p.x, p.y);
  return 0;
}

// 0 once ready() holds, within the seconds given; 1, saying that no window of
// the class does what, when it never does.
template <typename Ready>
int Within(const wchar_t *seconds, const wchar_t *what, const wchar_t *cls, Ready ready) {
  const DWORD until = GetTickCount() + _wtoi(seconds) * 1000;
  while (!ready()) {
    if (GetTickCount() > until) {
      fprintf(stderr, "deskdrive: no window of class %ls %ls\n", cls, what);
      return 1;
    }
    Sleep(50);
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc < 3) return 2;
  const std::wstring verb = argv[1];
  if (verb == L"shown" && argc == 4) {
    return Within(argv[3], L"shows", argv[2], [&] {
      HWND w = FindWindowW(argv[2], nullptr);
      return w && IsWindowVisible(w);
    });
  }
  if (verb == L"front" && argc == 4) {
    // A program still coming up takes the front when it is ready, and that
    // closes a menu opened meanwhile: the next tap waits for it.
    return Within(argv[3], L"is in front", argv[2], [&] {
      wchar_t cls[64] = {};
      GetClassNameW(GetAncestor(GetForegroundWindow(), GA_ROOTOWNER), cls, 64);
      return lstrcmpiW(cls, argv[2]) == 0;
    });
  }
  HWND w = Find(argv[2], verb == L"wait" && argc > 3 ? _wtoi(argv[3]) * 1000 : 10000);
  if (!w) {
    fprintf(stderr, "deskdrive: no window titled %ls\n", argv[2]);
    return 1;
  }
  if (verb == L"wait") return 0;
  if (verb == L"where") {
    RECT r;
    GetClientRect(w, &r);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right, r.bottom);
    return 0;
  }
  if (verb == L"click" && argc == 4) {
    HWND control = Control(w, argv[3]);
    if (!control) {
      fprintf(stderr, "deskdrive: no control %ls\n", argv[3]);
      return 1;
    }
    RECT r;
    GetWindowRect(control, &r);
    return ClickScreen(w, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  if (verb == L"checked" && argc == 4) {
    printf("%d\n", SendMessageW(Control(w, argv[3]), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    return 0;
  }
  if (verb == L"command" && argc == 4) return PostMessageW(w, WM_COMMAND, _wtoi(argv[3]), 0) ? 0 : 1;
  if (verb == L"clickat" && argc == 5) {
    POINT p = {_wtoi(argv[3]), _wtoi(argv[4])};
    ClientToScreen(w, &p);
    return ClickScreen(w, p);
  }
  return 2;
}
