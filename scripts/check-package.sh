#!/usr/bin/env bash
# Checks the Debian package with lintian, as Debian checks the packages it accepts: any error
# or warning fails.
#
#   scripts/check-package.sh <package.deb | build-folder>
#
# A build folder means its newest vantri_*.deb (made there with "cpack -G DEB"). lintian is in
# scripts/packages-test.txt.
set -euo pipefail
pkg="${1:?usage: check-package.sh <package.deb | build-folder>}"
if [ -d "$pkg" ]; then
  pkg="$(ls -t "$pkg"/vantri_*.deb 2>/dev/null | head -1 || true)"
  [ -n "$pkg" ] || { echo "check-package: no vantri_*.deb in $1 (run cpack -G DEB there)" >&2; exit 2; }
fi
[ -f "$pkg" ] || { echo "check-package: no package $pkg" >&2; exit 2; }
command -v lintian >/dev/null || { echo "check-package: needs lintian (scripts/setup.sh test)" >&2; exit 2; }
echo "lintian $pkg"
lintian --fail-on error,warning --display-level ">=warning" "$pkg"
echo "check-package: lintian found no error and no warning"
