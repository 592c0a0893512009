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

if [ -z "${REGRESJA_OWN_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session not found (./build.sh deps installs it)" >&2; exit 1; }
  status=0
  # The accessibility bus's socket goes in a runtime folder of our own:
  # without one it would be the user's, shared with every other test.
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR=$runtime REGRESJA_OWN_BUS=1 dbus-run-session -- "$0" "$@" 2>&1 |
    { grep -v '^dbus-daemon\[\|fd limit\|^SpiRegistry' || true; } || status=$?
  rm -rf "$runtime"
  exit "$status"
fi
for tool in Xvfb xdotool xprop xwininfo openbox; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (./build.sh deps installs it)" >&2; exit 1; }
done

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

printf '%s' '["tabela punktów", "Rysuj", "Wylicz parametry", "nazwa pliku", "zapisz",
  "wczytaj", "liczba punktów", "niepewności", "Xp= numer pierwszego punktu", "Xk= numer ostatniego punktu",
  "x_pocz", "ustalenie  zakresu", "Zamknij", "współczynnik korelacji r", "przez początek układu"]' \
  >"$work/cycle.json"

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
  rm -f "$work/displayfd"
  mkfifo "$work/displayfd"
  Xvfb -displayfd 3 -screen 0 "$1x24" -dpi "$2" -nolisten tcp 3>"$work/displayfd" 2>/dev/null &
  xvfb_pid=$!
  read -r -t 20 number <"$work/displayfd" || fail "Xvfb did not start"
  export DISPLAY=":$number"
  openbox --sm-disable "${theme[@]}" >/dev/null 2>&1 &
  wm_pid=$!
  local deadline=$((SECONDS + 20))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ((SECONDS < deadline)) || fail "openbox did not start"
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox ended at start"
    sleep 0.1
  done
  # The density as a desktop tells it to programs (the X server's own is
  # not read by the toolkit). Set while a client holds the server, which
  # would otherwise reset it.
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$2")"
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi; Atspi.get_desktop(0).get_child_count()'
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=pl_PL.UTF-8 LC_ALL= "$program" &
  program_pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1) ||
    fail "no window Form1 appeared"
  xdotool windowfocus --sync "$window"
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
