// The lock screen the prompt window shows: the picture of the slide show,
// the bottom bar with "Turn Off", the battery and four small buttons, the
// clock, date line and calendar overlays, and the keypad panel that opens on
// a tap. Its timers move the clock, refresh the battery and change pictures.
//
// Classes in this file:
//   CPictureList  the slide show's picture paths and its cursor
//   CLockScreen   the lock screen of the prompt window (one per module)
#pragma once
#include <windows.h>

#include "collections.h"
#include "dc.h"
#include "geometry.h"
#include "image.h"
#include "keypad_panel.h"

namespace gardo {

// Characters of a picture's full path, the terminator included.
constexpr int kPicturePathChars = 260;

class CPictureList : public CObList {
 public:
  CPictureList() = default;
  ~CPictureList() override { RemoveAllPictures(); }

  // Fills the list from a folder: its "*.bmp", then "*.gif", then "*.jpg"
  // files, hidden entries and folders left out.
  void Fill(const wchar_t* folder);
  void RemoveAllPictures();
  // The path at a position.
  const wchar_t* PathAt(int position) const;
  // The position of an exact (case-sensitive) path, 0 when it is not listed.
  int FindPath(const wchar_t* path) const;
  // The cursor moves one entry on (to the first after none or the end) or
  // back (to the last); both return the path there, null on an empty list.
  const wchar_t* Advance();
  const wchar_t* Retreat();
  int GetCursor() const { return m_nCursor; }
  void SetCursor(int position) { m_nCursor = position; }

 private:
  int m_nCursor = 0;  // 0: no entry
};

class CLockScreen {
 public:
  // Areas of the screen, by index.
  enum Area { kDateArea = 0, kClockArea = 1, kCalendarArea = 2, kLowerArea = 3, kBarArea = 4 };
  // Bar buttons, by index.
  enum BarButton {
    kBatteryButton = 0,
    kTurnOffButton = 1,
    kKeypadButton = 2,
    kPreviousButton = 3,
    kNextButton = 4,
    kModeButton = 5,
  };

  CLockScreen();
  ~CLockScreen();
  CLockScreen(const CLockScreen&) = delete;
  CLockScreen& operator=(const CLockScreen&) = delete;

  // The module whose resources the lock screen uses.
  void SetModule(HINSTANCE module) { m_hModule = module; }
  void OpenLockScreen(HWND window, BOOL topmost);
  void PaintLockScreen(CDC* dc);
  void OnLockTimer(UINT id);
  void OnPenDown(CPoint point);
  void OnPenUp(CPoint point);
  void CloseLockScreen();
  // The next picture's path (the cursor moves on); null without pictures.
  const wchar_t* AdvancePicture() { return m_pictures.Advance(); }

  HWND GetWindow() const { return m_hWnd; }
  CKeypadPanel& Panel() { return m_panel; }
  // The entered password, taken from the panel for one check (32 characters).
  wchar_t* PasswordBuffer() { return m_szPassword; }
  // Overwrites the entered password.
  void WipePassword() { SecureZeroMemory(m_szPassword, sizeof(m_szPassword)); }

 private:
  void SetAreas();
  void LoadPictures();
  // Loads a picture as the current one; the one shown stays when it cannot.
  bool ShowPicture(const wchar_t* path);
  void DrawPicture(CDC* dc);
  void DrawBar(CDC* dc);
  // The battery item at the battery button's place, offset by (dx, dy).
  void DrawBattery(CDC* dc, int dx, int dy, bool padded);
  void DrawOwnerLines(CDC* dc);
  void TogglePanel();
  void EnsureBitmap(CBitmapDC& bitmap, HDC screen, int width, int height);
  void UpdateClock();
  void UpdateBattery();

  HINSTANCE m_hModule = nullptr;
  HWND m_hWnd = nullptr;
  BOOL m_bTopmost = FALSE;
  CRectList m_areas{5};
  CRectList m_barButtons{6};
  int m_nPressedButton = -1;
  CPictureList m_pictures;
  DWORD m_dwDisplayType = 0;
  DWORD m_dwDispMode = 3;
  BOOL m_bSlideShow = FALSE;
  CImage* m_pPicture = nullptr;
  CIconList m_icons;
  BOOL m_bHaveIcons = FALSE;
  CBitmapDC m_background;
  CBitmapDC m_clockTile;
  CBitmapDC m_batteryTile;
  CKeypadPanel m_panel;
  wchar_t m_szPassword[32] = {};
};

}  // namespace gardo
