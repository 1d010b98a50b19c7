// Storage cards: on the handheld a card shows as a folder of the root whose
// attributes include FILE_ATTRIBUTE_TEMPORARY. The emulated device's cards are
// the root folders named in the device key (kStorageCardsValue); listings of
// the root mark them so.
#include <windows.h>

#include <wchar.h>

#include "coredll.h"
#include "coredll_private.h"

using namespace coredll;

namespace {

// Root listings open at once; one beyond these lists without marks.
constexpr int kMaxRootSearches = 16;
constexpr DWORD kCardListChars = 1024;

SRWLOCK g_lock = SRWLOCK_INIT;
HANDLE g_rootSearches[kMaxRootSearches];

// "\*", "\*.*", "D:\*": a pattern of the root folder itself.
bool IsRootPattern(const wchar_t* pattern) {
  if (!pattern) return false;
  if (pattern[0] && pattern[1] == L':') pattern += 2;
  return pattern[0] == L'\\' && !wcschr(pattern + 1, L'\\');
}

bool IsCardName(const wchar_t* name) {
  wchar_t cards[kCardListChars] = {};
  DWORD bytes = sizeof(cards) - 2 * sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kDeviceKey, kStorageCardsValue, RRF_RT_REG_MULTI_SZ, nullptr,
                   cards, &bytes) != ERROR_SUCCESS)
    return false;
  for (const wchar_t* card = cards; *card; card += wcslen(card) + 1)
    if (_wcsicmp(card, name) == 0) return true;
  return false;
}

void MarkCard(WIN32_FIND_DATAW* data) {
  if ((data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsCardName(data->cFileName))
    data->dwFileAttributes |= FILE_ATTRIBUTE_TEMPORARY;
}

// The slot holding search (a free one for null); -1 when there is none.
int SlotOf(HANDLE search) {
  for (int i = 0; i < kMaxRootSearches; ++i)
    if (g_rootSearches[i] == search) return i;
  return -1;
}

bool IsRootSearch(HANDLE search) {
  AcquireSRWLockShared(&g_lock);
  const bool root = SlotOf(search) >= 0;
  ReleaseSRWLockShared(&g_lock);
  return root;
}

}  // namespace

extern "C" {

HANDLE WINAPI CoreFindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
  HANDLE search = FindFirstFileW(pattern, data);
  if (search == INVALID_HANDLE_VALUE || !IsRootPattern(pattern)) return search;
  AcquireSRWLockExclusive(&g_lock);
  const int slot = SlotOf(nullptr);
  if (slot >= 0) g_rootSearches[slot] = search;
  ReleaseSRWLockExclusive(&g_lock);
  MarkCard(data);
  return search;
}

BOOL WINAPI CoreFindNextFileW(HANDLE search, WIN32_FIND_DATAW* data) {
  if (!FindNextFileW(search, data)) return FALSE;
  if (IsRootSearch(search)) MarkCard(data);
  return TRUE;
}

BOOL WINAPI CoreFindClose(HANDLE search) {
  AcquireSRWLockExclusive(&g_lock);
  const int slot = search ? SlotOf(search) : -1;
  if (slot >= 0) g_rootSearches[slot] = nullptr;
  ReleaseSRWLockExclusive(&g_lock);
  return FindClose(search);
}

}  // extern "C"
