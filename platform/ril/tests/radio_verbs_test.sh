#!/usr/bin/env bash
# "./tarvo contacts", "./tarvo radio" and "./tarvo call" on a running device:
# contacts land in the store, a call rings the phone with the ring tone
# setting, and a radio that is off takes no call.
set -u
tarvo=$1
image=$2
: "${WINEPREFIX:?run through ./tarvo test}"
work=$(mktemp -d)
trap 'rm -rf "$work"; wine reg delete "$sounds" /f </dev/null >/dev/null 2>&1' EXIT
mkdir -p "$work/run" "$work/root"
cp -a "$image/." "$work/root/"
ln -sfn "$work/root" "$WINEPREFIX/dosdevices/d:"
printf 'DISPLAY=%q\nWINEPREFIX=%q\nROOT=%q\nXVFB_PID=\n' "$DISPLAY" "$WINEPREFIX" "$work/root" >"$work/run/state"
sounds='HKCU\ControlPanel\Sounds\RingTone0'
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'"; fail=1; fi
}
run() { TARVO_BUILD=$work "$tarvo" "$@" </dev/null >/dev/null 2>&1; echo $?; }
last_ring() { grep -a 'phone rings with\|not taken' "$work/root/DeviceLog.txt" | tail -n1 | cut -d' ' -f3- | tr -d '\r'; }

printf 'BEGIN:VCARD\r\nFN:Ann Able\r\nCATEGORIES:Business\r\nTEL:5550100\r\nEND:VCARD\r\n' >"$work/cards.vcf"
check "contacts loads a vCard file" 0 "$(run contacts "$work/cards.vcf")"
check "the store holds it" 1 "$(grep -c 'FN:Ann Able' "$work/root/pim.vcf" 2>/dev/null)"
check "contacts without a file" 1 "$(run contacts "$work/missing.vcf")"

wine reg add "$sounds" /v Sound /t REG_SZ /d Bells.wav /f </dev/null >/dev/null 2>&1
check "call" 0 "$(run call 5550100)"
check "the phone rings with the setting" "phone rings with Bells.wav" "$(last_ring)"
check "radio off" 0 "$(run radio off)"
check "call while the radio is off" 1 "$(run call 5550100)"
check "no ring while off" "incoming call from 5550100 not taken: the radio is off" "$(last_ring)"
check "radio on" 0 "$(run radio on)"
check "call after on" 0 "$(run call 5550100)"
check "rings again" "phone rings with Bells.wav" "$(last_ring)"
for bad in "call" "radio" "radio sideways" "call 1 2"; do
  # shellcheck disable=SC2086
  check "refuses: $bad" 1 "$(run $bad)"
done
exit $fail
