#include "full_screen.h"

#include "aygshell.h"
#include "aygshell_private.h"

namespace devshell {

void FollowFullScreenWindow(HWND taskBar, HWND front) {
  HWND owner = static_cast<HWND>(GetPropW(taskBar, aygshell::kFullScreenWindowProp));
  if (!owner) return;
  if (!IsWindow(owner)) {
    RemovePropW(taskBar, aygshell::kFullScreenWindowProp);
    ShowWindow(taskBar, SW_SHOWNA);
    return;
  }
  // A window the full-screen window owns (its menu bar, a dialog) counts as it.
  const bool inFront = front && (GetAncestor(front, GA_ROOT) == owner ||
                                 GetAncestor(front, GA_ROOTOWNER) == owner);
  const bool shown = IsWindowVisible(taskBar) != FALSE;
  if (inFront == shown) ShowWindow(taskBar, inFront ? SW_HIDE : SW_SHOWNA);
}

}  // namespace devshell
