// The CClientDC constructor that takes a library window; it lives apart from
// dc.cpp so that the image unit, which has no windows of the library, does not need it.
#include "dc.h"
#include "wnd.h"

CClientDC::CClientDC(CWnd* window) : CClientDC(window->GetSafeHwnd()) {}
