// The window base of items of the Today screen.
//
// Classes in this file:
//   CApplet   a child window of the Today screen answering its cache messages
#pragma once
#include <windows.h>

#include "fennic_api.h"
#include "wnd.h"

// The Today screen's record of one item; its fields are the Today screen's.
struct TODAYLISTITEM;

namespace fennic_shell {

// Messages the Today screen sends its items.
constexpr UINT kTodayClearCacheMessage = 0x4F2;         // WM_TODAYCUSTOM_CLEARCACHE
constexpr UINT kTodayQueryRefreshCacheMessage = 0x4F3;  // WM_TODAYCUSTOM_QUERYREFRESHCACHE

}  // namespace fennic_shell

class FENNIC_API CApplet : public CWnd {
 public:
  CApplet() = default;
  // Lets the window go without destroying it: the Today screen owns it, and
  // its later messages no longer reach this object.
  ~CApplet() override;

  // A hidden child window of parent at rect; this object, or null on failure.
  CWnd* Create(LPCWSTR className, const RECT& rect, HWND parent);

  // Slot 17: the Today screen's cache messages; the rest goes to the CWnd base.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Slot 20: the Today screen drops its cached data; 1.
  virtual BOOL OnTodayClearCache();
  // Slot 21: nonzero when the item has to be drawn again; 0 in the base.
  virtual BOOL OnTodayQueryRefreshCache(TODAYLISTITEM* item);
};
