#!/usr/bin/env bash
# "./tarvo password" and "./tarvo owner" on a running device: the password
# goes through the platform's call (a salted hash and the owner key's type,
# never the text in a file or the log); the owner's name replaces only the
# name field of the owner record; bad input changes nothing.
set -u
# shellcheck source=verb_device.sh
. "$(dirname "$0")/verb_device.sh"
owner='HKCU\ControlPanel\Owner' device=$device_key
wine reg delete "$device" /v PasswordHash /f </dev/null >/dev/null 2>&1

secret='Tulip 42'
run password set "$secret" || { echo "FAILED: password set"; fail=1; }
check "a strong password's type" 02 "$(value "$owner" PowrPass)"
[ -n "$(value "$device" PasswordHash)" ] && echo "ok: a hash is kept" || { echo "FAILED: no hash"; fail=1; }
if grep -rqa "$secret" "$work/root" || wine reg query "$device" </dev/null 2>/dev/null | grep -qa "$secret"; then
  echo "FAILED: the password's text landed on the device"; fail=1
else
  echo "ok: the text is nowhere on the device"
fi
grep -q "password: set" "$work/root/DeviceLog.txt" && echo "ok: logged" || { echo "FAILED: not logged"; fail=1; }
hash=$(value "$device" PasswordHash)
run password set 1234 || { echo "FAILED: password set 1234 over another"; fail=1; }
check "a PIN's type" 01 "$(value "$owner" PowrPass)"
[ "$hash" != "$(value "$device" PasswordHash)" ] && echo "ok: the hash changed" || { echo "FAILED: same hash"; fail=1; }
for bad in "set" "set ''" "reset x" "clear x"; do
  eval "args=($bad)"
  run password "${args[@]}" >/dev/null 2>&1 && { echo "FAILED: password $bad accepted"; fail=1; }
done
check "bad input kept the PIN" 01 "$(value "$owner" PowrPass)"
run password clear || { echo "FAILED: password clear"; fail=1; }
check "no password's type" 00 "$(value "$owner" PowrPass)"
check "no hash" "" "$(value "$device" PasswordHash)"

# The owner record: name at character 0, the company at character 36 stays.
company=$(python3 -c 'import sys; r=bytearray(640); r[72:72+18]="Tarvo Ltd".encode("utf-16-le"); sys.stdout.write(r.hex())')
wine reg add "$owner" /v Owner /t REG_BINARY /d "$company" /f </dev/null >/dev/null 2>&1
run owner "Ada Lovelace" || { echo "FAILED: owner"; fail=1; }
fields() { value "$owner" Owner | python3 -c '
import sys
r = bytes.fromhex(sys.stdin.read().strip())
field = lambda at: r[at*2:].decode("utf-16-le").split("\0")[0]
print(len(r), field(0), field(36), sep="|")'; }
check "the owner record" "640|Ada Lovelace|Tarvo Ltd" "$(fields)"
run owner "$(printf 'x%.0s' {1..36})" >/dev/null 2>&1 && { echo "FAILED: a 36-character name accepted"; fail=1; }
run owner "Al" || { echo "FAILED: a shorter name"; fail=1; }
check "a shorter name leaves nothing of the longer" "640|Al|Tarvo Ltd" "$(fields)"
exit $fail
