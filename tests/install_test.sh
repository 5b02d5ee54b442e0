#!/usr/bin/env bash
# install_test.sh <build folder> <probe executable>: installs the build with cmake --install into
# a temporary DESTDIR under prefix /usr, checks the layout (programs in bin/, the program's
# files in share/vantri/, its Qt Multimedia module in lib/<multiarch>/vantri/, desktop entry, icon and
# AppStream metadata, which must validate, the manual pages, the licence and the changelog as
# Debian wants them), that the programs do not link the libraries they load at their first use,
# then runs the probe from the installed bin/ folder with a new program folder, and starts both
# installed programs, offscreen, each on a new empty program folder: qzwificfg must ask its
# first question in French and stay on it, vantri99 must come to its login window with its
# settings and a new database, and both must end on SIGTERM, vantri99 cleanly.
set -euo pipefail
build="$1"
probe="$2"
dest="$(mktemp -d)"
home="$(mktemp -d)"
runs="$(mktemp -d)"
running=""
cleanup() {
  if [ -n "$running" ]; then kill -KILL "$running" 2>/dev/null || true; fi
  rm -rf "$dest" "$home" "$runs"
}
trap cleanup EXIT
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

# The installed programs, started as a user starts them the first time: a new empty program
# folder ($VANTRI_HOME) and a home, configuration, data, cache, runtime and temporary folder of
# their own under <box>, so that nothing outside is touched. sandbox <box> fills boxenv with
# that environment; the programs' output, trace included, goes to <box>/out.
sandbox() {
  mkdir -p "$1/prog" "$1/home" "$1/run" "$1/tmp"
  chmod 700 "$1/run"
  boxenv=(HOME="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_DATA_HOME="$1/home/.local/share"
    XDG_CACHE_HOME="$1/home/.cache" XDG_STATE_HOME="$1/home/.local/state" XDG_RUNTIME_DIR="$1/run"
    TMPDIR="$1/tmp" VANTRI_HOME="$1/prog" QT_QPA_PLATFORM=offscreen)
}
# within <seconds> <command...>: true as soon as the command succeeds, false when it has not
# within that generous limit.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# ended <pid>: the process is gone, or only waits to be reaped.
ended() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 0
  [[ ${stat##*) } == Z* ]]
}
# stop <name>: SIGTERM to the running program, whose end is awaited; its exit status in $status
# (empty when it had to be killed).
stop() {
  kill -TERM "$running" 2>/dev/null || true
  status=""
  if within 60 ended "$running"; then
    status=0
    wait "$running" || status=$?
  else
    echo "$1: still running 60 s after SIGTERM"
    kill -KILL "$running"
    wait "$running" || true
  fi
  running=""
}

# qzwificfg on a new installation asks first, in French, whether the Wi-Fi key is connected,
# and asks the network manager for the adapters only once that question is answered: unanswered,
# it stays on it. Its message boxes write nothing on the terminal; Qt's accessibility trace names
# every text a widget gets, the label of the box's question among them.
box="$runs/qzwificfg"
sandbox "$box"
env -C "$box" "${boxenv[@]}" QT_LOGGING_RULES='*.debug=false;qt.accessibility.cache.debug=true' \
  "$usr/bin/qzwificfg" >"$box/out" 2>&1 &
running=$!
asked() { grep -q 'name="Avez vous bien connecté la clé Wifi fournie ?".*"qt_msgbox_label"' "$box/out"; }
if within 60 asked; then
  echo "qzwificfg: asks in French whether the Wi-Fi key is connected"
else
  echo "qzwificfg: did not ask in French whether the Wi-Fi key is connected; its output:"
  cat "$box/out"
  failed=1
fi
if ended "$running"; then
  echo "qzwificfg: ended on its own instead of waiting for the answer"
  failed=1
else
  echo "qzwificfg: waits for the answer"
fi
# It leaves SIGTERM to its default action.
stop qzwificfg
case "$status" in
  0 | 143) echo "qzwificfg: ended on SIGTERM (exit status $status)" ;;
  *) echo "qzwificfg: ended badly on SIGTERM (exit status ${status:-none}); its output:"; cat "$box/out"; failed=1 ;;
esac

# vantri99 on a new program folder creates vantrid10.ini and options.ini, then shows its login
# window; its database is built behind it, on a thread of its own that starts from the first turn
# of an event loop (under the platform dialog that comes over the login window, no platform being
# chosen yet), as Data/DBVantri.fdb.new renamed Data/DBVantri.fdb once complete. The run holds
# TfmVantriMain.lock (its single instance) meanwhile.
box="$runs/vantri99"
sandbox "$box"
prog="$box/prog"
env -C "$box" "${boxenv[@]}" QT_LOGGING_RULES='*.debug=false;vantri.trace.debug=true' \
  "$usr/bin/vantri99" >"$box/out" 2>&1 &
running=$!
if within 60 test -s "$prog/Data/DBVantri.fdb"; then
  echo "vantri99: login window up, its new database created behind it"
else
  echo "vantri99: no database behind a login window; its output:"
  cat "$box/out"
  failed=1
fi
for f in vantrid10.ini options.ini TfmVantriMain.lock; do
  [ -e "$prog/$f" ] || { echo "vantri99: no $f in the program folder while it runs"; failed=1; }
done
# A second start on the same folder finds it running and leaves at once, changing nothing. It
# also lets the database's thread finish: the engine catches the termination signals while it
# starts, until that thread has put the program's handlers back.
files() { (cd "$prog" && find . | LC_ALL=C sort); }
before="$(files)"
second=0
timeout -k 10 60 env -C "$box" "${boxenv[@]}" "$usr/bin/vantri99" >"$box/second" 2>&1 || second=$?
if [ "$second" = 0 ] && [ "$(files)" = "$before" ]; then
  echo "vantri99: a second start finds it running and leaves at once, changing nothing"
else
  echo "vantri99: a second start did not leave at once (exit status $second) or changed the program folder"
  failed=1
fi
if ended "$running"; then
  echo "vantri99: ended on its own at its login window"
  failed=1
else
  echo "vantri99: waits at its login window"
fi
# SIGTERM ends the run as "Quitter" does: the platform dialog and the login are cancelled, the
# database closed, the lock and the sockets (in the temporary folder) removed, exit status 0.
stop vantri99
if [ "$status" = 0 ] && grep -q 'Signal 15: the program ends' "$box/out"; then
  echo "vantri99: ended cleanly on SIGTERM"
else
  echo "vantri99: did not end cleanly on SIGTERM (exit status ${status:-none}); its output:"
  cat "$box/out"
  failed=1
fi
left="$(cd "$prog" && find . -type f | LC_ALL=C sort | tr '\n' ' ')"
if [ "$left" = "./Data/DBVantri.fdb ./options.ini ./vantrid10.ini " ]; then
  echo "vantri99: left its settings and its database, nothing else"
else
  echo "vantri99: left in the program folder: $left"
  failed=1
fi
if [ -n "$(ls -A "$box/tmp")" ]; then
  echo "vantri99: left in the temporary folder: $(ls -A "$box/tmp")"
  failed=1
fi
[ "$failed" = 0 ]
