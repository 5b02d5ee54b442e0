#!/usr/bin/env bash
# The practitioner's journey under a real X server: Xvfb on a display it finds free, the
# openbox window manager on it, then the program suite's journey on the xcb platform (its
# windows, the preview and the print dialog as a practitioner sees them). The server and the
# window manager are stopped afterwards, however the run ends.
# Usage: journey_under_x.sh <test_program> [extra arguments for the test program]
set -euo pipefail
test_program="$1"
shift

work="$(mktemp -d)"
xvfb=""
wm=""
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
  return 0
}
trap stop EXIT
trap 'exit 130' INT TERM

# The smallest screen the layout is made for, at the usual 96 dots an inch; Xvfb writes the
# number of the display it took once it accepts connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -dpi 96 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
display=""
read -r -t 30 display <"$work/display" || true
if [ -z "$display" ]; then
  echo "journey_under_x.sh: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

# The window manager, ready once it runs its start-up command.
openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
wm=$!
for _ in $(seq 100); do
  [ -e "$work/wm-ready" ] && break
  kill -0 "$wm" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$work/wm-ready" ]; then
  echo "journey_under_x.sh: the window manager did not start" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

status=0
QT_QPA_PLATFORM=xcb "$test_program" --gtest_filter='Journey.*' "$@" || status=$?
exit "$status"
