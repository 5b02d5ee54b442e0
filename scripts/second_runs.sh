#!/usr/bin/env bash
# Reads the output of a CTest run made with --repeat until-pass:N (file $1) and prints the
# tests that failed a run and passed a later one: "Tests that needed a second run: ...".
# Tests that failed every run are CTest's own list ("The following tests FAILED").
set -euo pipefail
log="$1"
# A failed run: "  12/340 Test  #57: Suite.Name ....***Failed  1.2 sec" (the repeat has no
# count), also ***Timeout and ***Exception; ***Skipped is no failure.
mapfile -t failedOnce < <(grep -v -E '\*\*\*Skipped' "$log" |
  sed -nE 's/^ *([0-9]+\/[0-9]+ )?Test +#[0-9]+: ([^ ]+) \.*\*\*\*.*$/\2/p' | sort -u)
# The tests that failed in the end: "	 57 - Suite.Name (Failed)" after CTest's summary line.
mapfile -t failedAtEnd < <(sed -n '/^The following tests FAILED:/,$p' "$log" |
  sed -nE 's/^[[:space:]]+[0-9]+ - ([^ ]+) \(.*\)$/\1/p' | sort -u)
mapfile -t retried < <(comm -23 <(printf '%s\n' "${failedOnce[@]}" | sed '/^$/d') \
  <(printf '%s\n' "${failedAtEnd[@]}" | sed '/^$/d'))
if ((${#retried[@]})); then
  echo "Tests that needed a second run: ${retried[*]}"
else
  echo "Tests that needed a second run: none"
fi
