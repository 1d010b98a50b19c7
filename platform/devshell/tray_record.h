// The record by which a program's Shell_NotifyIcon call reaches the device's
// tray. The desktop shell library under Wine flattens the notify-icon record
// and the icon's bitmaps into one WM_COPYDATA block sent to the top-level
// window of class "Shell_TrayWnd"; the device shell owns that window, so the
// icons appear on the device. The block comes from any process: it is read
// with bounds and anything malformed is refused.
//
// Names in this file:
//   kTrayWindowClass, kTrayRecordHeaderSize
//   TrayRecord         the fields the device uses
//   ParseTrayRecord    reads one block
#pragma once
#include <cstddef>
#include <cstdint>

namespace devshell {

constexpr wchar_t kTrayWindowClass[] = L"Shell_TrayWnd";

// Fixed part of the block: window, id, flags, callback message, a 128-character
// tip, state and mask, a 256-character balloon text, time-out, a 64-character
// balloon title, balloon flags, a GUID, then the icon's width, height, planes
// and bits per pixel. The mask bits and then the colour bits follow.
constexpr size_t kTrayRecordHeaderSize = 960;

// Notify-icon flags the device honours.
constexpr uint32_t kTrayFlagMessage = 0x1;
constexpr uint32_t kTrayFlagIcon = 0x2;

// Largest icon side accepted, in pixels.
constexpr uint32_t kTrayMaxIconSide = 128;

struct TrayRecord {
  uint32_t window = 0;           // the owner window's handle value
  uint32_t id = 0;
  uint32_t flags = 0;
  uint32_t callbackMessage = 0;
  // Present when flags has kTrayFlagIcon and the bitmaps are complete.
  bool hasIcon = false;
  uint32_t width = 0, height = 0, planes = 0, bitsPerPixel = 0;
  const uint8_t* maskBits = nullptr;    // rows of 1 bit per pixel, 16-bit aligned
  const uint8_t* colourBits = nullptr;  // rows of planes * bitsPerPixel, 16-bit aligned
};

// Bytes of one bitmap of the block: rows of width * bits bits padded to
// 16 bits, times height.
size_t TrayBitmapBytes(uint32_t width, uint32_t height, uint32_t bitsPerPixel);

// Reads one block. False when it is shorter than its fixed part, or when it
// announces an icon whose size or depth is out of range or whose bits are cut
// short. The pointers in out point into data.
bool ParseTrayRecord(const uint8_t* data, size_t size, TrayRecord* out);

}  // namespace devshell
