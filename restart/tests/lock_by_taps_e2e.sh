#!/usr/bin/env bash
# The lock screen switched on and used by taps alone on a booted device: a PIN
# set with ./tarvo password; GOption opened from the control panel's
# "KOVI Password" entry, "Enable KOVI password screen" ticked and the caption
# OK tapped; Restart opened from the Start menu, its lock area tapped; the
# lock screen comes up, and the PIN tapped on its keypad lets the device go.
set -u
# shellcheck source=../../tools/tests/own_device.sh
. "$(dirname "$1")/tools/tests/own_device.sh"
taskbar_blue='0,32,132'
menu_border='156,158,156'
panel_caption='49,150,255'
rule_black='0,0,0'
face_title='49,81,123'
key_face='128,160,192'
redirect() {
  WINEPREFIX=$prefix wine reg query 'HKLM\ControlPanel\Password' /v Redirect </dev/null 2>/dev/null \
    | grep -c 'gardo.cpl'
}
# Waits up to 15 s until no program of the device's prefix runs NAME; 0 once none does.
device_program_gone() {  # NAME.exe
  local _ p running
  for _ in $(seq 75); do
    running=0
    for p in $(grep -lzisx -- ".*$1" /proc/[0-9]*/cmdline 2>/dev/null); do
      grep -qzxF "WINEPREFIX=$prefix" "${p%/cmdline}/environ" 2>/dev/null && running=1
    done
    [ $running = 0 ] && return 0
    sleep 0.2
  done
  return 1
}
# Opens the Start menu and taps its row at y.
start_menu() {  # y
  "$tarvo" tap 12 13 >/dev/null
  wait_for_colour 149 100 "$menu_border" || return 1
  "$tarvo" tap 40 "$1" >/dev/null
}

"$tarvo" run --root "$work/d" >"$work/run.out" 2>&1 || { cat "$work/run.out"; exit 1; }
prefix=$(sed -n 's/^WINEPREFIX=//p' "$work/build/run/state")
"$tarvo" password set 1357 || { echo "FAILED: password set"; exit 1; }
check "the lock screen is off at first" 0 "$(redirect)"

# The control panel from the Start menu's last row, then its "KOVI Password".
check "the control panel opens" 0 "$(start_menu 192; wait_for_colour 120 38 "$panel_caption"; echo $?)"
"$tarvo" tap 80 103 >/dev/null
check "GOption opens from the control panel" 0 "$(wait_for_colour 100 49 "$rule_black"; echo $?)"
cp "$shot" "$results/lock_by_taps_e2e-goption.png"
"$tarvo" tap 22 66 >/dev/null
sleep 1
"$tarvo" tap 228 13 >/dev/null
for _ in $(seq 50); do [ "$(redirect)" = 1 ] && break; sleep 0.2; done
check "GOption switched the lock screen on" 1 "$(redirect)"
# A window that goes hands the activation on, and the Start menu closes when
# it loses the activation: it opens once GOption has ended.
check "GOption ends after its OK" 0 "$(device_program_gone GOption.exe; echo $?)"

# Restart from the Start menu; its lock area.
check "Restart opens from the Start menu" 0 "$(start_menu 104; wait_for_colour 120 90 "$face_title"; echo $?)"
cp "$shot" "$results/lock_by_taps_e2e-restart.png"
"$tarvo" tap 55 170 >/dev/null
check "the lock screen hides the task bar" 0 "$(wait_for_colour 120 1 "$taskbar_blue" not; echo $?)"
cp "$shot" "$results/lock_by_taps_e2e-locked.png"
opened=1
for _ in 1 2 3; do
  "$tarvo" tap 120 250 >/dev/null
  wait_for_colour 60 115 "$key_face" && { opened=0; break; }
done
check "the lock screen opens its keypad" 0 "$opened"
for key in "73 127" "169 127" "121 167" "73 207"; do
  "$tarvo" tap $key >/dev/null
  sleep 0.3
done
check "unlocked: the task bar is back" 0 "$(wait_for_colour 120 1 "$taskbar_blue"; echo $?)"
check "Restart finished after the lock" 0 "$(wait_for_colour 120 90 "$face_title" not; echo $?)"
cp "$shot" "$results/lock_by_taps_e2e-unlocked.png"
check "the lock screen is still on" 1 "$(redirect)"
grep -a "1357" "$work/d/DeviceLog.txt" >/dev/null && { echo "FAILED: the PIN is in the device log"; fail=1; }
exit $fail
