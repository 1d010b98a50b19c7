// PlxCPL.cpl: the control panel entry of the Today screens options.
#include "panel_applet.h"
#include "resource.h"

namespace launchers {

extern const CAppletEntry kAppletEntry = {
    L"\\Windows\\PlxOption.lnk",
    IDI_PLXCPL,
    L"Plexa",
    L"Settings of the Today screens",
    L"KOVIPlexa",
};

}  // namespace launchers
