#!/usr/bin/env bash
# Checks that every C++ source and header of the repository follows .clang-format, as CI does
# before it builds: shows each place that differs and fails. To format a file in place:
#
#   clang-format -i <file>
#
# clang-format is in scripts/packages-test.txt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v clang-format >/dev/null || { echo "check-format: needs clang-format (scripts/setup.sh test)" >&2; exit 2; }
cd "$root"
if ! git ls-files -z -- '*.cpp' '*.h' |
     xargs -0 -n 40 -P "$(nproc)" clang-format --style=file --dry-run -Werror; then
  echo "check-format: the places above do not follow .clang-format; run clang-format -i on their files" >&2
  exit 1
fi
echo "check-format: every source follows .clang-format"
