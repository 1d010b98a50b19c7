# Sourced by the script tests that boot devices of their own (own build
# folder, run prefixes and Xvfb beside the device build they are given), with
# the tarvo script and the device build as $1 and $2:
#   $work, $results     the test's own folder; where screenshots are kept
#   check WHAT WANT GOT prints ok or FAILED (and sets fail=1); end with exit $fail
#   pixel FILE X Y      a screenshot's colour at (X, Y) as "r,g,b"
#   near RGB RGB        whether two colours are one on the 16-bit screen
#   wait_for_colour X Y RGB [not]
#                       up to 15 s until the device screen shows (or stops
#                       showing) that colour at (X, Y); the last look is $shot
#   cleanup_first       a function the test may define: run before the device
#                       is stopped when the test ends
tarvo=$1
build=$2   # the device build (build/win), used as it is
work=$(mktemp -d)
mkdir -p "$work/build"
ln -s "$build" "$work/build/win"
ln -s "$(dirname "$build")/prefix-template" "$work/build/prefix-template"
export TARVO_BUILD=$work/build TARVO_PREBUILT=1
unset DISPLAY WINEPREFIX
results=$build/test-results
own_device_cleanup() {
  if [ "$(type -t cleanup_first)" = function ]; then cleanup_first; fi
  "$tarvo" stop >/dev/null 2>&1
  rm -rf "$work"
}
trap own_device_cleanup EXIT

fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'"; fail=1; fi
}
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}
# (Within the screen's rounding of each channel.)
near() {
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, ","); split(b, y, ",");
    for (i = 1; i <= 3; i++) { d = x[i] - y[i]; if (d < -8 || d > 8) exit 1 } }'
}
shot=$work/shot.png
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
