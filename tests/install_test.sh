#!/usr/bin/env bash
# install_test.sh <build folder> <probe executable>: installs the build with cmake --install into
# a temporary DESTDIR under prefix /usr, checks the layout (programs in bin/, the program's
# files in share/vantri/, its Qt Multimedia module in lib/<multiarch>/vantri/, desktop entry, icon and
# AppStream metadata, which must validate, the manual pages, the licence and the changelog as
# Debian wants them), that the programs do not link the libraries they load at their first use,
# then runs the probe from the installed bin/ folder with a new program folder.
set -euo pipefail
build="$1"
probe="$2"
dest="$(mktemp -d)"
home="$(mktemp -d)"
trap 'rm -rf "$dest" "$home"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
usr="$dest/usr"
failed=0
expect() {
  if [ ! -e "$usr/$1" ]; then
    echo "missing from the installation: $1"
    failed=1
  fi
}
for f in bin/vantri99 bin/qzwificfg \
  share/vantri/pepites/splash.png share/vantri/pepites/FPI_1.bmp share/vantri/pepites/picto \
  share/vantri/AlarmAnt.wav share/vantri/AlarmLat.wav \
  share/vantri/FPI.html share/vantri/CPEI_EN.html share/vantri/Bessou_IT.html \
  share/applications/org.vantri.Vantri.desktop \
  share/icons/hicolor/scalable/apps/org.vantri.Vantri.svg \
  share/metainfo/org.vantri.Vantri.metainfo.xml \
  share/man/man1/vantri99.1.gz share/man/man1/qzwificfg.1.gz \
  share/doc/vantri/copyright share/doc/vantri/changelog.gz; do
  expect "$f"
done
# Qt Multimedia's module, in the multiarch library folder (lib/vantri without one).
module="$(cd "$usr" && ls -d lib/*/vantri/vantri-media.so lib/vantri/vantri-media.so 2>/dev/null | head -1 || true)"
[ -n "$module" ] || { echo "missing from the installation: lib/<multiarch>/vantri/vantri-media.so"; failed=1; }
# The manual pages and the changelog are compressed as Debian ships them (gzip -9n: no file
# name and no time stamp in the header: flags 0, time 0), and the manual pages read without a
# warning.
for f in share/man/man1/vantri99.1.gz share/man/man1/qzwificfg.1.gz share/doc/vantri/changelog.gz; do
  [ -e "$usr/$f" ] || continue
  header="$(od -An -tx1 -N10 "$usr/$f" | tr -d ' \n')"
  case "$header" in
    1f8b08000000000002*) ;;
    *) echo "$f is not compressed with gzip -9n (header $header)"; failed=1 ;;
  esac
done
for p in vantri99 qzwificfg; do
  page="$usr/share/man/man1/$p.1.gz"
  [ -e "$page" ] || continue
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || { echo "manual page of $p: $warnings"; failed=1; }
  zcat "$page" | grep -q "^\.TH ${p^^} 1 " || { echo "manual page of $p is not section 1 of $p"; failed=1; }
done
# The licence in Debian's machine-readable format, naming the project's licence.
copyright="$usr/share/doc/vantri/copyright"
if [ -e "$copyright" ]; then
  head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || { echo "copyright is not in Debian's machine-readable format"; failed=1; }
  grep -q '^License: GPL-3+$' "$copyright" || { echo "copyright does not give GPL-3+"; failed=1; }
fi
# bin/ holds the two programs and nothing else.
extra="$(find "$usr/bin" -mindepth 1 ! -name vantri99 ! -name qzwificfg -printf '%P\n')"
if [ -n "$extra" ]; then
  echo "bin/ holds more than the programs: $extra"
  failed=1
fi
for p in vantri99 qzwificfg; do
  [ -x "$usr/bin/$p" ] || { echo "bin/$p is not executable"; failed=1; }
done
desktop-file-validate "$usr/share/applications/org.vantri.Vantri.desktop" || failed=1
grep -q '^Exec=vantri99$' "$usr/share/applications/org.vantri.Vantri.desktop" || { echo "Exec is not vantri99"; failed=1; }
appstreamcli validate --no-net "$usr/share/metainfo/org.vantri.Vantri.metainfo.xml" || failed=1
# The libraries loaded at their first use (an archive, a workbook, a scan, a USB plate, a QR
# code, the database's opening thread) are not linked: a start does not load them.
for p in vantri99 qzwificfg; do
  [ -e "$usr/bin/$p" ] || continue
  linked="$(objdump -p "$usr/bin/$p" | awk '$1 == "NEEDED" { print $2 }')"
  for lib in libzip libxlsxwriter libsane libftdi1 libusb-1.0 libqrencode libcrypto libfbclient; do
    if printf '%s\n' "$linked" | grep -q "^$lib\.so"; then
      echo "$p links $lib, which it should load at its first use"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] || exit 1

# The program's files are found in the installed share folder from the installed bin/.
cp "$probe" "$usr/bin/"
VANTRI_HOME="$home" QT_QPA_PLATFORM=offscreen "$usr/bin/$(basename "$probe")"
