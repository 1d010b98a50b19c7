// TodayBattery.dll: the main battery's charge on the Today screen, with an
// options dialog (ordinal 241, dialog 500) that chooses whether the charge
// is also written out in per cent.
//
// Names in this file:
//   the options dialog's controls, the item key's value kValueShowPercent
#pragma once

namespace todayitems {

// Check box of dialog 500: "Show the charge in per cent".
constexpr int kShowPercentCheck = 501;
// DWORD of the item's key: 1 (also when missing) shows the per cent text.
constexpr wchar_t kValueShowPercent[] = L"ShowPercent";

}  // namespace todayitems
