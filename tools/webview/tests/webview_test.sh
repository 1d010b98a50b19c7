#!/usr/bin/env bash
# "./tarvo view" on a running device, used from a real browser (Chromium,
# headless, driven by the browser automation library): the page's picture
# equals the device's own screenshot, a tap and a key press in the page
# change the device, the 2:1 view maps its points back to device pixels,
# and the device log shows beside the picture.
set -u
tarvo=$1
build=$2   # the device build
: "${WINEPREFIX:?run through ./tarvo test}"
: "${DISPLAY:?run through ./tarvo test}"
native=$(dirname "$build")/native
node_modules=$(dirname "$build")/node/node_modules
work=$(mktemp -d)
# A port of this machine that nothing holds (another test run may be using any fixed one).
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
view=
cleanup() {
  [ -n "$view" ] && kill "$view" 2>/dev/null
  wait 2>/dev/null
  # What the test started on the device ends with it (the prefix serves other tests).
  for program in Remote.exe probe.exe; do wine taskkill /F /IM "$program" </dev/null >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" "$work/root"
ln -s "$build" "$work/win"
ln -s "$native" "$work/native"
cp -a "$build/image/." "$work/root/"
cp -a "$build/testbin/." "$work/root/Windows/"
ln -sfn "$work/root" "$WINEPREFIX/dosdevices/d:"
printf 'DISPLAY=%q\nWINEPREFIX=%q\nROOT=%q\nXVFB_PID=\n' "$DISPLAY" "$WINEPREFIX" "$work/root" >"$work/run/state"
echo "device log line for the page" >"$work/root/DeviceLog.txt"

# A window of the device's that shows what reaches it: red, blue after a
# tap, green after a key press.
TARVO_BUILD=$work "$tarvo" start '\Windows\probe.exe' window || { echo "FAILED: the probe window"; exit 1; }
TARVO_BUILD=$work "$tarvo" view "$port" >"$work/view.log" 2>&1 &
view=$!
# (Remote connects and sends its first frame within seconds, more on a loaded machine)
for i in $(seq 600); do
  curl -s "http://127.0.0.1:$port/status" 2>/dev/null | grep -q '"frame":[1-9]' && break
  sleep 0.2
done
curl -s "http://127.0.0.1:$port/status" | grep -q '"connected":true' \
  || { echo "FAILED: Remote never connected to the web view"; cat "$work/view.log"; exit 1; }

status=0
CHROMIUM=${CHROMIUM:-$(command -v chromium)} NODE_PATH=$node_modules TARVO="$tarvo" TARVO_BUILD=$work WORK=$work \
  node "$(dirname "$0")/webview_browser.mjs" "http://127.0.0.1:$port/" || status=1
# A refusal of the page's server is an answer, not a crash.
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected $2, got $3"; status=1; fi
}
check "a tap outside the numbers refused" 400 \
  "$(curl -s -o /dev/null -w '%{http_code}' -X POST "http://127.0.0.1:$port/tap?x=-1&y=5")"
check "a key outside the codes refused" 400 \
  "$(curl -s -o /dev/null -w '%{http_code}' -X POST "http://127.0.0.1:$port/key?vk=999")"
check "served on this machine only" "" "$(ss -ltn "sport = :$port" | awk 'NR>1 {print $4}' | grep -v '^127.0.0.1:')"
exit $status
