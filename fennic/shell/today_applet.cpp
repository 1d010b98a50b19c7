// CApplet: the Today screen's item windows.
#include "today_applet.h"

using namespace fennic_shell;

// The Today screen keeps the window and may go on sending it messages: they
// must find no object and reach the window's own class procedure.
CApplet::~CApplet() { ReleaseWindow(); }

CWnd* CApplet::Create(LPCWSTR className, const RECT& rect, HWND parent) {
  // CreateEx takes a position and a size, so the edges are converted: {0, 40, 240, 60} becomes 240
  // by 20 at (0, 40).
  if (!CreateEx(0, className, L"", WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, parent, nullptr, nullptr))
    return nullptr;
  return this;
}

LRESULT CApplet::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTodayClearCacheMessage) {
    // The handler's result is dropped and the sender gets 0, whatever an override returns. The
    // refresh query below does pass its handler's result on.
    OnTodayClearCache();
    return 0;
  }
  if (message == kTodayQueryRefreshCacheMessage)
    return OnTodayQueryRefreshCache(reinterpret_cast<TODAYLISTITEM*>(wParam));
  return CWnd::OnMessage(message, wParam, lParam);
}

BOOL CApplet::OnTodayClearCache() { return 1; }

BOOL CApplet::OnTodayQueryRefreshCache(TODAYLISTITEM*) { return 0; }
