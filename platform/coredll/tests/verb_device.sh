# Sourced by the tests of the device verbs, with the tarvo script and the
# device build as $1 and $2: a running device of their own (a device root
# from the built image on drive D:, the run state the verbs load) and the
# helpers they check it with.
#   run VERB ARGS       ./tarvo VERB ARGS on that device
#   check WHAT WANT GOT prints ok or FAILED (and sets fail=1)
#   value KEY NAME      a registry value's data as reg prints it
#   $device_key         the emulated device's own registry key
tarvo=$1 build=$2
: "${WINEPREFIX:?run through ./tarvo test}"
# shellcheck source=/dev/null
. "$build/device-names.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/root" "$work/win"
# The verbs find their device tools in the build they are given.
ln -s "$build/tools" "$work/win/tools"
ln -s "$build/device-hosts" "$work/win/device-hosts"
cp -a "$build/image/." "$work/root/"
ln -sfn "$work/root" "$WINEPREFIX/dosdevices/d:"
printf 'DISPLAY=%q\nWINEPREFIX=%q\nROOT=%q\nXVFB_PID=\n' "$DISPLAY" "$WINEPREFIX" "$work/root" >"$work/run/state"
fail=0
run() { TARVO_BUILD=$work "$tarvo" "$@"; }
check() {
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'"; fail=1; fi
}
value() { wine reg query "$1" /v "$2" </dev/null 2>/dev/null | awk -v n="$2" '$1 == n {print $3}' | tr -d '\r'; }
