// Mirrview.exe: the desktop end of the remote display for people.
//   Mirrview [PORT]   listens on PORT, the remote display's port 987 unless given
#include <cwchar>

#include "remote_wire.h"
#include "viewer_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t *arguments, int show) {
  const long asked = arguments && *arguments ? wcstol(arguments, nullptr, 10) : 0;
  const uint16_t port = asked > 0 && asked < 65536 ? static_cast<uint16_t>(asked) : remote::kRemotePort;
  deskviewer::CViewerWindow window;
  if (!window.Create(instance, show, port)) return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
