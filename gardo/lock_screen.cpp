/*
 * Shows the lock screen, a picture with overlays and a button bar, and handles its timers and pen
 * taps. OpenLockScreen must run first: it sets the window and areas, loads the picture and creates
 * the keypad panel. PaintLockScreen keeps the picture alone in m_background; UpdateClock and
 * UpdateBattery copy patches from there to renew their part without a full repaint. A pen tap on
 * the bar runs a button, while one lifted elsewhere toggles the panel. The current picture belongs
 * to m_pPicture and is replaced only once a new one has loaded.
 */
#include "lock_screen.h"

#include <cwchar>

#include "gardo.h"
#include "lock_clock.h"
#include "lock_layout.h"
#include "password_settings.h"
#include "shell_ops.h"
#include "system_info.h"
#include "win_app.h"

namespace gardo {

namespace {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kBarTop = 294;
constexpr int kBarHeight = 26;
constexpr int kBarFontHeight = 13;
constexpr int kBold = 700;
// Pictures larger than this on either side are not decoded (they would take
// more memory than the device has to show a 240 x 320 screen).
constexpr int kMaxPictureSide = 2048;
// Characters of an owner line.
constexpr int kOwnerLineChars = 128;
constexpr int kBatteryTextChars = 32;

// Icon strip cells (row, column).
constexpr int kIconRowButtons = 0;
constexpr int kIconRowModes = 1;
constexpr int kIconMains = 0;
constexpr int kIconBattery = 1;

// A list entry holding one full path. Fill allocates the entries and RemoveAllPictures deletes
// them.
class CPictureEntry : public CObject {
 public:
  wchar_t path[kPicturePathChars];
};

}  // namespace

// Appends to what the list already holds, so LoadPictures empties it first. The order is all
// bitmaps, then GIF, then JPEG files, each group as the file system returns it.
void CPictureList::Fill(const wchar_t* folder) {
  static const wchar_t* const kPatterns[] = {L"*.bmp", L"*.gif", L"*.jpg"};
  for (const wchar_t* pattern : kPatterns) {
    wchar_t search[MAX_PATH * 2];
    swprintf(search, MAX_PATH * 2, L"%ls\\%ls", folder, pattern);
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(search, &found);
    // No file matches this pattern; the others are still tried.
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on to the
      // next file.
      if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)) continue;
      // A path the list cannot hold whole is left out rather than cut.
      if (wcslen(folder) + 1 + wcslen(found.cFileName) >= kPicturePathChars) continue;
      auto* entry = new CPictureEntry;
      swprintf(entry->path, kPicturePathChars, L"%ls\\%ls", folder, found.cFileName);
      AddTail(entry);
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
}

void CPictureList::RemoveAllPictures() {
  while (!IsEmpty()) delete RemoveHead();
  // The cursor is a position in the list and would otherwise refer to a deleted entry.
  m_nCursor = 0;
}

// Position 0 stands for no entry and gives null, which ShowPicture accepts. The pointer leads into
// the entry itself and is good only until the list is emptied.
const wchar_t* CPictureList::PathAt(int position) const {
  return position ? static_cast<CPictureEntry*>(GetAt(position))->path : nullptr;
}

int CPictureList::FindPath(const wchar_t* path) const {
  for (int position = GetHeadPosition(); position;) {
    // GetNext moves position on while returning the entry, so the entry's own position is saved
    // first. The comparison is case-sensitive.
    const int here = position;
    if (wcscmp(static_cast<CPictureEntry*>(GetNext(position))->path, path) == 0) return here;
  }
  return 0;
}

const wchar_t* CPictureList::Advance() {
  if (IsEmpty()) return nullptr;
  // With pictures A, B and C and the cursor on C, GetNext leaves 0 and the cursor wraps to A. A
  // cursor of 0 starts at the head as well.
  int next = m_nCursor;
  if (next) GetNext(next);
  m_nCursor = next ? next : GetHeadPosition();
  return PathAt(m_nCursor);
}

const wchar_t* CPictureList::Retreat() {
  if (IsEmpty()) return nullptr;
  // The mirror of Advance: from the head, or with no cursor, it goes to the tail.
  int previous = m_nCursor;
  if (previous) GetPrev(previous);
  m_nCursor = previous ? previous : GetTailPosition();
  return PathAt(m_nCursor);
}

CLockScreen::CLockScreen() = default;

CLockScreen::~CLockScreen() {
  delete m_pPicture;
  WipePassword();
}

void CLockScreen::SetAreas() {
  // The date and calendar areas overlap the lower area, but none of them extends below the top of
  // the bar at 294, so the pen handlers can tell the bar by kBarArea.
  m_areas.SetItem(kDateArea, CRect(0, 165, 240, 185));
  m_areas.SetItem(kClockArea, CRect(78, 50, 162, 134));
  m_areas.SetItem(kCalendarArea, CRect(50, 190, 180, 265));
  m_areas.SetItem(kLowerArea, CRect(0, 171, 240, 294));
  m_areas.SetItem(kBarArea, CRect(0, kBarTop, 240, kBarTop + kBarHeight));
  const int left = 0, top = kBarTop, bottom = kBarTop + kBarHeight;
  // The gaps at x 65 to 75 and 145 to 152 belong to no button, so a tap there does nothing.
  m_barButtons.SetItem(kTurnOffButton, CRect(left + 2, top, left + 65, bottom));
  m_barButtons.SetItem(kBatteryButton, CRect(left + 75, top, left + 145, bottom));
  m_barButtons.SetItem(kModeButton, CRect(152, top, 172, bottom));
  m_barButtons.SetItem(kKeypadButton, CRect(175, top, 195, bottom));
  m_barButtons.SetItem(kPreviousButton, CRect(200, top, 220, bottom));
  m_barButtons.SetItem(kNextButton, CRect(220, top, 240, bottom));
  m_nPressedButton = -1;
}

bool CLockScreen::ShowPicture(const wchar_t* path) {
  if (!path) return false;
  CClientDC dc(m_hWnd);
  auto* picture = new CImage;
  // These limits are static and shared by all images, so they are raised for this load only and
  // put back whether or not it succeeds.
  const int oldWidth = CVOImage::g_iMaxWidth, oldHeight = CVOImage::g_iMaxHeight;
  CVOImage::g_iMaxWidth = kMaxPictureSide;
  CVOImage::g_iMaxHeight = kMaxPictureSide;
  const bool loaded = picture->Load(dc, path) && picture->IsLoaded();
  CVOImage::g_iMaxWidth = oldWidth;
  CVOImage::g_iMaxHeight = oldHeight;
  if (!loaded) {
    delete picture;
    return false;
  }
  // The old picture is deleted only now, so a file that fails to load leaves the previous one on
  // display. Repainting is left to the caller.
  delete m_pPicture;
  m_pPicture = picture;
  return true;
}

void CLockScreen::LoadPictures() {
  m_pictures.RemoveAllPictures();
  wchar_t folder[kSettingChars] = {};
  ResolvePictureFolder(folder);
  const DWORD attributes = GetFileAttributesW(folder);
  const bool folderExists = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (folderExists) m_pictures.Fill(folder);

  m_bSlideShow = FALSE;
  if (folderExists && !m_pictures.IsEmpty()) {
    wchar_t remembered[kSettingChars] = {};
    int rememberedIndex = -1;
    if (GetImageName(remembered)) {
      const int match = m_pictures.FindPath(remembered);
      // Turns the list position into an index counted from 0, which StartPictureIndex needs.
      // Without a match the loop does not run and the index stays -1.
      for (int position = m_pictures.GetHeadPosition(), index = 0; match && position; ++index) {
        if (position == match) rememberedIndex = index;
        m_pictures.GetNext(position);
      }
    }
    // With 5 pictures and index 1 remembered the start is index 3; with index 3 or -1 it is 0.
    const int start = StartPictureIndex(m_pictures.GetCount(), rememberedIndex);
    m_pictures.SetCursor(m_pictures.FindIndex(start));
    m_bSlideShow = ShowPicture(m_pictures.PathAt(m_pictures.GetCursor()));
  }
  // Without a folder picture the two fixed ones are tried in turn. If both fail after
  // OpenLockScreen has cleared m_pPicture, DrawPicture paints black.
  if (!m_bSlideShow && !ShowPicture(kDefaultPicture)) ShowPicture(kFallbackPicture);
}

void CLockScreen::OpenLockScreen(HWND window, BOOL topmost) {
  // Set before the pictures are loaded, because ShowPicture takes its device context from this
  // window.
  m_hWnd = window;
  m_bTopmost = topmost;
  ::SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN), SWP_NOACTIVATE);
  // Removes the frame and scroll bars; Windows applies such a style change only with
  // SWP_FRAMECHANGED.
  CWnd::ModifyStyle(window, WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_VSCROLL | WS_HSCROLL, 0,
                    SWP_FRAMECHANGED);
  SetAreas();

  delete m_pPicture;
  m_pPicture = nullptr;
  LoadPictures();

  auto* strip = new CImage;
  {
    CClientDC dc(window);
    strip->SetBitmap(dc, IDR_ICON_STRIP, kImageResourceType, m_hModule);
  }
  // Without the strip the bar shows its texts only, as every icon drawing checks this flag.
  m_bHaveIcons = strip->IsLoaded();
  if (m_bHaveIcons) {
    m_icons.SetImage(strip);
  } else {
    delete strip;
  }

  m_dwDisplayType = GetDisplayType();
  // An unknown stored value is treated as tiling.
  if (m_dwDisplayType > kDisplayCenter) m_dwDisplayType = kDisplayTile;
  m_dwDispMode = GetDispMode() & (kDispModeCalendar | kDispModeClock);

  SetIceInstance(m_hModule);
  // The panel is a child of this window and starts in the mode that fits the stored password type.
  m_panel.CreatePanel(window, ReadPasswordType() == kPinPassword ? kPinMode : kTextMode, m_hModule);
}

void CLockScreen::CloseLockScreen() {
  delete m_pPicture;
  m_pPicture = nullptr;
  if (m_bHaveIcons) m_icons.SetImage(nullptr);
  m_bHaveIcons = FALSE;
  m_pictures.RemoveAllPictures();
  WipePassword();
  m_hWnd = nullptr;
}

void CLockScreen::EnsureBitmap(CBitmapDC& bitmap, HDC screen, int width, int height) {
  // Created once and then reused, so the size counts only at the first call; each bitmap is asked
  // for with one fixed size. After a failure the device context stays null, which callers check,
  // and the next call tries again.
  if (!bitmap.GetSafeHdc()) bitmap.CreateDCW(screen, width, height);
}

void CLockScreen::DrawPicture(CDC* dc) {
  const CRect whole(0, 0, kScreenWidth, kScreenHeight);
  CBrush black(RGB(0, 0, 0));
  if (!m_pPicture) {
    // No picture at all: the screen behind the bar is black.
    dc->FillRect(&whole, &black);
    return;
  }
  const HDC hdc = dc->GetSafeHdc();
  switch (m_dwDisplayType) {
    case kDisplayStretch:
      m_pPicture->Draw(hdc, 0, 0, kScreenWidth, kScreenHeight);
      break;
    case kDisplayCenter: {
      const int width = static_cast<int>(m_pPicture->GetWidth());
      const int height = static_cast<int>(m_pPicture->GetHeight());
      // Large enough to cover the area above the bar, so it is drawn from the top left and needs
      // no black behind it.
      if (width >= kScreenWidth && height >= kBarTop) {
        m_pPicture->Draw(hdc, 0, 0, kNoTransparency);
      } else {
        dc->FillRect(&whole, &black);
        // A 100 by 94 picture goes to (70, 100). One of 300 by 94 would start at x -30, which
        // becomes 0.
        const LockPoint origin = CenterOrigin(width, height);
        m_pPicture->Draw(hdc, origin.x, origin.y, kNoTransparency);
      }
      break;
    }
    default:
      m_pPicture->DrawTile(hdc, whole, kNoTransparency);
      break;
  }
}

void CLockScreen::PaintLockScreen(CDC* dc) {
  EnsureBitmap(m_background, dc->GetSafeHdc(), kScreenWidth, kScreenHeight);
  if (m_background.GetSafeHdc()) {
    // Only the picture goes into m_background. The bar and overlays are drawn on dc, or the
    // patches taken later would contain old hands and battery text.
    DrawPicture(&m_background);
    m_background.Draw(dc->GetSafeHdc(), 0, 0, kNoTransparency);
  } else {
    DrawPicture(dc);
  }
  DrawBar(dc);
  if (m_dwDispMode & kDispModeClock) DrawClock(dc, m_areas.GetItem(kClockArea));
  if (m_dwDispMode & kDispModeCalendar) {
    DrawDateLine(dc, m_areas.GetItem(kDateArea));
    DrawCalendar(dc, m_areas.GetItem(kCalendarArea).TopLeft());
  }
}

// Expects the caller to have selected the font and set TRANSPARENT mode. dx and dy move the
// button's screen position to where dc has it: 0 for the screen, minus the button's corner for a
// tile. padded marks the call from UpdateBattery.
void CLockScreen::DrawBattery(CDC* dc, int dx, int dy, bool padded) {
  int mains = 0, percent = 0, backup = 0;
  CSI::GetPowerInfo(&mains, &percent, &backup);
  // A reading of zero or less draws nothing; when it comes from DrawBar it also closes an open
  // panel.
  if (percent <= 0) {
    if (!padded && m_panel.IsPanelVisible()) m_panel.HidePanel();
    return;
  }
  CRect button = m_barButtons.GetItem(kBatteryButton);
  button.OffsetRect(dx, dy);
  const bool onMains = mains == 1;
  if (m_bHaveIcons) m_icons.Draw(dc, button.left, button.top + 7, kIconRowButtons, onMains ? kIconMains : kIconBattery);
  wchar_t text[kBatteryTextChars];
  if (onMains) {
    wcscpy(text, kChargingText);
  } else {
    swprintf(text, kBatteryTextChars, padded ? L"%d%%     " : L"%d%%", percent);
  }
  const RECT place = {button.left + 20, button.top + 5, button.right, button.bottom};
  DrawShadowedText(dc, text, place, DT_LEFT, kWhite);
}

void CLockScreen::DrawBar(CDC* dc) {
  CFont font;
  font.CreateFont(kBarFontHeight, kFontFace, kBold);
  dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  const CRect turnOff = m_barButtons.GetItem(kTurnOffButton);
  if (m_bHaveIcons) m_icons.Draw(dc, turnOff.left, turnOff.top + 7, kIconRowModes, 0);
  const RECT turnOffText = {turnOff.left + 18, turnOff.top + 5, turnOff.right, turnOff.bottom};
  DrawShadowedText(dc, kTurnOffText, turnOffText, DT_RIGHT, kWhite);

  DrawBattery(dc, 0, 0, false);

  if (m_bHaveIcons) {
    const struct {
      int button, row, column;
    } icons[] = {
        {kPreviousButton, kIconRowButtons, 3},
        {kNextButton, kIconRowButtons, 4},
        {kKeypadButton, kIconRowButtons, 2},
        {kModeButton, kIconRowModes, 5 - static_cast<int>(m_dwDispMode)},
    };
    for (const auto& icon : icons) {
      const CRect button = m_barButtons.GetItem(icon.button);
      m_icons.Draw(dc, button.left, button.top + 5, icon.row, icon.column);
    }
  }
  dc->SetBkMode(oldMode);
  dc->ReleaseObject(&font);
}

void CLockScreen::DrawOwnerLines(CDC* dc) {
  // Starts zeroed, so a read that fills nothing gives two empty lines.
  BYTE record[kOwnerRecordBytes] = {};
  ReadOwnerRecord(record, kOwnerRecordPart);
  uint16_t chars[kOwnerRecordChars];
  CopyMemory(chars, record, sizeof(chars));
  static_assert(sizeof(chars) == kOwnerRecordBytes, "the owner record is 320 characters");

  CFont font;
  font.CreateFont(kBarFontHeight, kFontFace, kBold);
  dc->SelectObject(&font);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const struct {
    int first, second, y;
  } lines[] = {{kOwnerFieldOffsets[0], kOwnerFieldOffsets[1], 8}, {kOwnerFieldOffsets[3], kOwnerFieldOffsets[2], 26}};
  for (const auto& line : lines) {
    uint16_t text[kOwnerLineChars];
    ComposeOwnerLine(chars, kOwnerRecordChars, line.first, line.second, text, kOwnerLineChars);
    const RECT place = {2, line.y, 242, line.y + 20};
    DrawShadowedText(dc, reinterpret_cast<const wchar_t*>(text), place, DT_CENTER, kWhite);
  }
  dc->SetBkMode(oldMode);
  dc->ReleaseObject(&font);
}

void CLockScreen::TogglePanel() {
  if (m_panel.IsPanelVisible()) {
    m_panel.HidePanel();
    return;
  }
  {
    // The owner lines are not part of PaintLockScreen, so they are drawn on the window before the
    // panel opens over it; the panel paints no background and leaves them visible.
    CClientDC dc(m_hWnd);
    DrawOwnerLines(&dc);
  }
  m_panel.ShowPanel();
}

void CLockScreen::UpdateClock() {
  // Without m_background there is no picture to put behind the new hands, so the clock waits for a
  // full repaint.
  if (!(m_dwDispMode & kDispModeClock) || !m_background.GetSafeHdc()) return;
  CClientDC screen(m_hWnd);
  const CRect area = m_areas.GetItem(kClockArea);
  EnsureBitmap(m_clockTile, screen.GetSafeHdc(), area.Width(), area.Height());
  if (!m_clockTile.GetSafeHdc()) return;
  // The patch of picture under the clock wipes the old hands. Drawing goes to the tile, whose
  // origin is (0, 0), and reaches the screen in one copy, which avoids flicker.
  m_clockTile.BitBlt(0, 0, area.Width(), area.Height(), &m_background, area.left, area.top, SRCCOPY);
  DrawClock(&m_clockTile, CRect(0, 0, m_clockTile.GetWidth(), m_clockTile.GetHeight()));
  m_clockTile.Draw(screen.GetSafeHdc(), area.left, area.top, kNoTransparency);
}

void CLockScreen::UpdateBattery() {
  if (!m_background.GetSafeHdc()) return;
  CClientDC screen(m_hWnd);
  const CRect button = m_barButtons.GetItem(kBatteryButton);
  EnsureBitmap(m_batteryTile, screen.GetSafeHdc(), button.Width(), button.Height());
  if (!m_batteryTile.GetSafeHdc()) return;
  m_batteryTile.BitBlt(0, 0, button.Width(), button.Height(), &m_background, button.left, button.top, SRCCOPY);
  CFont font;
  font.CreateFont(kBarFontHeight, kFontFace, kBold);
  m_batteryTile.SelectObject(&font);
  const int oldMode = m_batteryTile.SetBkMode(TRANSPARENT);
  // The button is at (75, 294) on the screen, so these offsets bring it to (0, 0) in the tile.
  DrawBattery(&m_batteryTile, -button.left, -button.top, true);
  m_batteryTile.SetBkMode(oldMode);
  m_batteryTile.ReleaseObject(&font);
  m_batteryTile.Draw(screen.GetSafeHdc(), button.left, button.top, kNoTransparency);
}

void CLockScreen::OnLockTimer(UINT id) {
  // With the panel open nothing is redrawn, since these updates draw on the window beneath it. The
  // clock and battery catch up at their next tick.
  if (m_panel.IsPanelVisible()) return;
  switch (id) {
    case kClockTimer:
      UpdateClock();
      break;
    case kBatteryTimer:
      UpdateBattery();
      break;
    case kSlideTimer:
      if (m_bSlideShow) {
        ShowPicture(AdvancePicture());
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      }
      break;
  }
}

void CLockScreen::OnPenDown(CPoint point) {
  if (m_areas.PtInRectList(point) != kBarArea) return;
  m_nPressedButton = m_barButtons.PtInRectList(point);
  // With the capture held, the pen-up message arrives here even if the pen has left the window.
  if (m_nPressedButton >= 0) SetCapture(m_hWnd);
}

void CLockScreen::OnPenUp(CPoint point) {
  const int pressed = m_nPressedButton;
  m_nPressedButton = -1;
  if (GetCapture() == m_hWnd) ReleaseCapture();
  // Looks only at where the pen is lifted, so sliding off a bar button also toggles the panel.
  if (m_areas.PtInRectList(point) != kBarArea) {
    TogglePanel();
    return;
  }
  // A button acts only if the pen went down on it too: down on Next at x 230 and up on Previous at
  // x 210 does nothing. The battery button has no case below and no action.
  if (pressed < 0 || m_barButtons.PtInRectList(point) != pressed) return;
  switch (pressed) {
    case kTurnOffButton:
      CSH::PowerOff();
      break;
    case kKeypadButton:
      TogglePanel();
      break;
    case kPreviousButton:
      // An empty list gives null and an unreadable file fails to load; either way the current
      // picture stays and no repaint is needed. After an unreadable file the cursor has still
      // moved, so the next tap goes past it.
      if (ShowPicture(m_pictures.Retreat())) ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    case kNextButton:
      if (ShowPicture(m_pictures.Advance())) ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    case kModeButton:
      m_dwDispMode = NextDispMode(m_dwDispMode);
      // Stored at once, so the next OpenLockScreen can read the choice back through GetDispMode.
      SetDispMode(m_dwDispMode);
      ::InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
  }
}

}  // namespace gardo
