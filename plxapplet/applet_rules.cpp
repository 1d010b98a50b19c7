#include "applet_rules.h"

namespace plxapplet {

DWORD PollSeconds(bool present, DWORD batteryTime) {
  if (!present || batteryTime == 0) return kPollSecondsDefault;
  if (batteryTime < kPollSecondsMin) return kPollSecondsMin;
  if (batteryTime > kPollSecondsMax) return kPollSecondsMax;
  return batteryTime;
}

int BatteryIconFor(int read, BYTE acLineStatus, BYTE batteryFlag, BYTE lifePercent) {
  if (!read || batteryFlag == 255) return kIconBatteryUnknown;
  if (acLineStatus == 1) return kIconBatteryMains;
  // An unknown charge (255) on battery is no state to draw as full.
  if (lifePercent > 100) return kIconBatteryUnknown;
  if (lifePercent < 40) return kIconBatteryLow;
  if (lifePercent < 80) return kIconBatteryHalf;
  return kIconBatteryFull;
}

TapAction TapAt(unsigned x, int current, int* page) {
  if (x < static_cast<unsigned>(kDateRight)) return TapAction::kControlPanel;
  const unsigned column = (x - kDateRight) / kColumnWidth;
  if (column == kOptionsColumn) return TapAction::kOptions;
  if (column > kOptionsColumn || static_cast<int>(column) == current) return TapAction::kNothing;
  *page = static_cast<int>(column);
  return TapAction::kPage;
}

}  // namespace plxapplet
