/*
 * Turns pen taps into a password entry and asks the prompt window to check it. Pen messages enter
 * through OnMessage; OnLButtonDown marks the key hit in the current mode's key set, and
 * OnLButtonUp passes a completed tap to OnPinKey or OnTextButton. AskCheck returns only after the
 * prompt has handled the request, so GetPassword can still read the entry during it. HidePanel
 * wipes the entry and therefore has to come after AskCheck. Hiding shrinks the window to nothing
 * instead of destroying it, and m_bVisible tells the input handlers which state holds.
 */
#include "keypad_panel.h"

#include "aygshell.h"
#include "gardo.h"
#include "gdi.h"

namespace gardo {

namespace {

constexpr COLORREF kKeyColour = RGB(128, 160, 192);
constexpr COLORREF kPressedColour = RGB(0, 0, 0);
constexpr int kKeyFontHeight = 13;
constexpr int kBold = 700;
constexpr int kCorner = 5;
// The password field: where it sits and how much it takes.
constexpr RECT kFieldRect = {50, 74, 200, 94};
// One less than kPasswordBufferChars, which leaves room for the terminator in GetPassword and
// ClearField.
constexpr int kFieldChars = 31;
constexpr int kPasswordBufferChars = 32;

// Another thread or process asking the password field for its text gets
// nothing: the text is the panel's own to read.
LRESULT CALLBACK PasswordFieldProc(HWND field, UINT message, WPARAM wp, LPARAM lp) {
  // Read before the switch because WM_NCDESTROY removes the property, yet that message must still
  // reach the old procedure below.
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(field, L"GardoFieldProc"));
  switch (message) {
    case WM_GETTEXT:
    case EM_GETLINE:
      // InSendMessage is true while this thread handles a message sent by another thread; a read
      // on the field's own thread goes on to the edit control. GetPassword and ClearField
      // therefore have to run on that thread, or they would find the field empty.
      if (InSendMessage()) {
        // For WM_GETTEXT wp is the buffer size in characters, so the terminator is written only
        // when there is room for it. For EM_GETLINE wp is a line number, so nothing is written.
        if (wp > 0 && lp && message == WM_GETTEXT) *reinterpret_cast<wchar_t*>(lp) = L'\0';
        return 0;
      }
      break;
    case WM_GETTEXTLENGTH:
      if (InSendMessage()) return 0;
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropW(field, L"GardoFieldProc");
      break;
  }
  return CallWindowProcW(previous, field, message, wp, lp);
}

}  // namespace

int CPinBoxes::Add(int digit) {
  // Once all slots are full a further digit is dropped and the count stays at 4, so the array
  // cannot be overrun.
  if (m_nCount < kDigits) m_nSlots[m_nCount++] = digit;
  return m_nCount;
}

void CPinBoxes::Clear() {
  // SecureZeroMemory is not optimised away, as a plain overwrite just before destruction could be.
  // The slots then become -1 because 0 is a valid digit.
  SecureZeroMemory(m_nSlots, sizeof(m_nSlots));
  for (int& slot : m_nSlots) slot = -1;
  m_nCount = 0;
}

void CPinBoxes::GetText(wchar_t* buffer) const {
  for (int i = 0; i < m_nCount; ++i) buffer[i] = static_cast<wchar_t>(L'0' + m_nSlots[i]);
  buffer[m_nCount] = L'\0';
}

void CPinBoxes::Draw(CDC* dc) const {
  CBrush white(RGB(255, 255, 255)), black(RGB(0, 0, 0));
  for (int i = 0; i < kDigits; ++i) {
    // Boxes are 34 pixels wide and start 36 apart: box 0 spans x 50 to 84, box 3 spans 158 to 192.
    const CRect box(m_ptOrigin.x + 36 * i, m_ptOrigin.y, m_ptOrigin.x + 36 * i + 34, m_ptOrigin.y + 24);
    dc->SelectObject(&white);
    dc->RoundRect(box.left, box.top, box.right, box.bottom, kCorner, kCorner);
    dc->ReleaseObject(&white);
    // The dot: the box shrunk by 13 pixels left and right, 8 top and bottom.
    CBrush& fill = m_nSlots[i] >= 0 && i < m_nCount ? black : white;
    dc->SelectObject(&fill);
    dc->Ellipse(box.left + 13, box.top + 8, box.right - 13, box.bottom - 8);
    dc->ReleaseObject(&fill);
  }
}

void CKeySet::DrawKey(CDC* dc, int index, bool pressed) const {
  // Keeps -1, the hit test's answer for no key, from reaching the rectangle list.
  if (index < 0 || index >= m_nCount) return;
  const CRect key = Key(index);
  CFont font;
  font.CreateFont(kKeyFontHeight, kFontFace, kBold);
  CBrush face(pressed ? kPressedColour : kKeyColour);
  dc->SelectObject(&font);
  dc->SelectObject(&face);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->RoundRect(key.left, key.top, key.right, key.bottom, kCorner, kCorner);
  dc->SetTextColor(RGB(255, 255, 255));
  DrawLabel(dc, index, key);
  dc->SetBkMode(oldMode);
  dc->ReleaseObject(&face);
  dc->ReleaseObject(&font);
}

void CKeySet::DrawAll(CDC* dc) const {
  for (int i = 0; i < m_nCount; ++i) DrawKey(dc, i, false);
}

CDigitPad::CDigitPad() : CKeySet(12) {
  // A key's index is the digit it enters, so OnPinKey can add a hit-test result unchanged. Keys
  // are 42 by 34 pixels with gaps of 6: key 5 has row 1 and column 1, which gives (100, 150) to
  // (142, 184).
  for (int k = 1; k <= 9; ++k) {
    const int row = (k - 1) / 3, column = (k - 1) % 3;
    m_rects.SetItem(k, CRect(52 + 48 * column, 110 + 40 * row, 94 + 48 * column, 144 + 40 * row));
  }
  m_rects.SetItem(kClearKey, CRect(52, 230, 94, 264));
  m_rects.SetItem(0, CRect(100, 230, 142, 264));
  m_rects.SetItem(kModeKey, CRect(148, 230, 190, 264));
}

CDigitPad::~CDigitPad() {
  if (m_hModeIcon) DestroyIcon(m_hModeIcon);
}

void CDigitPad::SetIconModule(HINSTANCE module) {
  if (!m_hModeIcon) {
    // Loaded without LR_SHARED, so the pad owns the icon and its destructor destroys it. A failed
    // load leaves null: the mode key is then drawn without an icon, and the next call tries again.
    m_hModeIcon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(IDI_KEYBOARD), IMAGE_ICON, 0, 0, 0));
  }
}

void CDigitPad::DrawLabel(CDC* dc, int index, const CRect& key) const {
  if (index == kModeKey) {
    if (m_hModeIcon) DrawIconEx(dc->GetSafeHdc(), key.left + 11, key.top + 6, m_hModeIcon, 0, 0, 0, nullptr,
                                DI_NORMAL);
    return;
  }
  if (index == kClearKey) {
    dc->TextOut(key.left + 8, key.top + 11, kClearText);
    return;
  }
  const wchar_t digit[2] = {static_cast<wchar_t>(L'0' + index), L'\0'};
  dc->TextOut(key.left + 17, key.top + 11, digit);
}

CTextButtons::CTextButtons() : CKeySet(2) {
  m_rects.SetItem(kEnterButton, CRect(52, 110, 97, 140));
  m_rects.SetItem(kClearButton, CRect(107, 110, 152, 140));
}

void CTextButtons::DrawLabel(CDC* dc, int index, const CRect& key) const {
  dc->TextOut(key.left + 8, key.top + 8, index == kEnterButton ? kEnterText : kClearText);
}

CKeypadPanel::~CKeypadPanel() { m_pin.Clear(); }

BOOL CKeypadPanel::CreatePanel(HWND prompt, int mode, HINSTANCE module) {
  m_hPrompt = prompt;
  // Forgetting the old handle makes SetMode create a new field inside the new window.
  m_hEdit = nullptr;
  m_bVisible = FALSE;
  // Set before CreateEx because OnCreate chooses the key set by it. A value other than kTextMode
  // falls back to PIN mode.
  m_nMode = mode == kTextMode ? kTextMode : kPinMode;
  m_pad.SetIconModule(module);
  m_pad.SetPressed(-1);
  m_buttons.SetPressed(-1);
  m_pin.Clear();
  if (!CreateEx(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, prompt,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPanelId)), nullptr)) {
    return 0;
  }
  // Has to follow CreateEx, since the password field needs m_hWnd as its parent.
  SetMode(m_nMode);
  return 1;
}

BOOL CKeypadPanel::OnRegisterClass(WNDCLASSW& wc) {
  // No background: the lock screen shows around and between the keys.
  wc.hbrBackground = nullptr;
  return 1;
}

void CKeypadPanel::SetMode(int mode) {
  m_nMode = mode;
  if (mode == kTextMode) {
    // The field is created at the first switch to text mode and afterwards only shown or hidden.
    if (!m_hEdit) {
      m_hEdit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL,
                                kFieldRect.left, kFieldRect.top, kFieldRect.right - kFieldRect.left,
                                kFieldRect.bottom - kFieldRect.top, m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPasswordFieldId)),
                                GetModuleHandleW(nullptr), nullptr);
      if (m_hEdit) {
        ::SendMessageW(m_hEdit, EM_LIMITTEXT, kFieldChars, 0);
        // SetWindowLongPtrW installs PasswordFieldProc and returns the procedure it replaces; the
        // property keeps that one for PasswordFieldProc to call.
        SetPropW(m_hEdit, L"GardoFieldProc",
                 reinterpret_cast<HANDLE>(
                     SetWindowLongPtrW(m_hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PasswordFieldProc))));
      }
    } else {
      ::ShowWindow(m_hEdit, SW_SHOW);
    }
  } else if (m_hEdit) {
    ::ShowWindow(m_hEdit, SW_HIDE);
  }
}

void CKeypadPanel::OnCreate() {
  // The key sets lay themselves out; only the pressed key is forgotten.
  Keys().SetPressed(-1);
  m_nDefault = -1;
}

CKeySet& CKeypadPanel::Keys() {
  if (m_nMode == kTextMode) return m_buttons;
  return m_pad;
}

void CKeypadPanel::ShowPanel() {
  ::SetWindowPos(m_hWnd, HWND_TOP, m_rcPanel.left, m_rcPanel.top, m_rcPanel.Width(), m_rcPanel.Height(), 0);
  // Started at each opening and not restarted by key taps, so the time limit covers the whole
  // entry.
  SetTimer(kPanelTimer, kPanelTimeoutMs, nullptr);
  m_bVisible = TRUE;
  if (m_nMode == kPinMode) {
    m_pin.Clear();
  } else if (m_hEdit) {
    ::SetFocus(m_hEdit);
    ClearField();
    SHSipPreference(m_hWnd, SIP_UP);
  }
}

void CKeypadPanel::HidePanel() {
  // The mode decides which entry is wiped, so a mode switch has to hide the panel before it
  // changes m_nMode.
  if (m_nMode == kPinMode) {
    m_pin.Clear();
  } else if (m_hEdit) {
    ClearField();
    SHSipPreference(m_hWnd, SIP_DOWN);
  }
  m_bVisible = FALSE;
  KillTimer(kPanelTimer);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER);
}

void CKeypadPanel::GetPassword(wchar_t* buffer) {
  if (m_nMode == kPinMode) {
    m_pin.GetText(buffer);
  } else if (m_hEdit) {
    ::GetWindowTextW(m_hEdit, buffer, kPasswordBufferChars);
  } else {
    buffer[0] = L'\0';
  }
}

void CKeypadPanel::ClearField() {
  // The field's own copy of the text is overwritten before it is emptied.
  const int length = ::GetWindowTextLengthW(m_hEdit);
  if (length > 0) {
    wchar_t blanks[kPasswordBufferChars];
    // Capped so that the blanks and their terminator fit the array: 6 characters are replaced by 6
    // spaces, and 31 is the most that is written.
    const int count = length < kFieldChars ? length : kFieldChars;
    for (int i = 0; i < count; ++i) blanks[i] = L' ';
    blanks[count] = L'\0';
    ::SetWindowTextW(m_hEdit, blanks);
  }
  ::SetWindowTextW(m_hEdit, L"");
}

LRESULT CKeypadPanel::AskCheck() { return ::SendMessageW(m_hPrompt, kCheckRequest, 0, 0); }

void CKeypadPanel::OnPaint() {
  CPaintDC dc(m_hWnd);
  if (m_nMode == kPinMode) {
    m_pin.Draw(&dc);
    m_pad.DrawAll(&dc);
  } else {
    CFont font;
    font.CreateFont(kKeyFontHeight, kFontFace, kBold);
    dc.SelectObject(&font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.TextOut(50, 54, kEnterPasswordLabel);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(49, 53, kEnterPasswordLabel);
    dc.SetBkMode(oldMode);
    dc.ReleaseObject(&font);
    m_buttons.DrawAll(&dc);
  }
}

void CKeypadPanel::RepaintBoxes() {
  // Draws at once instead of waiting for WM_PAINT, so the fourth dot is on the screen before
  // AskCheck starts.
  CClientDC dc(m_hWnd);
  m_pin.Draw(&dc);
}

void CKeypadPanel::OnLButtonDown(CPoint point) {
  if (!m_bVisible) return;
  CKeySet& keys = Keys();
  keys.SetPressed(keys.HitTest(point));
  if (keys.Pressed() >= 0) {
    CClientDC dc(m_hWnd);
    keys.DrawKey(&dc, keys.Pressed(), true);
  }
}

void CKeypadPanel::OnLButtonUp(CPoint point) {
  if (!m_bVisible) return;
  CKeySet& keys = Keys();
  // Taken before the reset below, since both the redraw and the comparison need the key the pen
  // went down on.
  const int pressed = keys.Pressed();
  keys.SetPressed(-1);
  if (pressed >= 0) {
    CClientDC dc(m_hWnd);
    keys.DrawKey(&dc, pressed, false);
  }
  // A key acts only when the pen is lifted over the key it went down on.
  const int key = pressed >= 0 && keys.HitTest(point) == pressed ? pressed : -1;
  if (m_nMode == kPinMode) {
    // The pen went down beside the keys, which closes the panel in PIN mode. Going down on 5 and
    // lifting over 6 gives pressed 5 and key -1, so nothing is entered and the panel stays open.
    if (pressed < 0) {
      HidePanel();
    } else if (key >= 0) {
      OnPinKey(key);
    }
  } else if (key >= 0) {
    OnTextButton(key);
  }
}

void CKeypadPanel::OnPinKey(int key) {
  if (key <= 9) {
    if (m_pin.Add(key) == CPinBoxes::kDigits) {
      RepaintBoxes();
      AskCheck();
      HidePanel();
    } else {
      RepaintBoxes();
    }
  } else if (key == CDigitPad::kClearKey) {
    // With digits entered the key empties the boxes; with none it closes the panel.
    if (m_pin.Count()) {
      m_pin.Clear();
      RepaintBoxes();
    } else {
      HidePanel();
    }
  } else if (key == CDigitPad::kModeKey) {
    // Order matters: HidePanel wipes the digits while the mode is still PIN, SetMode makes the
    // field, OnCreate resets the pressed key of the text buttons, and ShowPanel needs the field to
    // give it the focus.
    HidePanel();
    ::InvalidateRect(m_hPrompt, nullptr, FALSE);
    SetMode(kTextMode);
    OnCreate();
    ShowPanel();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
}

void CKeypadPanel::OnTextButton(int button) {
  if (button == CTextButtons::kEnterButton) {
    if (AskCheck() == 0) ClearField();
    HidePanel();
  } else {
    ClearField();
  }
}

void CKeypadPanel::OnMouseMove(CPoint) { m_nDefault = 0; }

LRESULT CKeypadPanel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      // Nonzero tells Windows that the background is dealt with, so what lies between the keys
      // stays.
      return 1;
    case WM_TIMER:
      // KillTimer does not remove a WM_TIMER already in the queue, so one may still arrive after
      // the panel was hidden.
      if (m_bVisible) {
        HidePanel();
        KillTimer(kPanelTimer);
      }
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(CPoint(static_cast<DWORD>(lParam)));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(CPoint(static_cast<DWORD>(lParam)));
      return 0;
  }
  return CWnd::OnMessage(message, wParam, lParam);
}

}  // namespace gardo
