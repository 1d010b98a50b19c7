// ToneDesk.exe: the ring tone settings window. Three pages over one client
// area (contacts, categories, phone numbers), chosen by the command bar's
// buttons; each lists its items with their ring tone and offers the ring
// tones, Play, Delete and Browse (a sound copied into the ring tone folder).
// Closing the window saves the assignments, runs the converter and starts
// the ring tone service.
//
// Classes in this file:
//   CRingPage        what the three pages share: header, ring tone list,
//                    owner-drawn buttons, rows of the list view
//   CContactPage     dialog 104: contacts, their own or their category's tone
//   CCategoryPage    dialog 106: categories
//   CPhonePage       dialog 107: phone numbers, typed on the keypad
//   CKeypadDialog    dialog 110: the number keypad
//   CSoundImport     dialog 109: a ".wav" file copied into "\Windows\Rings\"
//   CToneDeskWnd     the main window "CLASS_SET_RINGS"
//   CToneDeskApp     the application object
// Functions: ParseShowContact
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "dialog.h"
#include "file_picker.h"
#include "ring_lists.h"
#include "win_app.h"
#include "wnd.h"

namespace tonedesk {

constexpr wchar_t kMainClass[] = L"CLASS_SET_RINGS";
constexpr wchar_t kMainTitle[] = L"Settings";
constexpr wchar_t kTonewardProgram[] = L"Toneward.exe";
// Command 1004: the system's own page for the default ring tone.
constexpr wchar_t kControlPanel[] = L"ctlpnl.exe";
constexpr wchar_t kDefaultRingParameters[] = L"cplmain.cpl 20 0";

// Messages of the main window and its pages.
constexpr UINT kShowContactMessage = 1801;      // wParam page (2), lParam identifier
constexpr UINT kRingTonesChangedMessage = 1164; // rescan and refill the ring tone lists
constexpr UINT kSelectRingToneMessage = 1803;   // to a page; lParam the title
constexpr UINT kNumberEnteredMessage = 10866;   // to the phone page; lParam the number
// The page number of the contact page in message 1801 and on the command line.
constexpr int kContactPageNumber = 2;

constexpr wchar_t kContactHeader[] = L"Ringtone By Name";
constexpr wchar_t kCategoryHeader[] = L"Ringtone By Category";
constexpr wchar_t kPhoneHeader[] = L"Ringtone By Phone Number";
constexpr wchar_t kNameColumn[] = L"Name";
constexpr wchar_t kRingtoneColumn[] = L"Ringtone";
constexpr wchar_t kCategoryColumn[] = L"Category";
constexpr wchar_t kPhoneColumn[] = L"Phone No";
constexpr int kColumnWidth = 120;
// The contact page's third column holds the identifier, 1 pixel wide.
constexpr int kIdColumnWidth = 1;
constexpr DWORD kListExStyles = 0x10000060;

constexpr COLORREF kButtonColour = 0xC0C0C0;
constexpr COLORREF kPressedButtonColour = 0x000000;

constexpr wchar_t kToolTips[4][24] = {L"Contact Settings", L"Category Settings", L"Phone No Settings",
                                      L"Default Ring Settings"};

// Texts the user sees.
constexpr wchar_t kErrorCaption[] = L"Error";
constexpr wchar_t kInfoCaption[] = L"Info";
constexpr wchar_t kBrowseCaption[] = L"Browse";
constexpr wchar_t kSetByCategoryText[] = L"You can't delete ringtone set by Category.";
constexpr wchar_t kRestoreCategoryText[] = L"Restore category's ringtone";
constexpr wchar_t kSameNameFormat[] =
    L"There is a same named file in Ringtone folder. Do you want to change the name to %s?";
// Our own texts are broken into lines that fit the screen's message box.
constexpr wchar_t kNotWaveFormat[] = L"%s\nis not a wave sound file.";
constexpr wchar_t kNameTooLongFormat[] = L"The name %s\nis too long for a ringtone:\nat most %d characters.";
constexpr wchar_t kCopyFailedText[] = L"The sound could not be copied\ninto the Ringtone folder.";
constexpr wchar_t kNotSavedText[] =
    L"The ringtone settings could not\nbe saved. Retry, or Cancel to\nclose without saving them.";
constexpr wchar_t kUnreadableText[] = L"Some ringtone settings could\nnot be read and are not shown:";
constexpr wchar_t kContactsStoreName[] = L"the contacts";
constexpr wchar_t kKeptText[] =
    L"They are kept as they are. If\nyou change those settings, the\nold file is kept as its name\nwith \".bad\" added.";

// Longest title a sound may have to be rung: its name with ".wav" must fit a
// record of Ring.Set.
constexpr int kMaxRingTitle = ringfiles::kMaxSoundName - 4;
// Suffixes tried for a sound whose name is taken: "01" to "99".
constexpr int kMaxNameSuffix = 99;

// Reads "digit, blank, decimal number" (an optional sign, then digits only);
// 1 and the page digit and identifier when the text is so, 0 otherwise.
int ParseShowContact(const wchar_t* commandLine, int* page, long* objectId);

class CRingPage : public CDialog {
 public:
  CRingPage(ringfiles::CRingLists* lists, UINT templateId, const wchar_t* header, UINT nameEdit);
  // Opens the page over the main window's client area.
  void Open(HWND main);
  // Empties and refills the ring tone list with the titles of the ring tone list.
  void FillRingTones();

  BOOL OnInitDialog() override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnNotify(UINT wParam, LPARAM lParam) override;
  // The header on WM_PAINT, the owner-drawn buttons, message 1803.
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual void AddColumns();
  virtual void FillRows() = 0;
  // A row became selected.
  virtual void OnRowSelected(int row) = 0;
  // A title was chosen from the dropped-down ring tone list.
  virtual void OnRingToneChosen(const wchar_t* title) = 0;
  virtual void OnDelete() = 0;
  // After a sound import; title is what the ring tone list shows.
  virtual void OnImported(const wchar_t* title) = 0;
  // Other commands of the page.
  virtual void OnPageCommand(UINT id) {}

  HWND List() const;
  void AddColumn(int index, const wchar_t* text, int width);
  // Appends a row; its index.
  int AddRow(const wchar_t* first, const wchar_t* ringTone, const wchar_t* third = nullptr);
  void SetRowText(int row, int column, const wchar_t* text);
  std::wstring RowText(int row, int column) const;
  // The first row whose column equals text (exactly, or ignoring case); -1.
  int FindRow(int column, const wchar_t* text, bool ignoreCase) const;
  // Selects that title (exact match) in the ring tone list; an empty or
  // unknown title selects nothing.
  void SelectRingTone(const wchar_t* title);
  // The title the ring tone list shows, or empty.
  std::wstring ShownRingTone() const;
  std::wstring NameText() const;
  const wchar_t* Title(int ringTone) const;

  ringfiles::CRingLists* lists_;

 private:
  void DrawButton(const DRAWITEMSTRUCT* item);
  void Play();
  void Browse();

  const wchar_t* header_;
  UINT nameEdit_;
};

class CContactPage : public CRingPage {
 public:
  explicit CContactPage(ringfiles::CRingLists* lists);
  // Deletes and adds the rows again: contacts with a ring tone first; clears
  // the category list's changed flag.
  void FillRows() override;
  // Selects the contact whose identifier is text (command line and 1801).
  void SelectContact(const wchar_t* idText);

 protected:
  void AddColumns() override;
  void OnRowSelected(int row) override;
  void OnRingToneChosen(const wchar_t* title) override;
  void OnDelete() override;
  void OnImported(const wchar_t* title) override;

 private:
  ringfiles::ContactEntry* Selected() const;
  // The row of the selected contact, or -1.
  int SelectedRow() const;
  void SetOwnRingTone(const wchar_t* title);

  std::wstring selectedId_;
};

class CCategoryPage : public CRingPage {
 public:
  explicit CCategoryPage(ringfiles::CRingLists* lists);

 protected:
  void FillRows() override;
  void OnRowSelected(int row) override;
  void OnRingToneChosen(const wchar_t* title) override;
  void OnDelete() override;
  void OnImported(const wchar_t* title) override;
};

class CPhonePage : public CRingPage {
 public:
  explicit CPhonePage(ringfiles::CRingLists* lists);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void FillRows() override;
  void OnRowSelected(int row) override;
  void OnRingToneChosen(const wchar_t* title) override;
  void OnDelete() override;
  void OnImported(const wchar_t* title) override;
  void OnPageCommand(UINT id) override;

 private:
  // Gives the number of the edit the title (none when empty): its row and
  // entry, made when missing.
  void ApplyToNumber(const wchar_t* title);
};

class CKeypadDialog : public CDialog {
 public:
  // Runs the keypad owned by the phone page; a number entered goes to it as 10866.
  int Run(HWND page);
  LRESULT OnCommand(UINT id, UINT code) override;

 private:
  HWND page_ = nullptr;
};

class CSoundImport : public CFileDialog {
 public:
  // Runs the file dialog owned by page. 1 when a sound was copied into the
  // ring tone folder: the main window then knows its title and the page
  // shows it selected.
  int Run(HWND page, HWND main);
  LRESULT OnCommand(UINT id, UINT code) override;

 private:
  // Copies the chosen file; 0 keeps the dialog open.
  bool Import();

  HWND page_ = nullptr;
  HWND main_ = nullptr;
  bool imported_ = false;
};

class CToneDeskWnd : public CWnd {
 public:
  explicit CToneDeskWnd(ringfiles::CRingLists* lists);
  // Opens the three pages and makes the command bar.
  void OpenPages();
  void CreateBar();
  // Shows one page (0 contacts, 1 categories, 2 phone numbers), hides the
  // others and presses its button.
  void ShowPage(int page);
  CContactPage& Contacts() { return contacts_; }

  BOOL OnRegisterClass(WNDCLASSW& wc) override;
  LRESULT OnCommand(UINT id, UINT code) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDestroy() override;

 private:
  // Writes the three files; on success runs the converter and starts the
  // service. 0 when the user chose to stay after a failed write.
  bool SaveAndHandOver();

  ringfiles::CRingLists* lists_;
  CContactPage contacts_;
  CCategoryPage categories_;
  CPhonePage phones_;
  HWND bar_ = nullptr;
};

class CToneDeskApp : public CWinApp {
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;

 private:
  // Made at start-up, after the program knows it is the only copy.
  std::unique_ptr<ringfiles::CRingLists> lists_;
};

}  // namespace tonedesk
