#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window as Orca speaks it: the real program and the Orca screen reader in
# a real X server with a window manager (openbox), on buses of their own,
# without a sound device (Orca's speech goes only to its log). Keys typed as
# a person types them take Tab round the window, then fit the worked example;
# orca_speech.py checks that Orca says each control's name and, in its flat
# review, the results as the window shows them. Ends only what it started;
# every wait is for something seen or heard, with a deadline.
# usage: orca_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

. "$here/desktop_session.sh"
own_buses "$0" "$@"
need Xvfb xdotool xprop openbox orca script

work=$(mktemp -d)
xvfb_pid= wm_pid= program_pid= script_pid= orca_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$orca_pid" ] && kill "$orca_pid" 2>/dev/null || true
  [ -n "$script_pid" ] && kill "$script_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/orca.log" ] && tail -n 15 "$work/orca.log" | sed 's/^/orca: /' >&2
  exit 1
}

start_x "$work" 1280x900
# Orca's settings and files stay in the test's own folder.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export GSETTINGS_BACKEND=memory
start_accessibility
start_openbox

# Orca writes its log in blocks to a file, but line by line to a terminal:
# `script` gives it one and copies each line to the log as it comes (its
# own messages too). Speech
# goes nowhere else: no speech server is started (SPEECHD_CMD refuses).
SPEECHD_CMD=/bin/false script -qfec "orca --user-prefs $work/prefs --debug-file /dev/tty" \
  "$work/orca.log" >/dev/null 2>&1 </dev/null &
script_pid=$!
# Ready once it has said it is on (its first speech).
deadline=$((SECONDS + 30))
until grep -aq 'SPEECH OUTPUT:' "$work/orca.log" 2>/dev/null; do
  kill -0 "$script_pid" 2>/dev/null || fail "orca ended at start"
  ((SECONDS < deadline)) || fail "orca said nothing at start"
  # The log grows when Orca writes; inotify would need another package.
  timeout 1 tail -n0 -f "$work/orca.log" 2>/dev/null | head -c1 >/dev/null || true
done
orca_pid=$(cat "/proc/$script_pid/task/$script_pid/children" 2>/dev/null || true)

printf '1 2\r\n2 4.1\r\n3 5.9\r\n4 8.2\r\n' >"$work/rozrzut.dat"
start_window "$work/rozrzut.dat"

# The Tab cycle from the table (Tab enters the radio pair at "x_pocz"), and
# the worked example's results: A, B and r as the window shows them.
printf '{"cycle": %s,
  "results": [["A", "=", "2,040E+0", "±", "6,481E-2"], ["B", "=", "-5,000E-2", "±", "1,775E-1"],
              ["0,998992298023759"]]}' "$tab_cycle" >"$work/expected.json"
/usr/bin/python3 "$here/orca_speech.py" "$work/orca.log" "$work/expected.json" || fail "as Orca said it"
echo "orca: OK"
