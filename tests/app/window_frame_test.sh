#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window under a real window manager (openbox) on small and dense
# screens: for each screen size and density, a real X server, the window
# manager, the program, and window_frame.py, which checks that the whole
# window, frame included, lies on the screen, that scroll bars show where the
# content does not fit, and that each control Tab reaches is in view whole.
# Ends only what it started; every wait is for something seen, with a
# deadline.
# usage: window_frame_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

. "$here/desktop_session.sh"
own_buses "$0" "$@"
need Xvfb xdotool xprop xwininfo openbox

work=$(mktemp -d)
xvfb_pid= wm_pid= program_pid=
stop() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  xvfb_pid= wm_pid= program_pid=
}
trap 'stop; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The window manager's files stay in the test's own folder.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data

printf '%s' "$tab_cycle" >"$work/cycle.json"
# The points fitted before the residuals' window is opened.
printf '1 2\n2 4.1\n3 5.9\n4 8.2\n' >"$work/punkty.dat"

# on SIZE DPI [TITLE]: the checks on a screen of SIZE pixels at DPI dots per
# inch; with TITLE, under window titles of that point size.
on() {
  echo "screen $1 at $2 dpi${3:+, titles of $3 points}"
  local theme=()
  if [ -n "${3:-}" ]; then
    printf '%s\n' '<?xml version="1.0"?>' '<openbox_config xmlns="http://openbox.org/3.4/rc"><theme>' \
      "<font place=\"ActiveWindow\"><name>DejaVu Sans</name><size>$3</size></font>" \
      "<font place=\"InactiveWindow\"><name>DejaVu Sans</name><size>$3</size></font>" \
      '</theme></openbox_config>' >"$work/rc.xml"
    theme=(--config-file "$work/rc.xml")
  fi
  start_x "$work" "$1" -dpi "$2"
  start_openbox "${theme[@]}"
  # The density as a desktop tells it to programs (the X server's own is
  # not read by the toolkit). Set while a client holds the server, which
  # would otherwise reset it.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$2")"
  start_accessibility
  local window
  start_window "$work/punkty.dat"
  /usr/bin/python3 "$here/window_frame.py" "$window" "$work/cycle.json" || fail "on $1 at $2 dpi"
  stop
}

# The small screens at a desktop's 144 dpi, where the window is 1.5 times
# its design size; and one it fits, where nothing scrolls.
on 640x480 144
on 800x600 144
on 1024x600 144
on 1366x768 144
on 1280x1024 96
# A frame thicker than the window's first guess: the window would fit
# without it, and scrolls once the window manager has framed it.
on 900x700 96 30
echo "window frame: OK"
