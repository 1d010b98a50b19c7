#include "wnd.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "aygshell.h"
#include "device_shell.h"
#include "win_app.h"

namespace {

// The shell's activation record, shared by every window of the process.
SHACTIVATEINFO g_activateInfo = {sizeof(SHACTIVATEINFO)};

// The low 24 bits of a procedure's address (the top 8 are not compared).
DWORD ProcBits(LONG proc) { return static_cast<DWORD>(proc) & 0x00FFFFFF; }

// Longer text is cut to 1023 characters. _vsnwprintf writes no terminator when the text fills its
// limit, so the last element is set by hand; clearing the first keeps the string valid if nothing
// is written.
void FormatDebugText(wchar_t (&text)[kDebugTextChars], LPCWSTR format, va_list args) {
  text[0] = 0;
  _vsnwprintf(text, kDebugTextChars - 1, format, args);
  text[kDebugTextChars - 1] = 0;
}

// Null until CreateEx has stored the pointer, and again after teardown has cleared it.
CWnd* ObjectOf(HWND hwnd) { return reinterpret_cast<CWnd*>(GetWindowLongW(hwnd, GWL_USERDATA)); }

}  // namespace

CWnd::CWnd()
    : m_bHold(0),
      m_hWnd(nullptr),
      m_hCommandBar(nullptr),
      m_pfnPrevWndProc(nullptr),
      m_nDefault(-1),
      m_nDispatchDepth(0),
      m_bDeleteOnUnwind(0) {}

CWnd::CWnd(HWND hwnd) : CWnd() { m_hWnd = hwnd; }

CWnd::~CWnd() {
  // A main window deleted by its program rather than by the teardown: the
  // teardown must not delete it again, and its window still ends the loop.
  CWinApp* app = IceGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    if (m_hWnd) PostQuitMessage(0);
  }
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns. Derived parts are gone by
  // now, so these messages reach CWnd's own handlers, not the overrides. This also destroys a
  // window that was only taken over by Attach or the handle constructor; call Detach first to keep
  // it.
  if (m_hWnd) {
    ::DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, HWND parent, UINT id) {
  // A rect of (10, 20, 110, 70) gives a window 100 wide and 50 high at (10, 20).
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, LPVOID param) {
  CREATESTRUCTW cs = {};
  cs.lpCreateParams = param;
  cs.hInstance = IceGetInstance();
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cy = height;
  cs.cx = width;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // The record is passed by reference and the creation below reads its fields back, so an override
  // can change class, style, position or size here.
  if (!PreCreateWindow(cs)) return 0;
  HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                              cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  if (!hwnd) return 0;
  m_hWnd = hwnd;
  // The pointer is stored before the procedure is replaced, so WndProc finds the object from the
  // first message it gets as the replacement.
  SetWindowLongW(hwnd, GWL_USERDATA, reinterpret_cast<LONG>(this));
  m_pfnPrevWndProc = nullptr;
  const LONG replaced = SetWindowLongW(hwnd, GWL_WNDPROC, GetWndProc());
  // A class registered by PreCreateWindow normally has WndProc already. Recording that as the
  // previous procedure would make DefWindowProcW call WndProc again without end, so only a
  // different procedure is kept.
  if (ProcBits(replaced) != ProcBits(GetWndProc())) m_pfnPrevWndProc = reinterpret_cast<WNDPROC>(replaced);
  OnCreate();
  return 1;
}

void CWnd::OnCreate() { m_nDefault = -1; }

void CWnd::OnDestroy() {
  if (m_hCommandBar) ::DestroyWindow(m_hCommandBar);
  m_nDefault = -1;
}

BOOL CWnd::OnRegisterClass(WNDCLASSW&) { return 1; }

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  if (!cs.lpszClass) return 0;
  WNDCLASSW wc = {};
  // A class that is already registered is used as it stands, so OnRegisterClass is not called for
  // it.
  if (GetClassInfoW(cs.hInstance, cs.lpszClass, &wc)) return 1;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = cs.hInstance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = cs.lpszClass;
  // The result is not looked at; an override takes effect through the fields it changes in wc. If
  // it sets another procedure, CreateEx records that one as the previous procedure.
  OnRegisterClass(wc);
  return LOWORD(RegisterClassW(&wc)) != 0;
}

// Dispatch does not call this overload; an override of OnPaint() supplies the DC. The marker is
// set after OnDraw, so a value stored by OnDraw is lost, and an override that wants to end
// WM_PAINT itself must set the marker after this call.
void CWnd::OnPaint(HDC dc) {
  RECT rc = {};
  GetClientRect(m_hWnd, &rc);
  OnDraw(dc, rc);
  m_nDefault = -1;
}

// Default processing then validates the update region. An override that keeps WM_PAINT from it
// must validate the region itself, for instance with BeginPaint and EndPaint, or the message keeps
// coming.
void CWnd::OnPaint() { m_nDefault = -1; }
void CWnd::OnDraw(HDC, RECT) { m_nDefault = -1; }
void CWnd::OnLButtonDown(CPoint) { m_nDefault = -1; }
void CWnd::OnRButtonDown(CPoint) { m_nDefault = -1; }
void CWnd::OnLButtonUp(CPoint) { m_nDefault = -1; }
void CWnd::OnRButtonUp(CPoint) { m_nDefault = -1; }
void CWnd::OnMouseMove(CPoint) { m_nDefault = -1; }

// Dispatch ignores this result and the one of OnNotify; only the marker counts. A program that
// must return a value to the sender does so from OnMessage.
LRESULT CWnd::OnCommand(UINT, UINT) {
  m_nDefault = -1;
  return -1;
}

LRESULT CWnd::OnNotify(UINT, LPARAM) {
  m_nDefault = -1;
  return -1;
}

// A negative result means unanswered, so a negative answer cannot be given here. Answering
// WM_DESTROY in an override also skips OnDestroy and the main window's teardown in Dispatch.
LRESULT CWnd::OnMessage(UINT, WPARAM, LPARAM) {
  m_nDefault = -1;
  return -1;
}

void CWnd::OnTimer(UINT) { m_nDefault = -1; }

// The 1 is used only if the marker is not -1; here the marker leaves the erasing to default
// processing.
BOOL CWnd::OnEraseBkgnd(HDC) {
  m_nDefault = -1;
  return 1;
}

// Stores the handle only: a window held before is neither destroyed nor released, and the new
// window's messages are not routed to this object.
HWND CWnd::Attach(HWND hwnd) {
  m_hWnd = hwnd;
  return hwnd;
}

// The window's user data is left alone. While the object lives, WndProc sees the null handle and
// gives default answers; before the object is deleted the user data must be cleared, as Dispatch
// does.
HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  return hwnd;
}

HWND CWnd::ReleaseWindow() {
  HWND hwnd = Detach();
  if (!hwnd || ObjectOf(hwnd) != this) return hwnd;
  SetWindowLongW(hwnd, GWL_USERDATA, 0);
  if (m_pfnPrevWndProc) SetWindowLongW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(m_pfnPrevWndProc));
  return hwnd;
}

LONG CWnd::GetWndProc() { return reinterpret_cast<LONG>(&CWnd::WndProc); }

// For the application's main window, Dispatch deletes this object during the call, so a caller
// must not touch the object afterwards.
BOOL CWnd::DestroyWindow() {
  ::DestroyWindow(m_hWnd);
  return 1;
}

LRESULT CWnd::DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnPrevWndProc) return CallWindowProcW(m_pfnPrevWndProc, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::IsTapAndHold(POINT point) {
  if (!m_bHold) return 0;
  SHRGINFO rg = {};
  rg.cbSize = sizeof(rg);
  rg.hwndClient = m_hWnd;
  rg.ptDown = point;
  // Makes the shell return the gesture as the result instead of sending a notification. The call
  // waits until the stylus lifts, moves or has been held long enough.
  rg.dwFlags = SHRG_RETURNCMD;
  return SHRecognizeGesture(&rg) == GN_CONTEXTMENU;
}

HWND CWnd::CreateCommandBar(UINT menuBarId) {
  SHMENUBARINFO mbi = {};
  mbi.cbSize = sizeof(mbi);
  mbi.hwndParent = m_hWnd;
  mbi.dwFlags = 0;
  mbi.nToolBarId = menuBarId;
  mbi.hInstRes = IceGetInstance();
  if (!SHCreateMenuBar(&mbi)) return nullptr;
  // OnDestroy destroys the bar through this handle; a failed creation leaves the earlier value in
  // place.
  m_hCommandBar = mbi.hwndMB;
  return m_hCommandBar;
}

BOOL CWnd::CreateFloatWindow(LPCWSTR className, DWORD style, const RECT& rect) {
  // Goes straight to CreateEx because Create would add WS_CHILD, which needs a parent.
  return CreateEx(kFloatWindowExStyle, className, L"", style | WS_VISIBLE, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr);
}

BOOL CWnd::CreateWorkAreaWindow(LPCWSTR className, LPCWSTR windowName) {
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return CreateEx(WS_EX_CAPTIONOKBTN, className, windowName, WS_POPUP | WS_VISIBLE | WS_BORDER, work.left, work.top,
                  work.right - work.left, work.bottom - work.top, nullptr, nullptr, nullptr);
}

void CWnd::ShowWindow() { ::ShowWindow(m_hWnd, SW_SHOW); }
void CWnd::HideWindow() { ::ShowWindow(m_hWnd, SW_HIDE); }
void CWnd::EnableWindow() { ::EnableWindow(m_hWnd, TRUE); }
void CWnd::DisableWindow() { ::EnableWindow(m_hWnd, FALSE); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
void CWnd::MoveWindow(int x, int y) { ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
}

// A null insert-after handle equals HWND_TOP, so the window is raised unless flags contains
// SWP_NOZORDER.
BOOL CWnd::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, nullptr, x, y, cx, cy, flags);
}

UINT CWnd::SetTimer(UINT id, UINT elapseMs, TIMERPROC proc) {
  return static_cast<UINT>(::SetTimer(m_hWnd, id, elapseMs, proc));
}

BOOL CWnd::KillTimer(UINT id) { return ::KillTimer(m_hWnd, id); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongW(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return WindowModifyStyle(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return WindowModifyStyle(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
  return WindowModifyStyle(hwnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
  return WindowModifyStyle(hwnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::WindowModifyStyle(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  const DWORD old = static_cast<DWORD>(GetWindowLongW(hwnd, index));
  // A bit in both masks ends up set: old 0x16, remove 0x06 and add 0x02 give 0x12.
  const DWORD style = (old & ~remove) | add;
  // An unchanged style also skips SetWindowPos, whatever flags holds.
  if (style == old) return 0;
  SetWindowLongW(hwnd, index, static_cast<LONG>(style));
  if (flags)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

LRESULT CWnd::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SetWindowTextW(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
int CWnd::GetWindowTextW(LPWSTR buffer, int maxChars) const { return ::GetWindowTextW(m_hWnd, buffer, maxChars); }
int CWnd::GetWindowTextLengthW() const { return ::GetWindowTextLengthW(m_hWnd); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
BOOL CWnd::InvalidateRect(const RECT* rect, BOOL erase) { return ::InvalidateRect(m_hWnd, rect, erase); }
BOOL CWnd::ValidateRect(const RECT* rect) { return ::ValidateRect(m_hWnd, rect); }

BOOL CWnd::CenterWindow() {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT rc = {};
  GetWindowRect(m_hWnd, &rc);
  const int x = screenWidth / 2 - (rc.right - rc.left) / 2;
  const int y = (screenHeight - devshell::kTaskBarHeight) / 2 - (rc.bottom - rc.top) / 2;
  return ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::TRACE(LPCWSTR format, ...) {
  wchar_t text[kDebugTextChars];
  va_list args;
  va_start(args, format);
  FormatDebugText(text, format, args);
  va_end(args);
  MessageBoxW(nullptr, text, kTraceTitle, MB_OK);
}

void CWnd::WriteLog(LPCWSTR format, ...) {
  wchar_t text[kDebugTextChars];
  va_list args;
  va_start(args, format);
  FormatDebugText(text, format, args);
  va_end(args);
  HANDLE file = CreateFileW(kWriteLogPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // OPEN_ALWAYS leaves the file pointer at the start, where a new line would overwrite the oldest
  // ones.
  SetFilePointer(file, 0, nullptr, FILE_END);
  // The device's multibyte code page; characters it lacks become its default character.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The measured size includes the terminator: "abc" gives 4 bytes and a buffer of 5. If
  // conversion fails, the single zero makes an empty line.
  std::vector<char> line(bytes > 0 ? static_cast<size_t>(bytes) + 1 : 1, 0);
  if (bytes > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, line.data(), bytes, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(strlen(line.data())), &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK CWnd::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = ObjectOf(hwnd);
  // Without an object (during CreateWindowExW, or after the object let the
  // window go) the desktop's creation and frame messages still need their
  // default answers, or the window would never be made.
  if (!wnd || !wnd->m_hWnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window is gone: the object no longer holds it, so that its
    // destructor does not destroy whatever window reuses the handle.
    SetWindowLongW(hwnd, GWL_USERDATA, 0);
    LRESULT result = wnd->DefWindowProcW(message, wParam, lParam);
    if (wnd->m_hWnd == hwnd) wnd->m_hWnd = nullptr;
    return result;
  }
  // The object stays alive until the outermost dispatch of its window ends,
  // whatever the handlers below do to the window.
  ++wnd->m_nDispatchDepth;
  LRESULT result = wnd->OnMessage(message, wParam, lParam);
  if (result < 0) result = wnd->Dispatch(message, wParam, lParam);
  if (--wnd->m_nDispatchDepth == 0 && wnd->m_bDeleteOnUnwind) delete wnd;
  return result;
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: {
      OnDestroy();
      CWinApp* app = IceGetApp();
      if (app && app->m_pMainWnd == this) {
        PostQuitMessage(0);
        // The window is being destroyed already; the destructor must not ask again.
        ReleaseWindow();
        app->m_pMainWnd = nullptr;
        // Deleted by the window procedure once no dispatch of it is running.
        m_bDeleteOnUnwind = 1;
      }
      return 0;
    }
    case WM_ACTIVATE:
      SHHandleWMActivate(m_hWnd, wParam, lParam, &g_activateInfo, 0);
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_ERASEBKGND: {
      const BOOL erased = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
      if (m_nDefault != -1) return erased;
      break;
    }
    case WM_SETTINGCHANGE:
      SHHandleWMSettingChange(m_hWnd, wParam, lParam, &g_activateInfo);
      break;
    case WM_NOTIFY:
      OnNotify(static_cast<UINT>(wParam), lParam);
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(CPoint(static_cast<DWORD>(lParam)));
      break;
    case WM_LBUTTONDOWN: {
      CPoint point(static_cast<DWORD>(lParam));
      if (IsTapAndHold(point)) {
        m_bHold = 1;
        OnRButtonDown(point);
      } else {
        OnLButtonDown(point);
      }
      break;
    }
    case WM_LBUTTONUP:
      OnLButtonUp(CPoint(static_cast<DWORD>(lParam)));
      break;
    default:
      return DefWindowProcW(message, wParam, lParam);
  }
  // A handler that ended the window leaves nothing for default processing.
  if (!m_hWnd) return 0;
  if (m_nDefault == -1) return DefWindowProcW(message, wParam, lParam);
  return 0;
}
