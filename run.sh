#!/usr/bin/env bash
# Installs what building and running need, builds the program in Release (without the
# tests) and starts vantri99.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh" build run
"$root/scripts/configure.sh" "$root/build" -DVANTRI_TESTS=OFF
cmake --build "$root/build" --parallel "$(nproc)" --target vantri99
exec "$root/build/vantri99" "$@"
