#!/usr/bin/env bash
# The lock screen switched on and used by taps alone on a booted device: a PIN
# set with ./tarvo password; GOption opened from the control panel's
# "KOVI Password" entry, "Enable KOVI password screen" ticked and the caption
# OK tapped; Restart opened from the Start menu, its lock area tapped; the
# lock screen comes up, and the PIN tapped on its keypad lets the device go.
set -u
tarvo=$1
build=$2   # the device build (build/win), used as it is
work=$(mktemp -d)
mkdir -p "$work/build"
ln -s "$build" "$work/build/win"
ln -s "$(dirname "$build")/prefix-template" "$work/build/prefix-template"
export TARVO_BUILD=$work/build TARVO_PREBUILT=1
unset DISPLAY WINEPREFIX
results=$build/test-results
cleanup() {
  "$tarvo" stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'"; fail=1; fi
}
# The colour at (x, y) of a screenshot, as "r,g,b".
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}
# Whether two "r,g,b" colours are the same on the 16-bit screen (within its rounding).
near() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, ","); split(b, y, ",");
    for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -8 || d > 8) exit 1 } }'
}
shot=$work/shot.png
# Waits up to 15 s for the screen's (x, y) to show (or, with "not", to stop showing) a colour near rgb.
wait_for_colour() {  # x y rgb [not]
  local _
  for _ in $(seq 75); do
    if "$tarvo" screenshot "$shot" >/dev/null 2>&1; then
      if [ "${4:-}" = not ]; then near "$(pixel "$shot" "$1" "$2")" "$3" || return 0
      else near "$(pixel "$shot" "$1" "$2")" "$3" && return 0; fi
    fi
    sleep 0.2
  done
  return 1
}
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
