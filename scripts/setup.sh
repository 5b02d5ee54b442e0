#!/usr/bin/env bash
# Installs the Debian packages of the named sets that are missing: "build"
# (scripts/packages-build.txt), "run" (scripts/packages-run.txt) and "test"
# (scripts/packages-test.txt); with no argument, all three. Safe to run again: it only acts
# on what is missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

sets=("$@")
if ((${#sets[@]} == 0)); then sets=(build run test); fi
wanted=()
for set in "${sets[@]}"; do
  case "$set" in
    build | run | test) ;;
    *) echo "setup.sh: unknown package set '$set' (build, run or test)" >&2; exit 2 ;;
  esac
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v -E '^\s*(#|$)' "$root/scripts/packages-$set.txt")
done
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
