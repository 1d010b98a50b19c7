#!/usr/bin/env bash
# The lock screen as a person meets it on a booted device: a PIN set with
# ./tarvo password, the lock screen switched on, a program in front, the
# device turned off and on; the lock screen comes up (kept as a screenshot),
# stays when its process is killed (the shell asks again), opens its keypad
# on a tap and lets the device go on the right PIN, with the program still there.
set -u
# shellcheck source=../../tools/tests/own_device.sh
. "$(dirname "$1")/tools/tests/own_device.sh"
taskbar_blue='0,32,132'
key_face='128,160,192'
# Opens the keypad with a tap on the picture; true when its key "1" shows.
open_keypad() {
  local _
  for _ in 1 2 3; do
    "$tarvo" tap 120 250 >/dev/null
    wait_for_colour 60 115 "$key_face" && return 0
  done
  return 1
}
# The Linux process ids of a device program of this test's prefixes.
pids_of() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$work/build/.*" || continue
    { tr '\0' ' ' <"$p/cmdline"; } 2>/dev/null | grep -qi "$1" && basename "$p"
  done
}

"$tarvo" run --root "$work/d" >"$work/run.out" 2>&1 || { cat "$work/run.out"; exit 1; }
prefix=$(sed -n 's/^WINEPREFIX=//p' "$work/build/run/state")
"$tarvo" password set 1357 || { echo "FAILED: password set"; exit 1; }
WINEPREFIX=$prefix wine reg add 'HKLM\ControlPanel\Password' /v Redirect /t REG_SZ /d '\Windows\gardo.cpl' /f \
  </dev/null >/dev/null 2>&1
check "the lock screen switched on" 1 \
  "$(WINEPREFIX=$prefix wine reg query 'HKLM\ControlPanel\Password' /v Redirect </dev/null 2>/dev/null | grep -c 'gardo.cpl')"

# A program in front: the control panel.
"$tarvo" start '\Windows\ctlpnl.exe' >/dev/null
sleep 2
"$tarvo" screenshot "$shot"
front=$(pixel "$shot" 120 200)

"$tarvo" key off
sleep 1
"$tarvo" key off
# The lock screen hides the task bar and covers everything.
for _ in $(seq 75); do
  "$tarvo" screenshot "$shot" >/dev/null 2>&1
  near "$(pixel "$shot" 120 1)" "$taskbar_blue" || break
  sleep 0.2
done
cp "$shot" "$results/lock_screen_e2e-locked.png"
check "the task bar is gone while locked" 1 "$(near "$(pixel "$shot" 120 1)" "$taskbar_blue" || echo 1)"
check "the lock screen has its keypad" 0 "$(open_keypad; echo $?)"
cp "$shot" "$results/lock_screen_e2e-keypad.png"

# Killed with its keypad open: the shell asks again and the device stays locked.
pids=$(pids_of 'lockprompt')
check "a prompt process holds the lock screen" 1 "$([ -n "$pids" ] && echo 1 || echo 0)"
for p in $pids; do kill -KILL "$p"; done
sleep 2
"$tarvo" screenshot "$shot"
check "still locked after the kill" 1 "$(near "$(pixel "$shot" 120 1)" "$taskbar_blue" || echo 1)"
check "the lock screen came back" 0 "$(open_keypad; echo $?)"

# The right PIN by taps on the keypad.
for key in "73 127" "169 127" "121 167" "73 207"; do
  "$tarvo" tap $key >/dev/null
  sleep 0.3
done
check "unlocked: the task bar is back" 0 "$(wait_for_colour 120 1 "$taskbar_blue"; echo $?)"
cp "$shot" "$results/lock_screen_e2e-unlocked.png"
check "the program in front is still there" 1 "$(near "$(pixel "$shot" 120 200)" "$front" && echo 1)"
grep -a "1357" "$work/d/DeviceLog.txt" >/dev/null && { echo "FAILED: the PIN is in the device log"; fail=1; }
exit $fail
