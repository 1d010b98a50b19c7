// Input on the emulated device as a person gives it: stylus taps and holds,
// key presses and typed text, injected so that they reach the window under
// the point and the focus window of whichever process owns them.
//
// Functions in this file:
//   DeviceTap, DeviceHold, DeviceKey, DeviceType, DeviceKeyFromName, DeviceKeyNames
#pragma once
#include <windows.h>

#include <string>

namespace device_input {

// Presses and lifts the stylus at screen point (x, y).
void DeviceTap(int x, int y);
// Presses the stylus at (x, y), keeps it still for holdMs, then lifts it.
void DeviceHold(int x, int y, DWORD holdMs = 1000);
// Presses and releases one virtual key, with a modifier key (VK_CONTROL,
// VK_SHIFT, VK_MENU) held down around it when one is given.
void DeviceKey(BYTE vk, BYTE modifier = 0);
// Types text as Unicode characters into the focus window.
void DeviceType(const wchar_t* text);
// The virtual key for a key name ("off", "enter", "up", "a", "7" ...); 0 when unknown.
BYTE DeviceKeyFromName(const wchar_t* name);
// The modifier a key name begins with ("ctrl+", "shift+", "alt+"), with
// *rest set to the key's own name after it; 0 (and *rest = name) for none.
BYTE DeviceModifierFromName(const wchar_t* name, const wchar_t** rest);
// The names DeviceKeyFromName knows, for people: "off, enter, ..., a to z, 0 to 9"
// and the modifiers that may come before one.
std::wstring DeviceKeyNames();

}  // namespace device_input
