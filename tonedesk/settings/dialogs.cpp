// The keypad and the sound import of the settings window.
#include <windows.h>
#include <mmsystem.h>

#include <stdio.h>
#include <wchar.h>

#include "coredll.h"
#include "resource.h"
#include "ring_io.h"
#include "shell_ops.h"
#include "tonedesk.h"

namespace tonedesk {

// The texts the user sees are formatted by the system's own formatter, whose
// "%s" takes a wide string.
namespace {

// Bytes a wave file begins with: "RIFF", its size, "WAVE".
constexpr int kWaveHeaderBytes = 12;

bool IsWaveFile(const wchar_t* path) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char header[kWaveHeaderBytes] = {};
  DWORD got = 0;
  const bool read = ReadFile(f, header, kWaveHeaderBytes, &got, nullptr) && got == kWaveHeaderBytes;
  CloseHandle(f);
  return read && memcmp(header, "RIFF", 4) == 0 && memcmp(header + 8, "WAVE", 4) == 0;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// "name01.wav" to "name99.wav" beside a taken target: the first free one, or empty.
std::wstring FreeName(const std::wstring& target) {
  const size_t dot = target.find_last_of(L'.');
  const size_t slash = target.find_last_of(L'\\');
  const std::wstring stem = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)
                                ? target.substr(0, dot)
                                : target;
  for (int n = 1; n <= kMaxNameSuffix; ++n) {
    wchar_t suffix[8];
    swprintf(suffix, 8, L"%02d", n);
    const std::wstring candidate = stem + suffix + ringfiles::kSoundExtension;
    if (!Exists(candidate)) return candidate;
  }
  return std::wstring();
}

const wchar_t* FileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
}

}  // namespace

// --- the keypad ----------------------------------------------------------------

int CKeypadDialog::Run(HWND page) {
  page_ = page;
  SetDialogInfo(IDD_KEYPAD, page, 0, nullptr);
  return DoModal();
}

LRESULT CKeypadDialog::OnCommand(UINT id, UINT code) {
  if (id == IDOK) {
    wchar_t number[MAX_PATH + 1] = L"";
    GetDlgItemTextW(IDC_PHONE_NUMBER, number, MAX_PATH + 1);
    ::SendMessageW(page_, kNumberEnteredMessage, 0, reinterpret_cast<LPARAM>(number));
    return CDialog::OnCommand(id, code);
  }
  if (id == IDCANCEL) return CDialog::OnCommand(id, code);
  if (code != BN_CLICKED) return 0;
  HWND edit = GetDlgItem(IDC_PHONE_NUMBER);
  ::SetFocus(edit);
  // Brackets and dash are typed as characters; digits and backspace as key
  // presses, as the handheld's own keys would give them.
  wchar_t character = 0;
  UINT key = 0;
  if (id == IDC_KEY_OPEN) character = L'(';
  else if (id == IDC_KEY_CLOSE) character = L')';
  else if (id == IDC_KEY_DASH) character = L'-';
  else if (id == IDC_KEY_BACK) key = VK_BACK;
  else if (id >= IDC_KEY_0 && id <= IDC_KEY_2) key = '0' + (id - IDC_KEY_0);
  else if (id >= IDC_KEY_3 && id <= IDC_KEY_9) key = '3' + (id - IDC_KEY_3);
  if (character) {
    ::SendMessageW(edit, WM_CHAR, character, 0);
  } else if (key) {
    const BYTE scan = static_cast<BYTE>(MapVirtualKeyW(key, 0));
    keybd_event(static_cast<BYTE>(key), scan, KEYEVENTF_SILENT, 0);
    keybd_event(static_cast<BYTE>(key), scan, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
  }
  return 1;
}

// --- the sound import ----------------------------------------------------------

int CSoundImport::Run(HWND page, HWND main) {
  page_ = page;
  main_ = main;
  CFileDialog::SetDialogInfo(page);
  // The import's own template (Play beside Cancel), from the program.
  CDialog::SetDialogInfo(IDD_BROWSE, page, 0, nullptr);
  SetSelectOption(fennic_shell::kSelectFile);
  AddExt(L"wav");
  imported_ = false;
  DoModal();
  return imported_ ? 1 : 0;
}

LRESULT CSoundImport::OnCommand(UINT id, UINT code) {
  if (id == IDC_PLAY) {
    const wchar_t* chosen = GetSelection();
    if (chosen && chosen[0]) sndPlaySoundW(chosen, SND_ASYNC);
    return 1;
  }
  if (id == IDOK && !Import()) return 1;
  return CFileDialog::OnCommand(id, code);
}

bool CSoundImport::Import() {
  const wchar_t* chosen = GetSelection();
  if (!chosen || !chosen[0]) return true;
  const std::wstring source = chosen;
  if (!IsWaveFile(source.c_str())) {
    wchar_t text[MAX_PATH + 64];
    wsprintfW(text, kNotWaveFormat, FileName(source));
    MessageBoxW(*this, text, kBrowseCaption, MB_OK | MB_ICONERROR);
    return false;
  }
  std::wstring target = std::wstring(ringfiles::kRingsFolder) + FileName(source);
  if (Exists(target)) {
    const std::wstring proposed = FreeName(target);
    if (proposed.empty()) {
      MessageBoxW(*this, kCopyFailedText, kBrowseCaption, MB_OK | MB_ICONERROR);
      return false;
    }
    wchar_t question[MAX_PATH + 128];
    wsprintfW(question, kSameNameFormat, FileName(proposed));
    if (MessageBoxW(*this, question, kBrowseCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    target = proposed;
  }
  wchar_t title[MAX_PATH];
  if (!CSH::GetFileTitle(target.c_str(), title) || lstrlenW(title) > kMaxRingTitle) {
    wchar_t text[MAX_PATH + 128];
    wsprintfW(text, kNameTooLongFormat, FileName(target), kMaxRingTitle);
    MessageBoxW(*this, text, kBrowseCaption, MB_OK | MB_ICONERROR);
    return false;
  }
  CreateDirectoryW(ringfiles::kRingsFolder, nullptr);
  const bool copied = target.size() < MAX_PATH && CopyFileW(source.c_str(), target.c_str(), TRUE);
  // Every ring tone list learns what the folders hold now.
  ::SendMessageW(main_, kRingTonesChangedMessage, 0, 0);
  if (!copied) {
    MessageBoxW(*this, kCopyFailedText, kBrowseCaption, MB_OK | MB_ICONERROR);
    return true;
  }
  ::SendMessageW(page_, kSelectRingToneMessage, 0, reinterpret_cast<LPARAM>(title));
  imported_ = true;
  return true;
}

}  // namespace tonedesk
