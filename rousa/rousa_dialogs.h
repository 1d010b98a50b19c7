// Rousa's dialogs: one alarm's settings, the clock's settings, the STOP /
// Snooze dialog while an alarm rings, and the browse dialog that imports a
// sound into the "Sounds" folder.
//
// Classes in this file:
//   CSoundFolder      the "Sounds" folder: its titles, paths and the import of a sound
//   CAlarmDialog      dialog 105 for one alarm
//   CSettingsDialog   dialog 104 on the clock options
//   CRingingDialog    dialog 106 while an alarm rings
//   CBrowseDialog     the file picker from template 109, with its Play button
#pragma once
#include <windows.h>

#include "alarm_clock.h"
#include "dialog.h"
#include "file_picker.h"

namespace rousa {

constexpr wchar_t kSoundsFolder[] = L"Sounds\\";
constexpr wchar_t kWaveExtension[] = L"wav";
constexpr int kSoundTitleChars = 128;  // 127 characters and the terminator
constexpr wchar_t kBrowseCaption[] = L"Browse";
constexpr wchar_t kRenameQuestion[] =
    L"There is a same named file in Sound folder. Do you want to change the name to %s?";
constexpr int kMaxRenameSuffix = 99;

// The texts of the lists.
constexpr const wchar_t* kMinuteLists[] = {L"1",  L"2",  L"3",  L"4",  L"5", L"10",
                                           L"15", L"20", L"30", L"45", L"60"};
constexpr const wchar_t* kAmPm[] = {L"AM", L"PM"};

// Colours of the owner-drawn buttons: pressed and at rest.
constexpr COLORREF kButtonPressed = RGB(0, 0, 0);
constexpr COLORREF kButtonAtRest = RGB(0xC0, 0xC0, 0xC0);
// The settings dialog's preview.
constexpr wchar_t kPreviewText[] = L"12:34 AM";
constexpr int kPreviewFontHeight = 28;
// The ringing dialog's top edge on the screen.
constexpr int kRingingDialogY = 245;

class CSoundFolder {
 public:
  // folder: the program folder, ending in a backslash.
  explicit CSoundFolder(const wchar_t* programFolder);
  const wchar_t* Path() const { return m_folder; }
  // Folder + title + ".wav" into path (MAX_PATH characters); 0 when too long.
  BOOL SoundPath(const wchar_t* title, wchar_t* path) const;
  // The titles of the folder's ".wav" files into a combo box, in the order found.
  void FillList(HWND combo) const;
  // A path's title: the name after the last backslash without its extension.
  static void TitleOf(const wchar_t* path, wchar_t title[kSoundTitleChars]);
  // The import of source: the target name in the folder, or when that is
  // taken the first free one with "01" to "99" before ".wav". *renamed tells
  // whether it differs from the source's name. 0 when the path is too long.
  BOOL ImportTarget(const wchar_t* source, wchar_t* target, bool* renamed) const;

 private:
  wchar_t m_folder[MAX_PATH];
};

class CAlarmDialog : public CDialog {
 public:
  CAlarmDialog(CAlarmClock* clock, int index);
  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // OK: the controls into the alarm, then saved and rescheduled.
  void Apply();
  void Play();
  void Browse();
  // Fills the sound list and selects the title (none when it is not there).
  void FillSounds(const wchar_t* title);
  int Selected(int id);
  void Select(int id, int item);

  CAlarmClock* m_clock;
  AlarmRecord* m_alarm;
  CSoundFolder m_sounds;
};

class CSettingsDialog : public CDialog {
 public:
  explicit CSettingsDialog(ClockOptions* options);
  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The system colour chooser from *colour; 1 when it stored a different one.
  BOOL ChooseColour(COLORREF* colour);
  void DrawButton(const DRAWITEMSTRUCT& item);

  ClockOptions* m_options;
};

class CRingingDialog : public CDialog {
 public:
  CRingingDialog(CAlarmClock* clock, AlarmRecord* alarm);
  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  // The dialog's window while it was open; it stays known after it closed.
  HWND Shown() const { return m_shown; }

 private:
  CAlarmClock* m_clock;
  AlarmRecord* m_alarm;
  HWND m_shown = nullptr;
};

class CBrowseDialog : public CFileDialog {
 public:
  explicit CBrowseDialog(const CSoundFolder* sounds);
  // Template 109 of the program, owned by parent.
  void SetDialogInfo(HWND parent);
  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  // The title of the sound that was imported; empty when none was.
  const wchar_t* ImportedTitle() const { return m_imported; }

 private:
  // OK with a selection: asks about a new name when needed and copies.
  // 0 when the user declined the new name (the dialog stays).
  BOOL Import(const wchar_t* source);

  const CSoundFolder* m_sounds;
  wchar_t m_imported[kSoundTitleChars] = {};
};

// The owner-drawn button of the alarm dialog: filled, framed, its icon at (2, 1).
void DrawIconButton(const DRAWITEMSTRUCT& item, HICON icon);

}  // namespace rousa
