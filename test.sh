#!/usr/bin/env bash
# Installs what is missing, builds every test and runs them all through CTest.
# VANTRI_SANITIZE=1 builds the tests with AddressSanitizer and UBSan in build-asan/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh" build run test
if [ "${VANTRI_SANITIZE:-0}" = 1 ]; then
  build="$root/build-asan"
  "$root/scripts/configure.sh" "$build" -DVANTRI_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DVANTRI_SANITIZE=ON
else
  build="$root/build"
  "$root/scripts/configure.sh" "$build" -DVANTRI_TESTS=ON
fi
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
# A test that fails is run once more before the run counts it failed: the device and
# window tests wait on real timers and sockets, which a loaded machine can starve. Every
# test that needed its second run is listed at the end, so that it is seen and mended.
log="$build/Testing/test-run.log"
mkdir -p "$build/Testing"
set +e
# On a machine of fewer than four processors, twice as many tests as processors run side by
# side: many of them wait (database writes synced to the disk, timers of the simulated
# devices, child processes), so that one test uses the processor another leaves. With more
# processors, one test each: the capture tests keep their timing. VANTRI_TEST_JOBS sets another
# number.
cpus=$(nproc)
jobs=$(( cpus < 4 ? 2 * cpus : cpus ))
ctest --output-on-failure --parallel "${VANTRI_TEST_JOBS:-$jobs}" --timeout 600 \
  --repeat until-pass:2 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
"$root/scripts/second_runs.sh" "$log"
exit "$status"
