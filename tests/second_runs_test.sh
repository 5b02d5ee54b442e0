#!/usr/bin/env bash
# The test command's list of tests that needed a second run, on a real CTest run with
# --repeat until-pass:2 of a small project: a test that fails once, one that passes, one
# that is skipped, one that always fails and one that times out once.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(second_runs NONE)
enable_testing()
# Fails its first run, passes its second (a mark file between the runs).
add_test(NAME Flaky.FailsOnce COMMAND sh -c "if [ -f mark1 ]; then exit 0; fi; touch mark1; exit 1")
add_test(NAME Slow.TimesOutOnce COMMAND sh -c "if [ -f mark2 ]; then exit 0; fi; touch mark2; sleep 30")
set_tests_properties(Slow.TimesOutOnce PROPERTIES TIMEOUT 1)
add_test(NAME Steady.Passes COMMAND true)
add_test(NAME Optional.Skipped COMMAND sh -c "exit 77")
set_tests_properties(Optional.Skipped PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME Broken.AlwaysFails COMMAND false)
CMAKE
cmake -S "$work" -B "$work/build" >/dev/null
status=0
(cd "$work/build" && ctest --output-on-failure --parallel 2 --repeat until-pass:2 >"$work/run.log" 2>&1) || status=$?
if [ "$status" -eq 0 ]; then
  echo "the run with an always failing test passed"; exit 1
fi
out="$("$script" "$work/run.log")"
expected="Tests that needed a second run: Flaky.FailsOnce Slow.TimesOutOnce"
if [ "$out" != "$expected" ]; then
  echo "got:      $out"; echo "expected: $expected"; cat "$work/run.log"; exit 1
fi
# A run where everything passes at once lists none.
(cd "$work/build" && ctest -R Steady --repeat until-pass:2 >"$work/run2.log" 2>&1)
out="$("$script" "$work/run2.log")"
[ "$out" = "Tests that needed a second run: none" ] || { echo "got: $out"; exit 1; }
echo "ok"
