// The Today item's decisions, apart from its window: how often it checks the
// battery, which battery icon a power state shows, what a tap at x does.
//
// Names in this file:
//   kPollSecondsDefault, kPollSecondsMin, kPollSecondsMax, PollSeconds
//   the icon numbers, BatteryIconFor
//   TapAction, TapAt, the tap columns
#pragma once
#include <windows.h>

namespace plxapplet {

// Seconds between battery checks: "BatteryTime" missing or 0 takes the
// default; below the minimum is raised to it, above the maximum lowered.
constexpr DWORD kPollSecondsDefault = 60;
constexpr DWORD kPollSecondsMin = 10;
constexpr DWORD kPollSecondsMax = 3600;
DWORD PollSeconds(bool present, DWORD batteryTime);

// Icons of the library's resources.
constexpr int kIconPage1 = 101;  // pages 1 to 4: kIconPage1 + page
constexpr int kIconOptions = 105;
constexpr int kIconItem = 106;
constexpr int kIconBatteryLow = 107;      // below 40 %
constexpr int kIconBatteryFull = 109;     // 80 % and more
constexpr int kIconBatteryHalf = 110;     // 40 % to 79 %
constexpr int kIconBatteryMains = 111;    // on external power
constexpr int kIconBatteryUnknown = 112;  // state unavailable

// The battery icon for a power state read (read 0: the call failed).
int BatteryIconFor(int read, BYTE acLineStatus, BYTE batteryFlag, BYTE lifePercent);

// The item's line: the date up to x 149, then four page buttons 18 pixels
// apart from x 150, then the options icon from x 222.
constexpr int kDateRight = 150;
constexpr int kColumnWidth = 18;
constexpr int kOptionsColumn = 4;
enum class TapAction { kControlPanel, kOptions, kPage, kNothing };
// What a tap at x (unsigned, as the message carries it) asks for; *page is
// the page for kPage. A tap on the current page, or right of the options
// icon on a wider screen, does nothing.
TapAction TapAt(unsigned x, int current, int* page);

}  // namespace plxapplet
