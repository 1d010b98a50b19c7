// The shell state that this library keeps for the device: whether the input
// panel is up and whether its button is hidden.
//
// Functions in this file:
//   InputPanelUp, SipButtonHidden
#pragma once

namespace aygshell {

// Whether the input panel is up (SHSipPreference).
bool InputPanelUp();
// Whether SHFullScreen hid the input-panel button.
bool SipButtonHidden();

}  // namespace aygshell
