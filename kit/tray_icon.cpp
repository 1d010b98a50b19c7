#include "tray_icon.h"

#include <cstddef>

namespace kit {

static_assert(offsetof(NOTIFYICONDATAW, szTip) + kTrayTipChars * sizeof(wchar_t) == kNotifyIconBytes,
              "the notify-icon record is 152 bytes");

NOTIFYICONDATAW CTrayIcon::Record() const {
  NOTIFYICONDATAW data = {};
  data.cbSize = kNotifyIconBytes;
  data.hWnd = window_;
  data.uID = id_;
  data.uFlags = kTrayFlags;
  data.uCallbackMessage = callbackMessage_;
  return data;
}

int CTrayIcon::Add(HWND window, HICON icon) {
  if (added_) return 1;
  window_ = window;
  NOTIFYICONDATAW data = Record();
  data.hIcon = icon;
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  return added_ ? 1 : 0;
}

int CTrayIcon::Change(HICON icon, const wchar_t* tip) {
  if (!added_) return 0;
  NOTIFYICONDATAW data = Record();
  data.hIcon = icon;
  if (tip) lstrcpynW(data.szTip, tip, kTrayTipChars);
  return Shell_NotifyIconW(NIM_MODIFY, &data) ? 1 : 0;
}

void CTrayIcon::Remove() {
  if (!added_) return;
  // Window and id name the icon; an icon flag without an icon would make the
  // tray refuse the record and keep the icon.
  NOTIFYICONDATAW data = Record();
  data.uFlags = 0;
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

HICON LoadTrayIcon(HINSTANCE instance, UINT id) {
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
}

}  // namespace kit
