// The Today pages store: up to four saved sets of Today items (which items,
// their order, the date line and a theme), kept in the registry beside the
// platform's own Today keys, and the operations that save the live Today
// screen into the store and restore a page onto it.
//
// The options program, the switcher and the Today item all compile this unit
// in; it holds no state of its own between calls, the registry is the store.
//
// Names in this file:
//   registry keys and values of the store and of the platform's Today screen
//   kReloadWParam, kRestoreSettleMs, kThemeWaitMs, kThemeClass, kDefaultTheme
//   RestorePage, ReloadTodayScreen, WaitForReloadBroadcast, SnapshotItems, CopyItemKey, RemoveItemEverywhere,
//   CheckDumpEntry, PruneDisabledItems, DisableAllItems, EnablePageItems,
//   ApplyTheme, WriteSkin, SetUseStartImage, IsCurrentSkin
#pragma once
#include <windows.h>

namespace plexa {

// Keys of the store, all below HKEY_LOCAL_MACHINE.
constexpr wchar_t kPlexaKey[] = L"SOFTWARE\\KOVI\\Plexa";
constexpr wchar_t kDumpKey[] = L"SOFTWARE\\KOVI\\Plexa\\Dump";
constexpr int kPageCount = 4;
// Page index 0 to 3 selects one of these.
constexpr const wchar_t* kPageKeys[kPageCount] = {
    L"SOFTWARE\\KOVI\\Plexa\\Page1", L"SOFTWARE\\KOVI\\Plexa\\Page2",
    L"SOFTWARE\\KOVI\\Plexa\\Page3", L"SOFTWARE\\KOVI\\Plexa\\Page4"};
// The options program's shortcut, which the switcher and the Today item run.
constexpr wchar_t kOptionsShortcut[] = L"\\Windows\\PlxOption.lnk";
// The suite's own Today item: its template laid down at installation, and the
// name its key has in the Today list, the dump and the pages.
constexpr wchar_t kOwnItemTemplateKey[] = L"SOFTWARE\\KOVI\\Plexa\\KOVI Plexa";
constexpr wchar_t kOwnItemName[] = L"KOVI Plexa";

// Values of the settings key kPlexaKey, with what a missing value means.
constexpr wchar_t kValueCurrent[] = L"Current";        // page restored last; 0
constexpr wchar_t kValuePluginMode[] = L"PluginMode";  // 1 Today item, 0 switcher; 0
constexpr wchar_t kValueAdvanced[] = L"Advanced";      // 1 test mode (pruning); 0
constexpr wchar_t kValueBatteryOn[] = L"BatteryON";    // battery icon; on
constexpr wchar_t kValueBatteryTime[] = L"BatteryTime";  // seconds between checks
constexpr DWORD kBatteryTimeDefault = 60;

// Values of a page key.
constexpr wchar_t kValueDate[] = L"Date";  // 1 date line shown (also the platform's value); 1
constexpr wchar_t kValueTheme[] = L"Theme";
constexpr wchar_t kValueThemeEnabled[] = L"ThemeEnabled";
// Values of an item entry of a page (and of the platform's item keys).
constexpr wchar_t kValueEnabled[] = L"Enabled";
constexpr wchar_t kValueOrder[] = L"Order";
constexpr wchar_t kValueOption[] = L"Option";  // the item has an options dialog

// The platform's Today screen.
constexpr wchar_t kTodayKey[] = L"SOFTWARE\\Microsoft\\Today";
constexpr wchar_t kTodayItemsKey[] = L"SOFTWARE\\Microsoft\\Today\\Items";
constexpr wchar_t kValueDll[] = L"DLL";
constexpr wchar_t kValueType[] = L"Type";
// "Type" of an item that a library of its own implements.
constexpr DWORD kCustomItemType = 4;
// A carrier's item that test-mode pruning never deletes (the quotes are part of the name).
constexpr wchar_t kCarrierItemName[] = L"\"T-Mobile\"";
// Below HKEY_CURRENT_USER, written from the root as the handheld takes it.
constexpr wchar_t kUserTodayKey[] = L"\\Software\\Microsoft\\Today";
constexpr wchar_t kValueSkin[] = L"Skin";
constexpr wchar_t kValueUseStartImage[] = L"UseStartImage";
constexpr wchar_t kValueWatermark[] = L"Watermark";
// Below HKEY_LOCAL_MACHINE: colours a theme sets, named by decimal numbers.
constexpr wchar_t kColorKey[] = L"Software\\Microsoft\\Color";
// Theme artwork the platform draws from.
constexpr const wchar_t* kThemeArtwork[] = {
    L"\\windows\\tdywater.gif", L"\\windows\\stwater.gif", L"\\windows\\at2k.atc",
    L"\\windows\\at2k.swf", L"\\windows\\at2k.htm"};
// The first two: the watermark pictures that the default theme removes.
constexpr int kWatermarkPictureCount = 2;

// Theme "Theme" value meaning the platform's own theme.
constexpr wchar_t kDefaultTheme[] = L"<default>";
// The shell class that runs a theme file.
constexpr wchar_t kThemeClass[] = L"tdyskin";
// The longest wait for a theme run, in milliseconds.
constexpr DWORD kThemeWaitMs = 30000;

// wParam of the WM_WININICHANGE broadcast that makes the Today screen reload.
constexpr WPARAM kReloadWParam = 0xF2;
// How long a restore waits after the broadcast before it returns.
constexpr DWORD kRestoreSettleMs = 600;

// Characters of an item key name and of the theme path, without the terminator.
constexpr DWORD kItemNameChars = 260;

// Shows page (0 to 3) on the Today screen: saves the live items into the dump,
// optionally prunes disabled item keys, disables every item, enables and orders
// the page's items from their dump copies, applies the page's theme and date
// line (dateOff hides it whatever the page says), tells the Today screen to
// reload and records the page as "Current". Other indexes change nothing.
void RestorePage(int page, int dateOff, int prune);

// Tells the Today screen to reload its items, without waiting: the reload
// message goes to every top-level window from a thread of its own.
void ReloadTodayScreen();

// Waits up to timeoutMs for the last reload broadcast to reach every
// window, serving this thread's messages meanwhile; 1 when it has (or there
// was none). A program that ends right after a restore calls it first: the
// broadcast runs on a thread of its own, which would end with the program.
int WaitForReloadBroadcast(DWORD timeoutMs);

// Copies every Today item key into the dump, keeping dump entries of items gone.
void SnapshotItems();

// Replaces the key destination (below HKEY_LOCAL_MACHINE) with a copy of the
// DWORD, string and binary values of source; then writes "Order" = order when
// order is nonzero and "Enabled" = 1 when enable is 1. A source that cannot
// be opened leaves the destination as it was.
void CopyItemKey(const wchar_t* destination, const wchar_t* source, DWORD order, int enable);

// Deletes the item from the Today list, the dump and the four pages.
void RemoveItemEverywhere(const wchar_t* name);

// 1 when the dump entry can be registered again; a custom item whose library
// file is gone is removed everywhere and reported as 0.
int CheckDumpEntry(const wchar_t* name);

// Deletes every Today item key whose "Enabled" is 0 or missing, except the carrier's.
void PruneDisabledItems();

// Writes "Enabled" = 0 into every Today item key.
void DisableAllItems();

// Rebuilds and enables the Today item keys that the page key names as enabled,
// and writes the page's date line setting to the Today screen.
void EnablePageItems(const wchar_t* pageKey);

// Makes theme (a theme file path or kDefaultTheme) the Today screen's theme
// unless it already is; 0 for an empty theme, 1 otherwise.
int ApplyTheme(const wchar_t* theme);

// Records theme as the theme applied last ("Skin").
void WriteSkin(const wchar_t* theme);

// Writes "UseStartImage" = 1 when flag is nonzero, deletes it otherwise.
void SetUseStartImage(int flag);

// 1 when theme equals the recorded "Skin", compared without regard to case.
int IsCurrentSkin(const wchar_t* theme);

}  // namespace plexa
