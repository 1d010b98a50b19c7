// What only the emulated device's shell library has: the window classes of
// the windows it makes and the properties it leaves on the task bar for the
// device shell. The platform, the tools and the tests include this; programs
// of the suite see only aygshell.h.
#pragma once
#include <windows.h>

namespace aygshell {

// Window class of the OK button. The menu bar has the class of the shell's own
// Today menu bar (devshell::kMenuWorkerClass); its first child is the toolbar.
constexpr wchar_t kDoneButtonClass[] = L"TarvoDoneButton";
// Window class of the tip a menu bar shows above a program's button while the
// stylus holds it; its window text is the tip.
constexpr wchar_t kBarTipClass[] = L"TarvoBarTip";

// Properties that SHFullScreen leaves on the task bar window (nonzero: hidden),
// so that the shell draws its Start icon and input-panel button accordingly.
constexpr wchar_t kStartIconHiddenProp[] = L"TarvoStartIconHidden";
constexpr wchar_t kSipButtonHiddenProp[] = L"TarvoSipButtonHidden";
// The window whose SHFullScreen hid the task bar: the shell hides the bar only
// while that window is in front and shows it again when it is not or is gone.
constexpr wchar_t kFullScreenWindowProp[] = L"TarvoFullScreenWindow";

}  // namespace aygshell
