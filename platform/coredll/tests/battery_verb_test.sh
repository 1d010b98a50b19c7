#!/usr/bin/env bash
# "./tarvo battery" on a running device: the charge and the power source land
# in the device key that GetSystemPowerStatusEx reads, each change with a
# device log line; bad input changes nothing.
set -u
tarvo=$1
build=$2   # the device build, whose devctl the verb runs
: "${WINEPREFIX:?run through ./tarvo test}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/root"
ln -s "$build" "$work/win"
# The test prefix's device drive is this root, as a running device's is its own.
ln -sfn "$work/root" "$WINEPREFIX/dosdevices/d:"
printf 'DISPLAY=%q\nWINEPREFIX=%q\nROOT=%q\nXVFB_PID=\n' "$DISPLAY" "$WINEPREFIX" "$work/root" >"$work/run/state"
key='HKLM\SOFTWARE\Tarvo\Device'
value() { wine reg query "$key" /v "$1" </dev/null 2>/dev/null | awk -v n="$1" '$1 == n {print $3}' | tr -d '\r'; }
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected $2, got $3"; fail=1; fi
}

wine reg delete "$key" /f </dev/null >/dev/null 2>&1
said=$(TARVO_BUILD=$work "$tarvo" battery 42 ac 2>&1) || { echo "FAILED: battery 42 ac"; fail=1; }
check "what battery 42 ac says" "tarvo: the battery is at 42 %, the device on mains" "$said"
check "percent after 42 ac" 0x2a "$(value BatteryPercent)"
check "mains after 42 ac" 0x1 "$(value ACLine)"
TARVO_BUILD=$work "$tarvo" battery 7 || { echo "FAILED: battery 7"; fail=1; }
check "percent after 7" 0x7 "$(value BatteryPercent)"
check "mains kept without a source" 0x1 "$(value ACLine)"
TARVO_BUILD=$work "$tarvo" battery 100 battery || { echo "FAILED: battery 100 battery"; fail=1; }
check "mains after battery" 0x0 "$(value ACLine)"
for bad in "101" "-1" "x" "50 solar"; do
  # shellcheck disable=SC2086
  if TARVO_BUILD=$work "$tarvo" battery $bad 2>/dev/null; then echo "FAILED: battery $bad accepted"; fail=1; fi
done
check "percent after bad input" 0x64 "$(value BatteryPercent)"
check "one device log line per change" 3 "$(grep -c '^[0-9-]* [0-9:.]* battery: [0-9]* % on \(mains\|battery\)$' "$work/root/DeviceLog.txt")"
check "the last log line" "battery: 100 % on battery" "$(tail -n1 "$work/root/DeviceLog.txt" | cut -d' ' -f3-)"
wine reg delete "$key" /f </dev/null >/dev/null 2>&1
exit $fail
