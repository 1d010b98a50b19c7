#!/usr/bin/env bash
# The screenshot tool gives the 240 x 320 device screen with what a program drew on it.
set -u
tools=$(cd "$(dirname "$0")/.." && pwd)
exec_dev="$1"   # the build's device-exec
probe="$2"      # probe.exe
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The probe paints the whole screen red until it is closed.
"$exec_dev" "$probe" window </dev/null >/dev/null 2>&1 &
pid=$!
pixel_of() { convert "$1" -format '%[pixel:p{120,160}]' info: 2>/dev/null; }
# Each step says when it is done, so that a test that runs out of time shows where it was.
step() { echo "$(date +%T) $*"; }
ok=1
if "$tools/screenshot" --wait 30; then
  step "the device screen is there"
  # The probe's red shows once it has painted; give it up to 10 s.
  for i in $(seq 50); do
    "$tools/screenshot" "$out/shot.png" 2>/dev/null && [ "$(pixel_of "$out/shot.png")" = "srgb(255,0,0)" ] && { ok=0; break; }
    sleep 0.2
  done
fi
step "screenshots taken"
size=$(identify -format '%wx%h' "$out/shot.png" 2>/dev/null)
pixel=$(pixel_of "$out/shot.png")
kill $pid 2>/dev/null; wine taskkill /f /im probe.exe </dev/null >/dev/null 2>&1
wait $pid 2>/dev/null
step "the probe has ended"
echo "screenshot size $size, pixel at (120, 160) $pixel"
[ "$size" = 240x320 ] || { echo "expected 240x320"; exit 1; }
[ $ok = 0 ] || { echo "expected srgb(255,0,0)"; exit 1; }
