#!/usr/bin/env bash
# "./tarvo run" and the verbs as a newcomer meets them, on devices of this
# test's own (own build folder, run prefixes, Xvfb): a boot interrupted at an
# awkward moment leaves nothing behind; the first boot from no run prefix at
# all comes up; every verb given bad arguments or a missing file answers in
# one line; a started ".cpl" opens in the control panel; each device root
# keeps its own registry.
set -u
# shellcheck source=own_device.sh
. "$(dirname "$0")/own_device.sh"
state=$work/build/run/state
# Wine processes of this test's prefixes, once those that are ending have
# had up to 5 s to go.
# "0", or how many and which, so that a failure names what stayed.
wine_processes() {
  local p n tries names
  for tries in $(seq 50); do
    n=0 names=
    for p in /proc/[0-9]*; do
      tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$work/build/.*" || continue
      n=$((n + 1)) names="$names; $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null | sed 's/ *$//')"
    done
    [ $n -eq 0 ] && break
    sleep 0.1
  done
  echo "$n${names:+:${names#;}}"
}
# The prefix (registry) of a device root, by the name the run gives it.
prefix_of() { ls -d "$work/build/run/prefixes/$(basename "$1")"-* 2>/dev/null; }

# --- a boot interrupted once the device has started coming up ---------------
"$tarvo" run --root "$work/a" >"$work/a.out" 2>&1 &
run=$!
for _ in $(seq 300); do [ -s "$state" ] && break; sleep 0.1; done
xvfb=$(sed -n 's/^XVFB_PID=//p' "$state" 2>/dev/null)
kill -TERM $run
wait $run
status=$?
check "interrupted run fails" 1 "$([ $status -ne 0 ] && echo 1 || echo 0)"
check "no state file after it" "" "$(ls "$state" 2>/dev/null)"
for _ in $(seq 30); do kill -0 "$xvfb" 2>/dev/null || break; sleep 0.1; done
check "its Xvfb is gone" 1 "$([ -n "$xvfb" ] && ! kill -0 "$xvfb" 2>/dev/null && echo 1 || echo 0)"
check "no Wine process of it" 0 "$(wine_processes)"
check "no half-made prefix" "" "$(ls -d "$work"/build/run/prefixes/*.new 2>/dev/null)"
check "it says so" 1 "$(grep -c 'the device did not boot' "$work/a.out")"

# --- the first boot from no run prefix ---------------------------------------
check "no prefix for root b yet" "" "$(prefix_of "$work/b")"
out=$("$tarvo" run --root "$work/b" 2>&1)
check "first boot of b" 0 $?
check "first boot says it is up" 1 "$(grep -c '^tarvo: the device is up' <<<"$out")"
"$tarvo" screenshot "$work/shot.png"
# The task bar's blue along the top.
check "task bar on the screen" '0,32,132' \
  "$(convert "$work/shot.png" -format '%[fx:int(255*p{120,1}.r+.5)],%[fx:int(255*p{120,1}.g+.5)],%[fx:int(255*p{120,1}.b+.5)]' info:)"
out=$("$tarvo" run --root "$work/b" 2>&1)
check "second run while up" "0 tarvo: a device is already running; ./tarvo stop ends it" "$? $out"

# --- every verb answers in one line --------------------------------------------
printf 'no card here\n' >"$work/empty.vcf"
printf '22#\\Windows\\Missing.exe' >"$work/b/Windows/Broken.lnk"
refuses() {  # refuses EXPECTED-TEXT ARGS...: fails fast, in one line naming it
  local expected=$1 said status start
  shift
  start=$(date +%s)
  said=$("$tarvo" "$@" 2>&1)
  status=$?
  local what="./tarvo $*"
  check "$what fails" 1 "$([ $status -ne 0 ] && echo 1 || echo 0)"
  check "$what answers in one line" 1 "$(printf '%s\n' "$said" | wc -l)"
  check "$what says why" 1 "$(grep -cF -- "$expected" <<<"$said")"
  check "$what names no helper" 0 "$(grep -c 'devctl\|pimload\|viewer[.:]' <<<"$said")"
  check "$what answers at once" 1 "$([ $(( $(date +%s) - start )) -lt 10 ] && echo 1 || echo 0)"
}
refuses 'unknown verb "frob"' frob
refuses 'usage: ./tarvo stop' stop now
refuses 'no key "nosuch"' key nosuch
refuses 'usage: ./tarvo tap X Y' tap 1
refuses '(240, 10) is outside the 240 x 320 screen' tap 240 10
refuses '(0, 320) is outside the 240 x 320 screen' hold 0 320
refuses 'usage: ./tarvo battery PERCENT' battery 101
refuses 'usage: ./tarvo card NAME' card a/b
refuses "looked for $work/b/Windows/NoSuch.exe" start '\Windows\NoSuch.exe'
refuses "which is not on the device (looked for $work/b/Windows/Missing.exe)" start '\Windows\Broken.lnk'
refuses "no such file on this machine: $work/none.vcf" contacts "$work/none.vcf"
refuses "no contact in $work/empty.vcf" contacts "$work/empty.vcf"
refuses 'usage: ./tarvo viewer FILE.png' viewer "$work/x.png" soon

# --- a started ".cpl" opens in the control panel -------------------------------
out=$("$tarvo" start '\Windows\cplmain.cpl' 1,0 2>&1)
check "start of a .cpl" "0 " "$? $out"
for _ in $(seq 50); do grep -q 'control panel: "D:\\Windows\\cplmain.cpl" 1,0' "$work/b/DeviceLog.txt" && break; sleep 0.1; done
check "the control panel opened it" 1 "$(grep -c 'control panel: "D:\\Windows\\cplmain.cpl" 1,0$' "$work/b/DeviceLog.txt")"

# --- one device, one root: b's setting stays with b ---------------------------
"$tarvo" battery 33 >/dev/null 2>&1
"$tarvo" stop >/dev/null 2>&1
check "b's registry keeps its battery" 1 "$(grep -c '"BatteryPercent"=dword:00000021' "$(prefix_of "$work/b")/system.reg")"
out=$("$tarvo" run --root "$work/c" 2>&1)
check "boot of c" 0 $?
"$tarvo" stop >/dev/null 2>&1
check "c has a registry of its own" 1 "$([ -n "$(prefix_of "$work/c")" ] && [ "$(prefix_of "$work/c")" != "$(prefix_of "$work/b")" ] && echo 1 || echo 0)"
check "c's registry lacks b's battery" 0 "$(grep -c '"BatteryPercent"=dword:00000021' "$(prefix_of "$work/c")/system.reg")"
check "nothing left running" 0 "$(wine_processes)"
exit $fail
