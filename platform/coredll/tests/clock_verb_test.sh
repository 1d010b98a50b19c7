#!/usr/bin/env bash
# "./tarvo clock" on a running device: sets, prints and frees the device
# clock; a text that is no clock time is refused with the format it wants and
# changes nothing. This machine's clock is never touched.
set -u
# shellcheck source=verb_device.sh
. "$(dirname "$0")/verb_device.sh"
host_before=$(date +%s)

run clock "2026-12-31 23:59:50" || { echo "FAILED: clock 2026-12-31 23:59:50"; fail=1; }
shown=$(run clock | tr -d '\r')
case "$shown" in
  "2026-12-31 23:59:5"?) echo "ok: the clock reads $shown" ;;
  *) echo "FAILED: the clock reads '$shown'"; fail=1 ;;
esac
sleep 1.2
later=$(run clock | tr -d '\r')
[[ "$later" > "$shown" ]] && echo "ok: it runs on ($later)" || { echo "FAILED: it stood at $later"; fail=1; }

for bad in "2026-02-30 10:00:00" "31.12.2026 23:59" "2026-12-31T23:59:50" "soon" "2026-12-31 23:59:50 x"; do
  err=$(run clock "$bad" 2>&1) && { echo "FAILED: clock '$bad' accepted"; fail=1; }
  case "$err" in *"YYYY-MM-DD HH:MM:SS"*) echo "ok: '$bad' refused with the format" ;;
    *) echo "FAILED: '$bad' refused without the format: $err"; fail=1 ;; esac
done
case "$(run clock | tr -d '\r')" in
  "2026-12-31 23:59:5"? | "2027-01-01 00:00:0"?) echo "ok: refused texts left the clock alone" ;;
  *) echo "FAILED: a refused text moved the clock"; fail=1 ;;
esac
run clock "a" "b" 2>/dev/null && { echo "FAILED: two arguments accepted"; fail=1; }

run clock now || { echo "FAILED: clock now"; fail=1; }
device=$(date -d "$(run clock | tr -d '\r')" +%s)
host_after=$(date +%s)
if [ "$device" -ge $((host_before - 1)) ] && [ "$device" -le $((host_after + 1)) ]; then
  echo "ok: after now the device follows this machine"
else
  echo "FAILED: after now the device reads $(run clock), this machine $(date '+%F %T')"; fail=1
fi
exit $fail
