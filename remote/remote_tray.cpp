/*
 * Keeps one icon in the notification area in step with the connection and builds the popup menu.
 * Add must succeed before Show and Remove have any effect. Each call to the shell gets a fresh
 * record that names the icon by its window and kTrayIconId.
 */
#include "remote_tray.h"

#include <shellapi.h>

#include <cstddef>

#include "remote.h"
#include "resource.h"

namespace remote {
namespace {

// The notify-icon record of the handheld: up to the 64-character tip.
constexpr DWORD kNotifyIconSize = offsetof(NOTIFYICONDATAW, szTip) + 64 * sizeof(wchar_t);
// With 4-byte handles the fields before szTip take 24 bytes, and the tip adds 64 * 2 = 128.
static_assert(kNotifyIconSize == 152, "the notify-icon record is 152 bytes");

NOTIFYICONDATAW Record(HWND window) {
  NOTIFYICONDATAW data = {};
  data.cbSize = kNotifyIconSize;
  data.hWnd = window;
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON;
  data.uCallbackMessage = kTrayCallbackMessage;
  return data;
}

}  // namespace

CTrayIcon::~CTrayIcon() {
  Remove();
  // LoadImageW without LR_SHARED leaves the icons to their loader to destroy.
  if (connectedIcon_) DestroyIcon(connectedIcon_);
  if (disconnectedIcon_) DestroyIcon(disconnectedIcon_);
}

int CTrayIcon::Add(HINSTANCE instance, HWND window) {
  window_ = window;
  connectedIcon_ = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_CONNECTED), IMAGE_ICON, 16, 16, 0));
  disconnectedIcon_ = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDI_DISCONNECTED), IMAGE_ICON, 16, 16, 0));
  NOTIFYICONDATAW data = Record(window);
  data.hIcon = disconnectedIcon_;
  added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  // Matches the icon just added, so a first Show(false) does nothing.
  connected_ = false;
  return added_ ? 1 : 0;
}

void CTrayIcon::Show(bool connected) {
  if (!added_ || connected == connected_) return;
  NOTIFYICONDATAW data = Record(window_);
  data.hIcon = connected ? connectedIcon_ : disconnectedIcon_;
  lstrcpynW(data.szTip, connected ? kTipConnected : kTipDisconnected, 64);
  Shell_NotifyIconW(NIM_MODIFY, &data);
  connected_ = connected;
}

void CTrayIcon::Remove() {
  if (!added_) return;
  NOTIFYICONDATAW data = Record(window_);
  Shell_NotifyIconW(NIM_DELETE, &data);
  added_ = false;
}

HMENU CreateTrayMenu(bool connected) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  // Both texts carry the same command, so its handler must know the state to tell which was meant.
  AppendMenuW(menu, MF_STRING, kConnectCommand, connected ? kDisconnectText : kConnectText);
  AppendMenuW(menu, MF_STRING, kSettingsCommand, kSettingsText);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kExitCommand, kExitText);
  return menu;
}

}  // namespace remote
