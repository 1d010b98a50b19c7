#!/usr/bin/env bash
# The desktop beside the device, as a person uses them: on a device booted
# without the suite, DeskSetup on the desktop's own screen installs Remote,
# the Password product and Callora by clicks; their programs then start on
# the device from the Start menu and the control panel (among them the
# Password product's GOption, seen on the screen); the device's Remote
# connects to the desktop viewer that DeskSetup started, whose window shows
# the device screen pixel for pixel, and a click in it reaches the device.
# Runs on devices of its own (own build folder, prefixes, Xvfbs).
set -u
# shellcheck source=../../tools/tests/own_device.sh
. "$(dirname "$1")/tools/tests/own_device.sh"
root=$work/device
shots=$results
cleanup_first() { "$tarvo" desktop stop >/dev/null 2>&1; }
# wait_for SECONDS COMMAND...: until the command succeeds.
wait_for() {
  local tries=$(( $1 * 10 ))
  shift
  while [ $tries -gt 0 ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
in_log() { grep -qF -- "$1" "$root/DeviceLog.txt"; }
# desk VERB ARGS: the desktop driver, on the desktop's screen.
desk() {
  (
    set -o pipefail
    . "$work/build/run/desktop-state"
    export DISPLAY WINEPREFIX
    cd "$WINEPREFIX/drive_c" && wine "$build/testbin/deskdrive.exe" "$@" </dev/null 2>&1 | tr -d '\r'
  )
}
# on_device PROGRAM ARGS...: a program of the build run on the device's screen.
on_device() {
  (
    . "$work/build/run/state"
    export DISPLAY WINEPREFIX
    cd "$ROOT" && WINEPATH='D:\Windows' wine "$@" </dev/null >/dev/null 2>&1
  )
}
# device_wait CLASS SECONDS: a window of that class shows on the device.
device_wait() { on_device "$build/testbin/deskdrive.exe" shown "$1" "$2"; }
# device_front CLASS SECONDS: a window of that class is in front on the device.
device_front() { on_device "$build/testbin/deskdrive.exe" front "$1" "$2"; }
# device_has CLASS SECONDS: a window of that class, shown or hidden, on the device.
device_has() { on_device "$build/tools/devctl.exe" wait "$1" "$2"; }
# 5-6-5 values of a PNG's pixels in a rectangle, one line of hex.
pixels565() {  # FILE X Y W H
  convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | python3 -c '
import sys
d = sys.stdin.buffer.read()
print(bytes(b for i in range(0, len(d), 3) for b in ((d[i] >> 3) << 3 | (d[i+1] >> 5), ((d[i+1] >> 2) & 7) << 5 | d[i+2] >> 3)).hex())'
}

# viewer_shows_device SCALE: 1 once the viewer's client area (at vx, vy) shows
# the device screen at that scale, pixel for pixel, within 10 s; else 0, with
# both pictures kept beside the results.
viewer_shows_device() {
  local w=$((240 * $1)) h=$((320 * $1)) _
  for _ in $(seq 20); do
    "$tarvo" screenshot "$work/device.png"
    "$tarvo" desktop screenshot "$work/desktop.png"
    convert "$work/device.png" -scale "$((100 * $1))%" "$work/device-scaled.png"
    if [ "$(pixels565 "$work/device-scaled.png" 0 0 $w $h)" = "$(pixels565 "$work/desktop.png" "$vx" "$vy" $w $h)" ]; then
      echo 1
      return
    fi
    sleep 0.5
  done
  cp "$work/device.png" "$shots/desktop_e2e-device-$1.png"
  cp "$work/desktop.png" "$shots/desktop_e2e-viewer-$1.png"
  echo 0
}

# The remote display's port is the protocol's, 987, and other tests of this
# machine listen on 127.0.0.1:987: this test's viewer listens on an address of
# the loopback network of its own, and the device's Remote is told to connect there.
h=$(printf '%s' "$work" | cksum | cut -d' ' -f1)
viewer_address=127.$((h % 200 + 20)).$((h / 200 % 250 + 1)).$((h / 50000 % 250 + 1))
# reg_add STATE ARGS: wine reg add in the prefix of that state file.
reg_add() {
  local state=$1
  shift
  (. "$state"; export DISPLAY WINEPREFIX; wine reg add "$@" /f </dev/null >/dev/null 2>&1)
}

# --- a device without the suite, and the desktop beside it ---------------------
"$tarvo" run --root "$root" --without-suite >"$work/run.out" 2>&1
check "the bare device boots" 0 $?
check "it has no ToneDesk" 0 "$(ls "$root/Windows/ToneDesk.exe" 2>/dev/null | wc -l)"
check "it has no lock screen" 0 "$(ls "$root/Windows/gardo.cpl" 2>/dev/null | wc -l)"
"$tarvo" desktop >"$work/desktop.out" 2>&1
check "the desktop starts" 0 $?
reg_add "$work/build/run/desktop-state" 'HKCU\Software\Tarvo\Mirrview' /v ListenAddress /d "$viewer_address"
reg_add "$work/build/run/state" 'HKLM\ControlPanel\KOVI Remote' /v Host /d "$viewer_address"

# --- DeskSetup by clicks: Remote, Password and Callora -----------------------------
page1="Install KOVI Software - Step 1 of 3"
page2="Install KOVI Software - Setup 2 of 3"
page3="Install KOVI Software - Step 3 of 3"
check "DeskSetup opens on the desktop" 0 "$(desk wait "$page1" 30 >/dev/null; echo $?)"
desk click "$page1" 1
check "the product page follows" 0 "$(desk wait "$page2" 10 >/dev/null; echo $?)"
desk click "$page2" Plexa     # off
desk click "$page2" Rousa     # off
desk click "$page2" Callora   # on
check "the ticks: Remote, Password, Callora" "1 0 0 1 1" \
  "$(for p in Remote Plexa Rousa Password Callora; do desk checked "$page2" $p; done | tr '\n' ' ' | sed 's/ $//')"
desk click "$page2" 1
for product in Callora Gardo Remote; do
  wait_for 60 in_log "synclink: installed $product"
  check "the device installed $product" 0 "$(in_log "synclink: installed $product"; echo $?)"
done
check "ToneDesk is on the device" 1 "$(ls "$root/Windows/ToneDesk.exe" 2>/dev/null | wc -l)"
check "the lock screen is on the device" 1 "$(ls "$root/Windows/gardo.cpl" 2>/dev/null | wc -l)"
check "nothing of Rousa" 0 "$(ls "$root/Windows/Rousa.exe" 2>/dev/null | wc -l)"
"$tarvo" desktop screenshot "$shots/desktop_e2e-installed.png"
desk wait "$page3" 10 >/dev/null
desk click "$page3" 1   # Finish: the viewer is copied and started
check "the desktop viewer starts" 0 "$(desk wait Mirrview 20 >/dev/null; echo $?)"

# --- the programs start on the device: the control panel and the Start menu --------
# The Start menu: a row of 22 pixels per shortcut below the 26-pixel task bar,
# in name order (GOption, Remote, Restart, ToneDesk, ViewOption), then
# Settings; the control panel: one row of 36 pixels per applet from y 50
# (Password, KOVI Password, Callora).
"$tarvo" tap 12 12
check "the Start menu opens" 0 "$(device_wait TarvoStartMenu 10; echo $?)"
"$tarvo" tap 40 149
wait_for 10 in_log "control panel: (main page)"
check "Settings opens the control panel" 0 "$(in_log "control panel: (main page)"; echo $?)"
"$tarvo" screenshot "$shots/desktop_e2e-control-panel.png"
"$tarvo" tap 60 139
check "Callora's applet starts ToneDesk" 0 "$(device_wait CLASS_SET_RINGS 10; echo $?)"
# A Start menu opened before ToneDesk has taken the front would close when it does.
check "ToneDesk comes to the front" 0 "$(device_front CLASS_SET_RINGS 10; echo $?)"
# The Password product's settings program, GOption, from the first row: its
# page is on the screen once both its headers, "Password" at the top of the
# work area and "Pictures" 135 pixels below, show in their colour (0, 64,
# 128), 5-6-5 0x0210 (ToneDesk behind it has one header of that colour only).
"$tarvo" tap 12 12
device_wait TarvoStartMenu 10
"$tarvo" tap 40 37
header_pixels() {  # FILE Y: pixels of the header colour in the 80 x 16 pixels at (0, Y)
  pixels565 "$1" 0 "$2" 80 16 | grep -o '....' | grep -c '^0210$'
}
goption_shows() {
  local _
  device_wait GARDO_OPTION 10 || { "$tarvo" screenshot "$shots/desktop_e2e-goption.png"; echo 0; return; }
  for _ in $(seq 20); do
    "$tarvo" screenshot "$work/goption.png"
    if [ "$(header_pixels "$work/goption.png" 27)" -ge 20 ] && [ "$(header_pixels "$work/goption.png" 162)" -ge 20 ]; then
      echo 1
      return
    fi
    sleep 0.5
  done
  cp "$work/goption.png" "$shots/desktop_e2e-goption.png"
  echo 0
}
check "the Password product's GOption starts from the Start menu and shows its page" 1 "$(goption_shows)"
check "GOption comes to the front" 0 "$(device_front GARDO_OPTION 10; echo $?)"
"$tarvo" tap 12 12
device_wait TarvoStartMenu 10
"$tarvo" tap 40 59
wait_for 10 in_log 'start menu: starts \Windows\Start Menu\Programs\Remote.lnk'
check "Remote starts from the Start menu" 0 "$(in_log 'start menu: starts \Windows\Start Menu\Programs\Remote.lnk'; echo $?)"
check "Remote runs" 0 "$(device_has REMOTE_CLASS 10; echo $?)"

# --- Remote and the desktop viewer ---------------------------------------------------
# A second start of the running Remote connects it to the viewer.
"$tarvo" start '\Windows\Remote.exe'
check "Remote connects to the desktop viewer" 0 "$(desk wait "Mirrview - connected" 20 >/dev/null; echo $?)"
read -r vx vy vw vh < <(desk where "Mirrview - connected")
check "the viewer shows the screen at 1:1" "240 320" "$vw $vh"
check "the viewer's window shows the device screen, pixel for pixel" 1 "$(viewer_shows_device 1)"
# At 2:1 (View > Double size) each device pixel is two by two.
desk command "Mirrview - connected" 102 >/dev/null
wait_for 10 desk wait "Mirrview - connected" 1
read -r vx vy vw vh < <(desk where "Mirrview - connected")
check "the viewer shows the screen at 2:1" "480 640" "$vw $vh"
check "at 2:1 too" 1 "$(viewer_shows_device 2)"
# A click on the Start icon in the viewer's window (at 2:1, twice as far in).
desk clickat "Mirrview - connected" 24 24 >/dev/null
check "a click in the viewer reaches the device" 0 "$(device_wait TarvoStartMenu 10; echo $?)"
"$tarvo" screenshot "$shots/desktop_e2e-after-click.png"

exit $fail
