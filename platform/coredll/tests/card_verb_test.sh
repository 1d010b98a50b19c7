#!/usr/bin/env bash
# "./tarvo card" on a running device: the card's folder appears in the device
# root and its name in the device key, once, with a device log line; a card
# that is in already and names that are paths are refused.
set -u
# shellcheck source=verb_device.sh
. "$(dirname "$0")/verb_device.sh"
key=$device_key
cards() { wine reg query "$key" /v StorageCards </dev/null 2>/dev/null | tr -d '\r' \
  | sed -n 's/^ *StorageCards *REG_MULTI_SZ *//p'; }

wine reg delete "$key" /f </dev/null >/dev/null 2>&1
run card "Storage Card" || { echo "FAILED: card Storage Card"; fail=1; }
check "one card" 'Storage Card' "$(cards)"
said=$(run card SD 2>&1) || { echo "FAILED: card SD"; fail=1; }
check "what card SD says" "tarvo: storage card SD inserted ($work/root/SD)" "$said"
# A card that is in already, or a folder of the device's own, is refused in one line.
mkdir -p "$work/root/My Documents"
for taken in SD sd "My Documents"; do
  if said=$(run card "$taken" 2>&1); then echo "FAILED: card '$taken' accepted"; fail=1; fi
  check "card '$taken' answers in one line" 1 "$(printf '%s\n' "$said" | wc -l)"
done
check "card SD again says so" "tarvo: a storage card called sd is already in" \
  "$(run card sd 2>&1)"
check "two cards, each once" 'Storage Card\0SD' "$(cards)"
[ -d "$work/root/Storage Card" ] && [ -d "$work/root/SD" ] || { echo "FAILED: card folders"; fail=1; }
check "one device log line per card" 2 "$(grep -c '^[0-9-]* [0-9:.]* storage card: .* inserted$' "$work/root/DeviceLog.txt")"
for bad in "../x" "a/b" "" "-x" "a\\b"; do
  if run card "$bad" 2>/dev/null; then echo "FAILED: card '$bad' accepted"; fail=1; fi
done
check "cards after bad names" 'Storage Card\0SD' "$(cards)"
[ ! -e "$work/x" ] || { echo "FAILED: a folder outside the device root"; fail=1; }
wine reg delete "$key" /f </dev/null >/dev/null 2>&1
exit $fail
