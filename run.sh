#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and starts vantri99.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/configure.sh" "$root/build"
cmake --build "$root/build" --parallel "$(nproc)"
if [ -x "$root/build/vantri99" ]; then
  exec "$root/build/vantri99" "$@"
fi
echo "vantri99 has no main window yet. Built in $root/build:"
find "$root/build" -maxdepth 3 -type f -executable \( -name 'test_*' -o -name 'bench_*' -o -name 'vantri99' -o -name 'qzwificfg' \) -printf '  %P\n' | sort
echo "Run the tests with ./test.sh"
