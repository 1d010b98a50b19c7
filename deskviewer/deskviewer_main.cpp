// Mirrview.exe: the desktop end of the remote display for people.
#include "viewer_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t *, int show) {
  deskviewer::CViewerWindow window;
  if (!window.Create(instance, show)) return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
