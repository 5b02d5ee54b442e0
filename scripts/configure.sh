#!/usr/bin/env bash
# Configures build folder $1 (default: build) with the extra CMake arguments that follow.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"; shift || true
gen=()
if command -v ninja >/dev/null 2>&1; then gen=(-G Ninja); fi
# A compiler cache, where there is one, makes rebuilds of other checkouts cheap.
if command -v ccache >/dev/null 2>&1; then
  gen+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${gen[@]}" "$@"
else
  cmake -S "$root" -B "$build" "$@" >/dev/null
fi
