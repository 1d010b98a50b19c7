// KoviRing.cpl: the control panel entry of the ring tone settings.
#include "panel_applet.h"
#include "resource.h"

namespace launchers {

extern const CAppletEntry kAppletEntry = {
    L"\\Windows\\ToneDesk.lnk",
    IDI_KOVIRING,
    L"Callora",
    L"KOVI Ring Tone Settings",
    L"KOVIRingTone",
};

}  // namespace launchers
