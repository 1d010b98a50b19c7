// GOption.cpl: the control panel entry of the password settings program.
#include "panel_applet.h"
#include "resource.h"

namespace launchers {

extern const CAppletEntry kAppletEntry = {
    L"\\Windows\\GOption.lnk",
    IDI_GOPTION,
    L"KOVI Password",
    L"Password Program",
    L"KOVI Password",
};

}  // namespace launchers
