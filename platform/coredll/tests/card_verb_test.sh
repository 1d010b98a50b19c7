#!/usr/bin/env bash
# "./tarvo card" on a running device: the card's folder appears in the device
# root and its name in the device key, once; names that are paths are refused.
set -u
tarvo=$1
: "${WINEPREFIX:?run through ./tarvo test}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/root"
printf 'DISPLAY=%q\nWINEPREFIX=%q\nROOT=%q\nXVFB_PID=\n' "$DISPLAY" "$WINEPREFIX" "$work/root" >"$work/run/state"
key='HKLM\SOFTWARE\Tarvo\Device'
cards() { wine reg query "$key" /v StorageCards </dev/null 2>/dev/null | tr -d '\r' \
  | sed -n 's/^ *StorageCards *REG_MULTI_SZ *//p'; }
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected $2, got $3"; fail=1; fi
}

wine reg delete "$key" /f </dev/null >/dev/null 2>&1
TARVO_BUILD=$work "$tarvo" card "Storage Card" || { echo "FAILED: card Storage Card"; fail=1; }
check "one card" 'Storage Card' "$(cards)"
TARVO_BUILD=$work "$tarvo" card SD || { echo "FAILED: card SD"; fail=1; }
TARVO_BUILD=$work "$tarvo" card SD || { echo "FAILED: card SD again"; fail=1; }
check "two cards, each once" 'Storage Card\0SD' "$(cards)"
[ -d "$work/root/Storage Card" ] && [ -d "$work/root/SD" ] || { echo "FAILED: card folders"; fail=1; }
for bad in "../x" "a/b" "" "-x" "a\\b"; do
  if TARVO_BUILD=$work "$tarvo" card "$bad" 2>/dev/null; then echo "FAILED: card '$bad' accepted"; fail=1; fi
done
check "cards after bad names" 'Storage Card\0SD' "$(cards)"
[ ! -e "$work/x" ] || { echo "FAILED: a folder outside the device root"; fail=1; }
wine reg delete "$key" /f </dev/null >/dev/null 2>&1
exit $fail
