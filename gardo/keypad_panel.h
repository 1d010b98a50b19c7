// The keypad panel over the lock screen's picture, through which the owner
// enters the password: in PIN mode four boxes and a digit pad, checked as
// soon as four digits are in; in text mode a masked password field with
// "Enter" and "Clear". When the entry is complete the panel sends the prompt
// window the check request and closes.
//
// Classes in this file:
//   CPinBoxes     the four digit slots of a PIN and their boxes
//   CKeySet       rectangles of keys, the key under the pen, a key's look
//   CDigitPad     the twelve keys of PIN mode
//   CTextButtons  "Enter" and "Clear" of text mode
//   CKeypadPanel  the panel window ("PASSWND")
#pragma once
#include <windows.h>

#include "dc.h"
#include "geometry.h"
#include "wnd.h"

namespace gardo {

class CPinBoxes {
 public:
  static constexpr int kDigits = 4;
  CPinBoxes() { Clear(); }
  ~CPinBoxes() { Clear(); }
  CPinBoxes(const CPinBoxes&) = delete;
  CPinBoxes& operator=(const CPinBoxes&) = delete;

  // Adds a digit while fewer than four are in; the number now entered.
  int Add(int digit);
  int Count() const { return m_nCount; }
  // Forgets the digits, overwriting them.
  void Clear();
  // The digits as the characters 0 to 9 and a terminator; buffer holds at least kDigits + 1.
  void GetText(wchar_t* buffer) const;
  void Draw(CDC* dc) const;

 private:
  int m_nSlots[kDigits];  // -1 for an empty slot
  int m_nCount;
  CPoint m_ptOrigin{50, 70};
};

class CKeySet {
 public:
  explicit CKeySet(int count) : m_rects(count), m_nCount(count) {}
  virtual ~CKeySet() = default;
  CKeySet(const CKeySet&) = delete;
  CKeySet& operator=(const CKeySet&) = delete;

  int Count() const { return m_nCount; }
  CRect Key(int index) const { return m_rects.GetItem(index); }
  // The first key containing point, or -1.
  int HitTest(CPoint point) const { return m_rects.PtInRectList(point); }
  int Pressed() const { return m_nPressed; }
  void SetPressed(int index) { m_nPressed = index; }
  // One key in its normal or pressed look.
  void DrawKey(CDC* dc, int index, bool pressed) const;
  void DrawAll(CDC* dc) const;

 protected:
  // Draws the key's label, white on the key's face.
  virtual void DrawLabel(CDC* dc, int index, const CRect& key) const = 0;

  CRectList m_rects;
  int m_nCount;
  int m_nPressed = -1;
};

class CDigitPad : public CKeySet {
 public:
  static constexpr int kClearKey = 10;
  static constexpr int kModeKey = 11;
  CDigitPad();
  ~CDigitPad() override;
  // The module whose icon the mode key shows.
  void SetIconModule(HINSTANCE module);

 protected:
  void DrawLabel(CDC* dc, int index, const CRect& key) const override;

 private:
  HICON m_hModeIcon = nullptr;
};

class CTextButtons : public CKeySet {
 public:
  static constexpr int kEnterButton = 0;
  static constexpr int kClearButton = 1;
  CTextButtons();

 protected:
  void DrawLabel(CDC* dc, int index, const CRect& key) const override;
};

class CKeypadPanel : public CWnd {
 public:
  CKeypadPanel() = default;
  ~CKeypadPanel() override;

  // Makes the panel window, hidden, as a child of the prompt, in a mode.
  BOOL CreatePanel(HWND prompt, int mode, HINSTANCE module);
  BOOL IsPanelVisible() const { return m_bVisible; }
  int GetMode() const { return m_nMode; }
  // Covers the lock screen with the panel; closes by itself after 15 seconds.
  void ShowPanel();
  // Empties the entry and uncovers the lock screen.
  void HidePanel();
  // The entered text (at most 31 characters and a terminator; buffer holds 32).
  void GetPassword(wchar_t* buffer);
  // The "Enter" button's action, for the Enter key of a keyboard in text mode.
  void EnterText() { OnTextButton(CTextButtons::kEnterButton); }
  // The password field of text mode; null in PIN mode before a switch.
  HWND GetPasswordField() const { return m_hEdit; }

  void OnCreate() override;
  void OnPaint() override;
  void OnLButtonDown(CPoint point) override;
  void OnLButtonUp(CPoint point) override;
  void OnMouseMove(CPoint point) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnRegisterClass(WNDCLASSW& wc) override;

 private:
  void SetMode(int mode);
  CKeySet& Keys();
  // Sends the check request; nonzero when the password was right.
  LRESULT AskCheck();
  void ClearField();
  void RepaintBoxes();
  void OnPinKey(int key);
  void OnTextButton(int button);

  int m_nMode = 1;
  HWND m_hPrompt = nullptr;
  HWND m_hEdit = nullptr;
  BOOL m_bVisible = FALSE;
  CRect m_rcPanel{0, 0, 240, 294};
  CPinBoxes m_pin;
  CDigitPad m_pad;
  CTextButtons m_buttons;
};

}  // namespace gardo
