// A program's icon in the notification area, with the record the platform
// takes for it: the handheld's notify-icon record of 152 bytes (up to the
// 64-character tip), the program's window and icon identifier, flags message
// and icon, and the callback message a tap on the icon sends.
//
// Classes in this file:
//   CTrayIcon   one icon: added once, changed, removed (also by the destructor)
// Functions in this file:
//   LoadTrayIcon   a program's icon resource at the tray's 16 x 16 pixels
#pragma once
#include <windows.h>
#include <shellapi.h>

namespace kit {

// The size of the handheld's notify-icon record.
constexpr DWORD kNotifyIconBytes = 152;
// Characters of the record's tip text, the terminator included.
constexpr int kTrayTipChars = 64;
// Flags of the records that add or change the icon: message and icon, never the tip.
constexpr UINT kTrayFlags = NIF_MESSAGE | NIF_ICON;

class CTrayIcon {
 public:
  // The icon id of window, whose taps arrive as callbackMessage with the mouse
  // message in lParam.
  CTrayIcon(UINT id, UINT callbackMessage) : id_(id), callbackMessage_(callbackMessage) {}
  ~CTrayIcon() { Remove(); }
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Adds the icon for window; 1 when the platform took it.
  int Add(HWND window, HICON icon);
  // Shows another icon; tip (null: none) travels in the record's tip field,
  // which the flags do not name. 0 when the icon was not added.
  int Change(HICON icon, const wchar_t* tip = nullptr);
  // Takes the icon out of the notification area; nothing when it is not there.
  void Remove();
  bool IsAdded() const { return added_; }
  // The record as Add gives it to the platform (no icon, no tip).
  NOTIFYICONDATAW Record() const;

 private:
  const UINT id_;
  const UINT callbackMessage_;
  HWND window_ = nullptr;
  bool added_ = false;
};

// The icon resource id of instance at 16 x 16 pixels; null when missing.
HICON LoadTrayIcon(HINSTANCE instance, UINT id);

}  // namespace kit
