#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (ASan and UBSan) in build-fuzz/ and runs each
# for a short time over its seed corpus.
#
#   fuzz/run.sh [target ...]     every target (fuzz_<name>, or <name>) when none is named
#
# FUZZ_SECONDS (default 20) is the time given to each target. New inputs go to
# build-fuzz/fuzz-work/<name>/, never into the committed corpus; an input that crashes, hangs or
# draws a sanitizer report is kept as build-fuzz/fuzz-artifacts/<name>-<kind>-<hash>. The
# script fails when any target found something.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VANTRI_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
jobs="${FUZZ_BUILD_JOBS:-$(nproc)}"

CC=clang CXX=clang++ "$root/scripts/configure.sh" "$build" -DVANTRI_FUZZ=ON -DVANTRI_TESTS=OFF \
  -DVANTRI_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1"

targets=()
for t in "$@"; do targets+=("${t#fuzz_}"); done
if ((${#targets[@]} == 0)); then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
cmake --build "$build" --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

# Leaks are not looked for: the readers under test free what they take, and Qt keeps caches
# for the life of the process that a leak report would name at every run.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen

failed=()
mkdir -p "$build/fuzz-artifacts"
for t in "${targets[@]}"; do
  corpus="$root/fuzz/corpus/$t"
  work="$build/fuzz-work/$t"
  mkdir -p "$work"
  echo "== fuzz_$t: ${seconds} s over $(find "$corpus" -type f | wc -l) seeds"
  if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$t-" "$work" "$corpus" \
      >"$build/fuzz-work/$t.log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$build/fuzz-work/$t.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz-work/$t.log" | tr '\n' ' ' || true
  echo
done
if ((${#failed[@]})); then
  echo "Fuzz targets that found a fault: ${failed[*]} (inputs in $build/fuzz-artifacts/)" >&2
  exit 1
fi
echo "Every fuzz target ran ${seconds} s without a fault."
