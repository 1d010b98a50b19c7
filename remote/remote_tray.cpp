#include "remote_tray.h"

#include "remote.h"
#include "resource.h"

namespace remote {

CConnectionIcon::CConnectionIcon() : icon_(kTrayIconId, kTrayCallbackMessage) {}

CConnectionIcon::~CConnectionIcon() {
  icon_.Remove();
  if (connectedIcon_) DestroyIcon(connectedIcon_);
  if (disconnectedIcon_) DestroyIcon(disconnectedIcon_);
}

int CConnectionIcon::Add(HINSTANCE instance, HWND window) {
  if (!connectedIcon_) connectedIcon_ = kit::LoadTrayIcon(instance, IDI_CONNECTED);
  if (!disconnectedIcon_) disconnectedIcon_ = kit::LoadTrayIcon(instance, IDI_DISCONNECTED);
  connected_ = false;
  return icon_.Add(window, disconnectedIcon_);
}

void CConnectionIcon::Show(bool connected) {
  if (!icon_.IsAdded() || connected == connected_) return;
  icon_.Change(connected ? connectedIcon_ : disconnectedIcon_, connected ? kTipConnected : kTipDisconnected);
  connected_ = connected;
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
