// Key events posted to a window, as the handheld's keyboard driver posts them.
#include <windows.h>

#include "coredll.h"

namespace {

// The window a key goes to: the given one, the calling thread's focus (null),
// or the focus of the foreground thread ((HWND)-1).
HWND KeyTarget(HWND hwnd) {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    HWND fore = GetForegroundWindow();
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof(gui);
    if (fore && GetGUIThreadInfo(GetWindowThreadProcessId(fore, nullptr), &gui)) {
      if (gui.hwndFocus) return gui.hwndFocus;
      if (gui.hwndActive) return gui.hwndActive;
    }
    return fore;
  }
  if (!hwnd) {
    HWND focus = GetFocus();
    return focus ? focus : GetActiveWindow();
  }
  return hwnd;
}

}  // namespace

extern "C" BOOL WINAPI PostKeybdMessage(HWND hwnd, UINT vkey, UINT keyState, UINT characters,
                                        UINT* shiftStates, UINT* chars) {
  HWND target = KeyTarget(hwnd);
  if (!target || (characters && (!shiftStates || !chars))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vkey, MAPVK_VK_TO_VSC) & 0xFF) << 16;
  if (!(keyState & KeyStateDownFlag))
    return vkey ? PostMessageW(target, WM_KEYUP, vkey, scan | 0xC0000001) : TRUE;
  const LPARAM repeat = scan | 1 | ((keyState & KeyStatePrevDownFlag) ? 0x40000000 : 0);
  if (vkey && !PostMessageW(target, WM_KEYDOWN, vkey, repeat)) return FALSE;
  for (UINT i = 0; i < characters; ++i)
    if (!(shiftStates[i] & KeyShiftNoCharacterFlag) && chars[i] &&
        !PostMessageW(target, WM_CHAR, chars[i], repeat))
      return FALSE;
  return TRUE;
}

// A key event as the handheld's keyboard driver takes it: KEYEVENTF_SILENT
// only spares the key click, which the emulated device never makes.
extern "C" void WINAPI CoreKeybdEvent(BYTE vkey, BYTE scan, DWORD flags, ULONG_PTR extra) {
  keybd_event(vkey, scan, flags & ~KEYEVENTF_SILENT, extra);
}
