/*
 * Runs the alarm, settings, ringing and browse dialogs, and manages the folder of sounds that the
 * alarm dialog shares with the browse dialog. The alarm dialog copies its record into lists and
 * writes it back only on OK, then saves and reschedules the alarm. The settings dialog works
 * directly on the caller's options: formats and colours change at once, the snooze time on OK. The
 * ringing dialog passes its commands to CAlarmClock and leaves its window handle in the alarm
 * while that alarm rings. The browse dialog copies a chosen file into the sound folder and keeps
 * its title for the alarm dialog to select.
 */
#include "rousa_dialogs.h"

#include <commdlg.h>
#include <mmsystem.h>

#include <cwchar>

#include "coredll.h"
#include "face_geometry.h"
#include "resource.h"
#include "shell_resource.h"
#include "win_app.h"

namespace rousa {

static_assert(IDC_BROWSE_SELECTION == IDC_FILE_SELECTION, "the picker shows its selection in this line");
static_assert(sizeof(CHOOSECOLORW) == 36, "CHOOSECOLOR is 36 bytes");

namespace {

void AddItems(HWND combo, const wchar_t* const* texts, int count) {
  for (int i = 0; i < count; ++i) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
}

// The item whose text is the number, or -1.
int ItemOfNumber(HWND combo, int number) {
  wchar_t text[16];
  wsprintfW(text, L"%d", number);
  // The start index -1 searches the list from its top. The exact match keeps 5 from finding "50",
  // and a result of -1, passed on to CB_SETCURSEL, clears the selection.
  return static_cast<int>(::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text)));
}

// The number shown by the selected item; fallback with no selection.
int SelectedNumber(HWND combo, int fallback) {
  const int item = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (item < 0) return fallback;
  wchar_t text[16] = {};
  // CB_GETLBTEXT takes no buffer size, so the length is checked first; 15 characters and the
  // terminator fit.
  if (::SendMessageW(combo, CB_GETLBTEXTLEN, item, 0) >= 16) return fallback;
  ::SendMessageW(combo, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
  return _wtoi(text);
}

// Plays a file at a volume level, synchronously, and puts the volume back.
void PlayAtLevel(const wchar_t* path, int level) {
  DWORD saved = 0;
  const bool known = waveOutGetVolume(nullptr, &saved) == MMSYSERR_NOERROR;
  // Level 5 gives 5 * 65535 / 10 = 32767, and level 10 gives 65535.
  waveOutSetVolume(nullptr, static_cast<DWORD>(level) * 65535 / 10);
  // Flag 0 plays synchronously. The volume may be put back only after the sound has ended, and the
  // calling dialog doesn't respond until then.
  sndPlaySoundW(path, 0);
  // A volume that could not be read is not restored, as the initial 0 would silence the device.
  if (known) waveOutSetVolume(nullptr, saved);
}

}  // namespace

// --- CSoundFolder ------------------------------------------------------------------

CSoundFolder::CSoundFolder(const wchar_t* programFolder) {
  m_folder[0] = 0;
  // Titles are appended directly to m_folder, so kSoundsFolder has to end in a backslash. A path
  // that would not fit leaves the folder empty.
  if (wcslen(programFolder) + wcslen(kSoundsFolder) < MAX_PATH)
    swprintf(m_folder, MAX_PATH, L"%ls%ls", programFolder, kSoundsFolder);
}

BOOL CSoundFolder::SoundPath(const wchar_t* title, wchar_t* path) const {
  // The 5 covers the dot, a three-letter extension and the terminator.
  if (wcslen(m_folder) + wcslen(title) + 5 >= MAX_PATH) return 0;
  swprintf(path, MAX_PATH, L"%ls%ls.%ls", m_folder, title, kWaveExtension);
  return 1;
}

void CSoundFolder::FillList(HWND combo) const {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  wchar_t pattern[MAX_PATH];
  // The title "*" turns the path into a search pattern for every wave file of the folder. The list
  // has been emptied by now, so a failed search leaves it empty rather than out of date.
  if (!SoundPath(L"*", pattern)) return;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    wchar_t title[kSoundTitleChars];
    TitleOf(found.cFileName, title);
    // A file named just ".wav" has an empty title and is not listed.
    if (title[0]) ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

void CSoundFolder::TitleOf(const wchar_t* path, wchar_t title[kSoundTitleChars]) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  const wchar_t* name = slash ? slash + 1 : path;
  // The dot is searched for in the name alone, so one in a folder's name cuts nothing off. Only
  // the last dot counts: "\Windows\infbeg.wav" gives "infbeg", and "a.b.wav" gives "a.b".
  const wchar_t* dot = wcsrchr(name, L'.');
  size_t length = dot ? static_cast<size_t>(dot - name) : wcslen(name);
  if (length > kSoundTitleChars - 1) length = kSoundTitleChars - 1;
  wmemcpy(title, name, length);
  title[length] = 0;
}

BOOL CSoundFolder::ImportTarget(const wchar_t* source, wchar_t* target, bool* renamed) const {
  *renamed = false;
  const wchar_t* slash = wcsrchr(source, L'\\');
  const wchar_t* name = slash ? slash + 1 : source;
  // Room for the name and a two-digit suffix with ".wav".
  if (!name[0] || wcslen(m_folder) + wcslen(name) + 7 >= MAX_PATH) return 0;
  swprintf(target, MAX_PATH, L"%ls%ls", m_folder, name);
  // No attributes means that the name is free, and the file keeps its own name and extension.
  if (GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES) return 1;
  wchar_t stem[MAX_PATH];
  wcscpy(stem, target);
  // Cuts the extension off only when the dot lies after the last backslash; a dot in a folder's
  // name stays.
  if (wchar_t* dot = wcsrchr(stem, L'.'); dot && dot > wcsrchr(stem, L'\\')) *dot = 0;
  // With "chime.wav" taken, this tries "chime01.wav", then "chime02.wav". If every suffix is
  // taken, target stays the last name tried, and the copy in Import refuses to overwrite that
  // file.
  for (int n = 1; n <= kMaxRenameSuffix; ++n) {
    swprintf(target, MAX_PATH, L"%ls%02d.%ls", stem, n, kWaveExtension);
    if (GetFileAttributesW(target) == INVALID_FILE_ATTRIBUTES) break;
  }
  *renamed = true;
  return 1;
}

// --- owner-drawn buttons -------------------------------------------------------------

void DrawIconButton(const DRAWITEMSTRUCT& item, HICON icon) {
  // Pressing the button swaps the two colours between the fill and the frame.
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const RECT& r = item.rcItem;
  HBRUSH fill = CreateSolidBrush(pressed ? kButtonPressed : kButtonAtRest);
  FillRect(item.hDC, &r, fill);
  DeleteObject(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, pressed ? kButtonAtRest : kButtonPressed);
  HGDIOBJ old = SelectObject(item.hDC, pen);
  // Polyline doesn't close a figure, so the first corner is repeated. The 1 is subtracted because
  // a rectangle's right and bottom edges lie just outside it.
  const POINT frame[5] = {{r.left, r.top},
                          {r.left, r.bottom - 1},
                          {r.right - 1, r.bottom - 1},
                          {r.right - 1, r.top},
                          {r.left, r.top}};
  Polyline(item.hDC, frame, 5);
  // The pen has to leave the context before it is deleted. The same order holds for the font in
  // CSettingsDialog::DrawButton.
  SelectObject(item.hDC, old);
  DeleteObject(pen);
  // A width and height of 0 with DI_NORMAL draw the icon in its own size.
  if (icon) DrawIconEx(item.hDC, r.left + 2, r.top + 1, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// --- CAlarmDialog --------------------------------------------------------------------

CAlarmDialog::CAlarmDialog(CAlarmClock* clock, int index)
    : m_clock(clock), m_alarm(&clock->Alarm(index)), m_sounds(clock->ProgramFolder()) {}

// Gives -1 when nothing is selected; callers check for that before they use the item.
int CAlarmDialog::Selected(int id) { return static_cast<int>(SendDlgItemMessageW(id, CB_GETCURSEL, 0, 0)); }

void CAlarmDialog::Select(int id, int item) { SendDlgItemMessageW(id, CB_SETCURSEL, static_cast<WPARAM>(item), 0); }

BOOL CAlarmDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  wchar_t text[32];
  wsprintfW(text, L"Alarm %d", m_alarm->index + 1);
  SetDlgItemTextW(IDC_ALARM_GROUP, text);
  CheckRadioButton(m_hWnd, IDC_ALARM_ON, IDC_ALARM_OFF, m_alarm->on ? IDC_ALARM_ON : IDC_ALARM_OFF);
  for (int h = 1; h <= 12; ++h) {
    wsprintfW(text, L"%d", h);
    SendDlgItemMessageW(IDC_ALARM_HOUR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  for (int m = 0; m < 60; m += 5) {
    wsprintfW(text, L"%02d", m);
    SendDlgItemMessageW(IDC_ALARM_MINUTE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  AddItems(GetDlgItem(IDC_ALARM_AMPM), kAmPm, 2);
  // The levels run downwards, so item 0 is level 10. VolumeListIndex and the "10 - item" in Apply
  // and Play depend on this order.
  for (int level = 10; level >= 1; --level) {
    wsprintfW(text, L"%d", level);
    SendDlgItemMessageW(IDC_ALARM_VOLUME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  AddItems(GetDlgItem(IDC_ALARM_RING_TIME), kMinuteLists, sizeof(kMinuteLists) / sizeof(kMinuteLists[0]));
  Select(IDC_ALARM_HOUR, HourItem(m_alarm->hour));
  Select(IDC_ALARM_MINUTE, MinuteItem(m_alarm->minute));
  Select(IDC_ALARM_AMPM, AmPmItem(m_alarm->hour));
  Select(IDC_ALARM_VOLUME, VolumeListIndex(m_alarm->volume));
  // A ring time that isn't in the list leaves it without a selection, and Apply then keeps the
  // stored value.
  Select(IDC_ALARM_RING_TIME, ItemOfNumber(GetDlgItem(IDC_ALARM_RING_TIME), m_alarm->ringMinutes));
  wchar_t title[kSoundTitleChars];
  // Sounds are matched by title. If the folder has no file with the title of the alarm's sound,
  // nothing is selected and OK leaves the sound unchanged.
  CSoundFolder::TitleOf(m_alarm->wave, title);
  FillSounds(title);
  return 1;
}

void CAlarmDialog::FillSounds(const wchar_t* title) {
  HWND list = GetDlgItem(IDC_ALARM_SOUND);
  m_sounds.FillList(list);
  ::SendMessageW(list, CB_SETCURSEL,
               static_cast<WPARAM>(::SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(title))),
               0);
}

LRESULT CAlarmDialog::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
      // OK goes on to the base class after the values are stored, whereas the Play and Browse
      // buttons are dealt with completely here.
      Apply();
      break;
    case IDC_ALARM_PLAY:
      if (code == BN_CLICKED) Play();
      return 1;
    case IDC_ALARM_BROWSE:
      if (code == BN_CLICKED) Browse();
      return 1;
  }
  return CDialog::OnCommand(id, code);
}

LRESULT CAlarmDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DRAWITEM && (wParam == IDC_ALARM_BROWSE || wParam == IDC_ALARM_PLAY)) {
    HICON icon = LoadIconW(IceGetInstance(), MAKEINTRESOURCEW(wParam == IDC_ALARM_BROWSE ? IDI_BROWSE : IDI_PLAY));
    DrawIconButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), icon);
    return 1;
  }
  return CDialog::OnMessage(message, wParam, lParam);
}

void CAlarmDialog::Apply() {
  m_alarm->on = IsDlgButtonChecked(m_hWnd, IDC_ALARM_ON) == BST_CHECKED;
  const int hourItem = Selected(IDC_ALARM_HOUR), minuteItem = Selected(IDC_ALARM_MINUTE);
  // Item 6 is "7", which with PM gives 19. Without a choice in the AM/PM list the hour counts as
  // AM.
  if (hourItem >= 0) m_alarm->hour = HourOfItems(hourItem, Selected(IDC_ALARM_AMPM) == 1);
  // The list has only five-minute steps, so an alarm stored as 8:47 is shown as 8:45 and becomes
  // 8:45 on OK.
  if (minuteItem >= 0) m_alarm->minute = minuteItem * 5;
  // With no sound chosen the alarm keeps the one it had.
  const int sound = Selected(IDC_ALARM_SOUND);
  wchar_t title[kSoundTitleChars] = {};
  HWND list = GetDlgItem(IDC_ALARM_SOUND);
  if (sound >= 0 && ::SendMessageW(list, CB_GETLBTEXTLEN, sound, 0) < kSoundTitleChars) {
    ::SendMessageW(list, CB_GETLBTEXT, sound, reinterpret_cast<LPARAM>(title));
    wchar_t path[MAX_PATH];
    if (title[0] && m_sounds.SoundPath(title, path)) wcscpy_s(m_alarm->wave, path);
  }
  const int volumeItem = Selected(IDC_ALARM_VOLUME);
  if (volumeItem >= 0) m_alarm->volume = VolumeOfLevel(10 - volumeItem);
  m_alarm->ringMinutes = SelectedNumber(GetDlgItem(IDC_ALARM_RING_TIME), m_alarm->ringMinutes);
  CAlarmStore::SaveAlarm(*m_alarm);
  // Needed for an alarm that was switched off too, since scheduling is what removes its old
  // registration. It uses the next regular time, so it also ends a snooze.
  CAlarmScheduler::Reschedule(m_alarm);
}

// Plays what the lists show now, without changing the alarm, so a sound and volume can be tried
// before OK. With no volume selected it uses level 5.
void CAlarmDialog::Play() {
  const int sound = Selected(IDC_ALARM_SOUND);
  HWND list = GetDlgItem(IDC_ALARM_SOUND);
  if (sound < 0 || ::SendMessageW(list, CB_GETLBTEXTLEN, sound, 0) >= kSoundTitleChars) return;
  wchar_t title[kSoundTitleChars] = {}, path[MAX_PATH];
  ::SendMessageW(list, CB_GETLBTEXT, sound, reinterpret_cast<LPARAM>(title));
  if (!m_sounds.SoundPath(title, path)) return;
  const int volumeItem = Selected(IDC_ALARM_VOLUME);
  PlayAtLevel(path, volumeItem >= 0 ? 10 - volumeItem : 5);
}

void CAlarmDialog::Browse() {
  CBrowseDialog browse(&m_sounds);
  browse.SetDialogInfo(m_hWnd);
  // The result isn't needed: a title that is not empty tells that a file was imported.
  browse.DoModal();
  // Whatever happened, the list shows the folder as it is now.
  wchar_t title[kSoundTitleChars] = {};
  const bool imported = browse.ImportedTitle()[0] != 0;
  if (imported) {
    wcscpy_s(title, browse.ImportedTitle());
  } else {
    // Refilling the list loses its selection, so the selected title is read first and looked up
    // again afterwards.
    HWND list = GetDlgItem(IDC_ALARM_SOUND);
    const int sound = Selected(IDC_ALARM_SOUND);
    if (sound >= 0 && ::SendMessageW(list, CB_GETLBTEXTLEN, sound, 0) < kSoundTitleChars)
      ::SendMessageW(list, CB_GETLBTEXT, sound, reinterpret_cast<LPARAM>(title));
  }
  FillSounds(title);
  if (imported) ::SetFocus(GetDlgItem(IDC_ALARM_SOUND));
}

// --- CSettingsDialog -----------------------------------------------------------------

CSettingsDialog::CSettingsDialog(ClockOptions* options) : m_options(options) {}

BOOL CSettingsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  CheckRadioButton(m_hWnd, IDC_SETTINGS_12HR, IDC_SETTINGS_24HR,
                   m_options->twelveHour ? IDC_SETTINGS_12HR : IDC_SETTINGS_24HR);
  CheckRadioButton(m_hWnd, IDC_SETTINGS_ANALOG, IDC_SETTINGS_DIGITAL,
                   m_options->digital ? IDC_SETTINGS_DIGITAL : IDC_SETTINGS_ANALOG);
  HWND snooze = GetDlgItem(IDC_SETTINGS_SNOOZE);
  AddItems(snooze, kMinuteLists, sizeof(kMinuteLists) / sizeof(kMinuteLists[0]));
  ::SendMessageW(snooze, CB_SETCURSEL, static_cast<WPARAM>(ItemOfNumber(snooze, m_options->snoozeMinutes)), 0);
  return 1;
}

LRESULT CSettingsDialog::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDOK:
      m_options->snoozeMinutes = SelectedNumber(GetDlgItem(IDC_SETTINGS_SNOOZE), m_options->snoozeMinutes);
      break;
    case IDC_SETTINGS_12HR:
    case IDC_SETTINGS_24HR:
      // Stored without waiting for OK, as are the face type and the colours. Nothing in this
      // dialog writes the options to the registry.
      m_options->twelveHour = id == IDC_SETTINGS_12HR;
      return 1;
    case IDC_SETTINGS_ANALOG:
    case IDC_SETTINGS_DIGITAL:
      m_options->digital = id == IDC_SETTINGS_DIGITAL;
      return 1;
    case IDC_SETTINGS_TEXT:
    case IDC_SETTINGS_BACK:
      // Only a colour that really changed repaints its button and the preview, which shows both
      // colours. Erasing is not needed because DrawButton fills the whole rectangle.
      if (code == BN_CLICKED &&
          ChooseColour(id == IDC_SETTINGS_TEXT ? &m_options->textColour : &m_options->backColour)) {
        ::InvalidateRect(GetDlgItem(id), nullptr, FALSE);
        ::InvalidateRect(GetDlgItem(IDC_SETTINGS_PREVIEW), nullptr, FALSE);
      }
      return 1;
  }
  return CDialog::OnCommand(id, code);
}

LRESULT CSettingsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Relies on the text, background and preview controls having consecutive numbers, 1014 to 1016.
  if (message == WM_DRAWITEM && wParam >= IDC_SETTINGS_TEXT && wParam <= IDC_SETTINGS_PREVIEW) {
    DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return 1;
  }
  return CDialog::OnMessage(message, wParam, lParam);
}

void CSettingsDialog::DrawButton(const DRAWITEMSTRUCT& item) {
  // The preview shares the background colour with the background button; its sample text is added
  // below.
  const COLORREF fill = item.CtlID == IDC_SETTINGS_TEXT ? m_options->textColour : m_options->backColour;
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(item.hDC, &item.rcItem, brush);
  DeleteObject(brush);
  if (item.CtlID != IDC_SETTINGS_PREVIEW) return;
  LOGFONTW lf = {};
  lf.lfHeight = kPreviewFontHeight;
  lf.lfWeight = FW_BOLD;
  wcscpy_s(lf.lfFaceName, L"Tahoma");
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(item.hDC, font);
  const int mode = SetBkMode(item.hDC, TRANSPARENT);
  const COLORREF colour = SetTextColor(item.hDC, m_options->textColour);
  TextOutW(item.hDC, item.rcItem.left + 13, item.rcItem.top + 3, kPreviewText, lstrlenW(kPreviewText));
  SetTextColor(item.hDC, colour);
  SetBkMode(item.hDC, mode);
  SelectObject(item.hDC, old);
  DeleteObject(font);
}

BOOL CSettingsDialog::ChooseColour(COLORREF* colour) {
  // Static, so the custom colours a user mixes are still there the next time the dialog opens,
  // until the program ends.
  static COLORREF custom[16] = {};
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = m_hWnd;
  cc.rgbResult = *colour;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  // Choosing the colour already in use counts as no change, just like Cancel.
  if (!ChooseColorW(&cc) || cc.rgbResult == *colour) return 0;
  *colour = cc.rgbResult;
  return 1;
}

// --- CRingingDialog ------------------------------------------------------------------

CRingingDialog::CRingingDialog(CAlarmClock* clock, AlarmRecord* alarm) : m_clock(clock), m_alarm(alarm) {}

BOOL CRingingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT r = {};
  GetWindowRect(m_hWnd, &r);
  // Centred across the screen at a fixed height: a dialog 200 wide on a screen of 240 starts at
  // 120 - 100 = 20.
  SetWindowPos(nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - (r.right - r.left) / 2, kRingingDialogY, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
  // The ring time may have run out already; then there is nothing to stop here.
  m_shown = m_hWnd;
  // The end of a ringing clears this handle, so one stored after that end could stay in the record
  // once the window is gone.
  if (m_clock->Options().ringing == m_alarm) m_alarm->ringingDialog = m_hWnd;
  return 1;
}

LRESULT CRingingDialog::OnCommand(UINT id, UINT code) {
  // The stop and snooze numbers are defined both in alarm_clock.h and in resource.h and must stay
  // equal.
  if (id == kRingingStop || id == kRingingSnooze || id == IDOK) {
    // The result is ignored on purpose of closing: a dialog whose ringing has already ended must
    // still go away.
    m_clock->RingingCommand(static_cast<int>(id));
    ::EndDialog(m_hWnd, static_cast<INT_PTR>(id));
    return 1;
  }
  return CDialog::OnCommand(id, code);
}

// --- CBrowseDialog -------------------------------------------------------------------

CBrowseDialog::CBrowseDialog(const CSoundFolder* sounds) : m_sounds(sounds) {}

void CBrowseDialog::SetDialogInfo(HWND parent) { CDialog::SetDialogInfo(IDD_BROWSE, parent, 0, nullptr); }

BOOL CBrowseDialog::OnInitDialog() {
  AddExt(kWaveExtension);
  return CFileDialog::OnInitDialog();
}

LRESULT CBrowseDialog::OnCommand(UINT id, UINT code) {
  if (id == IDC_BROWSE_PLAY) {
    // Plays in the background at the current volume, so the picker can still be used, unlike Play
    // in the alarm dialog.
    if (code == BN_CLICKED && GetSelection()[0]) sndPlaySoundW(GetSelection(), SND_ASYNC);
    return 1;
  }
  if (id == IDOK) {
    wchar_t source[MAX_PATH];
    lstrcpynW(source, GetSelection(), MAX_PATH);
    // Import returns 0 only when the user refuses the new name; the picker then stays open for
    // another choice. An empty selection is left to the base class.
    if (source[0] && !Import(source)) return 1;
  }
  return CFileDialog::OnCommand(id, code);
}

BOOL CBrowseDialog::Import(const wchar_t* source) {
  wchar_t target[MAX_PATH];
  bool renamed = false;
  // Without a usable target name nothing is copied, yet the picker may close; the imported title
  // is simply not set.
  if (!m_sounds->ImportTarget(source, target, &renamed)) return 1;
  if (renamed) {
    const wchar_t* name = wcsrchr(target, L'\\') + 1;
    wchar_t question[MAX_PATH + 128];
    wsprintfW(question, kRenameQuestion, name);
    if (MessageBoxW(m_hWnd, question, kBrowseCaption, MB_YESNO) != IDYES) return 0;
  }
  // Fails harmlessly when the folder already exists, so the result is not checked.
  CreateDirectoryW(m_sounds->Path(), nullptr);
  // Never over an existing file; a failed copy is not reported.
  if (CopyFileW(source, target, TRUE)) CSoundFolder::TitleOf(target, m_imported);
  return 1;
}

}  // namespace rousa
