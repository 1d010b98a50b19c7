#!/usr/bin/env bash
# The suite's programs include only what a handheld's programs could see: no
# private header of the platform (what only the emulated device has: its own
# registry key, its log lines, the shell's power requests ...) and not the
# device log. Only platform/, tools/ and the tests include those.
set -u
top=$1
cd "$top" || exit 1
found=$(grep -rnE '#include *[<"]([^">]*/)?([a-z_]+_private|device_log)\.h[">]' \
  --include='*.cpp' --include='*.h' --include='*.rc' . \
  | grep -vE '^\./(platform|tools|build[^/]*)/|/tests/')
if [ -n "$found" ]; then
  echo "FAILED: the suite's programs include private headers of the platform:"
  echo "$found"
  exit 1
fi
# The check would pass on a tree it cannot read: make sure it saw the platform's.
grep -rqE '#include "coredll_private\.h"' platform || { echo "FAILED: no private header seen in $top"; exit 1; }
echo "ok: no program of the suite includes a private header of the platform"
