#!/usr/bin/env bash
# Installs the Debian package on a fresh Debian 12 system and starts the installed programs:
# a clean root made by debootstrap (minbase, from the mirror of the host's apt sources), where
# "apt-get install --no-install-recommends ./vantri_<version>_<arch>.deb" brings only what the
# package's own Depends name. The installed vantri99 then starts offscreen as an ordinary user
# starts it from the desktop menu (no VANTRI_HOME; a write into /usr fails as on a
# practitioner's machine), its default program folder (~/.local/share/Vantri/Vantri99) holding
# a saved simulated board and a language so that no dialog and no login stop the start; the
# Wi-Fi tool starts too when the package holds it. Started means: the database created in the
# program folder, still running after TRY_SECONDS, nothing written outside the user's folders.
#
#   scripts/try-package-in-fresh-root.sh <package.deb | build-folder> [work-folder]
#
# Needs root, debootstrap and the network mirror; takes a few minutes. The last line printed is
#   try-package: install <ok|FAILED> (...); vantri99 <ok|FAILED> (...); qzwificfg <ok|FAILED|not packaged> (...)
# and the exit code is 0 only when all are ok. TRY_SECONDS (default 60) is how long the program
# must keep running; TRY_KEEP=1 keeps the work folder (the root unmounted); TRY_BASE=<folder>
# copies a root debootstrap made earlier the same way (never used itself) instead of making one.
set -uo pipefail
pkg="${1:?usage: try-package-in-fresh-root.sh <package.deb | build-folder> [work-folder]}"
if [ -d "$pkg" ]; then
  # The newest package of a build folder.
  pkg="$(ls -t "$pkg"/vantri_*.deb 2>/dev/null | head -1)"
  [ -n "$pkg" ] || { echo "try-package: no vantri_*.deb in $1 (run cpack -G DEB there)"; exit 2; }
fi
[ -f "$pkg" ] || { echo "try-package: no package $pkg"; exit 2; }
pkg="$(cd "$(dirname "$pkg")" && pwd)/$(basename "$pkg")"
[ "$(id -u)" = 0 ] || { echo "try-package: needs root"; exit 2; }
seconds="${TRY_SECONDS:-60}"
W="${2:-$(mktemp -d "${TMPDIR:-/tmp}/try-package.XXXXXX")}"
mkdir -p "$W" || exit 2
R="$W/root"
say() { echo "[$(date +%T)] $*" >&2; }

mirror=""
for f in /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list; do
  [ -f "$f" ] || continue
  mirror=$(awk '/^URIs:/ {print $2; exit} /^deb / && $2 !~ /security/ {print $2; exit}' "$f")
  [ -n "$mirror" ] && break
done
[ -n "$mirror" ] || { echo "try-package: no Debian mirror in the apt sources"; exit 2; }
command -v debootstrap >/dev/null || { echo "try-package: needs debootstrap (apt-get install debootstrap)"; exit 2; }

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" 2>/dev/null
  done
  # Never remove a root that still has something mounted in it.
  if grep -q " $R/" /proc/mounts; then say "still mounted under $R: left in place"; return; fi
  [ "${TRY_KEEP:-0}" = 1 ] && { say "kept $W"; return; }
  rm -rf --one-file-system "$W"
}
trap cleanup EXIT

if [ -n "${TRY_BASE:-}" ]; then
  say "copy of the fresh root $TRY_BASE into $R"
  [ -x "$TRY_BASE/usr/bin/apt-get" ] || { echo "try-package: $TRY_BASE is not a debootstrapped root"; exit 2; }
  cp -a --one-file-system "$TRY_BASE" "$R" || { echo "try-package: copy of $TRY_BASE failed"; exit 2; }
else
  say "debootstrap bookworm (minbase) into $R"
  mkdir -p "$R"
  debootstrap --variant=minbase bookworm "$R" "$mirror" > "$W/debootstrap.log" 2>&1 \
    || { tail -5 "$W/debootstrap.log"; echo "try-package: debootstrap failed"; exit 2; }
fi
for m in proc sys dev dev/pts; do mount --bind "/$m" "$R/$m" && mounted+=("$R/$m"); done
cp /etc/resolv.conf "$R/etc/resolv.conf" 2>/dev/null
# Inside the root, a fresh machine's environment: nothing of the caller's.
clean_env=(/usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TERM=dumb)
in_root() { chroot "$R" "${clean_env[@]}" HOME=/root "$@"; }

say "apt-get install ./$(basename "$pkg") (log: $W/install.log)"
cp "$pkg" "$R/tmp/"
in_root /bin/sh -c "cd /tmp && apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./$(basename "$pkg")" \
  > "$W/install.log" 2>&1
irc=$?
if [ $irc -ne 0 ]; then
  tail -15 "$W/install.log" >&2
  echo "try-package: install FAILED (apt-get exit $irc); vantri99 not tried; qzwificfg not tried"
  exit 1
fi
newly=$(grep -oE '[0-9]+ newly installed' "$W/install.log" | tail -1)
ires="ok (${newly:-packages installed})"
in_root dpkg -L vantri > "$W/files.txt"

# An ordinary user whose default program folder holds a saved simulated board and a language.
in_root useradd -m -s /bin/bash practitioner || { echo "try-package: useradd failed"; exit 2; }
user_home=/home/practitioner
folder="$user_home/.local/share/Vantri/Vantri99"
mkdir -p "$R$folder"
printf '[Main]\r\nLanguage=1\r\nShowLog=0\r\n[Plate]\r\nSimulation=1\r\nCarte=1\r\nMatrice=1\r\nInterface=0\r\n' \
  > "$R$folder/vantrid10.ini"
in_root chown -R practitioner:practitioner "$user_home/.local"
touch "$W/before-run"
as_user() {
  chroot --userspec=practitioner:practitioner "$R" "${clean_env[@]}" HOME="$user_home" USER=practitioner \
    QT_QPA_PLATFORM=offscreen /bin/sh -c "cd $user_home && exec \"\$@\"" sh "$@"
}
# What a run says about a file it could not find or a place it could not write.
complaints() {
  grep -i -E "cannot|can't|could not|not found|no such|failed|unable|permission denied|read-only" "$1" \
    | grep -v -i -E "nmcli" | sort | uniq -c | sort -rn | head -8 | sed 's/^/  /' >&2
}

say "vantri99 offscreen as practitioner, $seconds s (log: $W/run.log)"
as_user timeout -s TERM "$seconds" vantri99 > "$W/run.log" 2>&1
rrc=$?
db="$R$folder/Data/DBVantri.fdb"
if [ $rrc -eq 124 ] && [ -f "$db" ]; then
  rres="ok (started, created its database, still running after $seconds s)"
elif [ $rrc -eq 124 ]; then
  rres="FAILED (no database in the program folder after $seconds s)"
else
  why="exit $rrc"; [ $rrc -gt 128 ] && why="exit $rrc, killed by signal $((rrc - 128))"
  rres="FAILED (ended by itself, $why; last words: $(grep -v -E '^\s*$' "$W/run.log" | tail -1 | cut -c1-100))"
fi
complaints "$W/run.log"
say "the program folder holds: $(cd "$R$folder" && find . -mindepth 1 -maxdepth 2 | sort | tr '\n' ' ')"

wrc=124
if grep -q '^/usr/bin/qzwificfg$' "$W/files.txt"; then
  say "qzwificfg offscreen as practitioner, 15 s (log: $W/wifi.log)"
  as_user timeout -s TERM 15 qzwificfg > "$W/wifi.log" 2>&1
  wrc=$?
  if [ $wrc -eq 124 ]; then wres="ok (started, still running after 15 s)"
  else
    why="exit $wrc"; [ $wrc -gt 128 ] && why="exit $wrc, killed by signal $((wrc - 128))"
    wres="FAILED (ended by itself, $why; last words: $(grep -v -E '^\s*$' "$W/wifi.log" | tail -1 | cut -c1-100))"
  fi
  complaints "$W/wifi.log"
else
  wres="not packaged"
fi

# The runs write only into the user's folders and the temporary ones.
written=$(find "$R" -xdev -newer "$W/before-run" -type f \
  ! -path "$R/home/*" ! -path "$R/tmp/*" ! -path "$R/var/tmp/*" ! -path "$R/run/*" -printf '/%P\n' | head -5)
if [ -n "$written" ]; then
  say "written outside the user's and temporary folders: $(echo "$written" | tr '\n' ' ')"
  rres="$rres, but wrote outside the user's folders"
  rrc=1
fi

echo "try-package: install $ires; vantri99 $rres; qzwificfg $wres"
[ $rrc -eq 124 ] && [ $wrc -eq 124 ]
