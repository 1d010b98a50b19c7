// Full screen belongs to its window: the task bar that a window's
// SHFullScreen hid (aygshell's kFullScreenWindowProp on the task bar) stays
// hidden only while that window is in front; it comes back when another
// window comes to the front or the window is destroyed, and goes away again
// when the window returns to the front.
//
// Functions in this file:
//   FollowFullScreenWindow
#pragma once
#include <windows.h>

namespace devshell {

// Shows or hides the task bar for the foreground window front; called every
// shell tick. Forgets a full-screen window that is gone.
void FollowFullScreenWindow(HWND taskBar, HWND front);

}  // namespace devshell
