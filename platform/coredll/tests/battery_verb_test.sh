#!/usr/bin/env bash
# "./tarvo battery" on a running device: the charge and the power source land
# in the device key that GetSystemPowerStatusEx reads, each change with a
# device log line; bad input changes nothing.
set -u
# shellcheck source=verb_device.sh
. "$(dirname "$0")/verb_device.sh"
key=$device_key

wine reg delete "$key" /f </dev/null >/dev/null 2>&1
said=$(run battery 42 ac 2>&1) || { echo "FAILED: battery 42 ac"; fail=1; }
check "what battery 42 ac says" "tarvo: the battery is at 42 %, the device on mains" "$said"
check "percent after 42 ac" 0x2a "$(value "$key" BatteryPercent)"
check "mains after 42 ac" 0x1 "$(value "$key" ACLine)"
run battery 7 || { echo "FAILED: battery 7"; fail=1; }
check "percent after 7" 0x7 "$(value "$key" BatteryPercent)"
check "mains kept without a source" 0x1 "$(value "$key" ACLine)"
run battery 100 battery || { echo "FAILED: battery 100 battery"; fail=1; }
check "mains after battery" 0x0 "$(value "$key" ACLine)"
for bad in "101" "-1" "x" "50 solar"; do
  # shellcheck disable=SC2086
  if run battery $bad 2>/dev/null; then echo "FAILED: battery $bad accepted"; fail=1; fi
done
check "percent after bad input" 0x64 "$(value "$key" BatteryPercent)"
check "one device log line per change" 3 "$(grep -c '^[0-9-]* [0-9:.]* battery: [0-9]* % on \(mains\|battery\)$' "$work/root/DeviceLog.txt")"
check "the last log line" "battery: 100 % on battery" "$(tail -n1 "$work/root/DeviceLog.txt" | cut -d' ' -f3-)"
wine reg delete "$key" /f </dev/null >/dev/null 2>&1
exit $fail
