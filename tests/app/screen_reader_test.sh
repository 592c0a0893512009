#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The results as a screen reader hears them: the real program in a real X
# server, on its own session and accessibility buses, driven and read over
# AT-SPI by screen_reader.py. After a fit each value of the results panel is
# spoken as it is shown ("A =", the value, "±", its error, then B), before
# any fit the value labels say nothing, and a failing fit is announced as an
# alert with the values it left; York's residuals are read with the names
# of their columns; and every control that Tab reaches is
# announced with its name inside the active window, as a reader needs it.
# Ends only what it started; every wait is for something seen, with a
# deadline.
# usage: screen_reader_test.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

# A session bus of our own, whatever the caller has.
if [ -z "${REGRESJA_OWN_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session not found (./build.sh deps installs it)" >&2; exit 1; }
  # The buses' own chatter is left out of the test's output. The
  # accessibility bus's socket goes in a runtime folder of our own: without
  # one it would be the user's, shared with every other test.
  status=0
  runtime=$(mktemp -d)
  XDG_RUNTIME_DIR=$runtime REGRESJA_OWN_BUS=1 dbus-run-session -- "$0" "$@" 2>&1 |
    { grep -v '^dbus-daemon\[\|fd limit\|^SpiRegistry' || true; } || status=$?
  rm -rf "$runtime"
  exit "$status"
fi
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (./build.sh deps installs it)" >&2; exit 1; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "FAIL: AT-SPI for Python not found (./build.sh deps installs it)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid= program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/displayfd" 2>/dev/null &
xvfb_pid=$!
read -r -t 20 number <"$work/displayfd" || fail "Xvfb did not start"
export DISPLAY=":$number"
# The accessibility bus is up before the program asks for it, as on a
# desktop with a screen reader running.
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi; Atspi.get_desktop(0).get_child_count()'

# run FILE EXPECTED: the program with FILE loaded, read by screen_reader.py.
run() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=pl_PL.UTF-8 LC_ALL= "$program" "$1" &
  program_pid=$!
  printf '%s' "$2" >"$work/expected.json"
  /usr/bin/python3 "$here/screen_reader.py" "$work/expected.json" || fail "as read over AT-SPI, for $(basename "$1")"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

silent='["A =", "", "", "", "B =", "", "", ""]'
# The worked example of the fit: scattered points.
printf '1 2\r\n2 4.1\r\n3 5.9\r\n4 8.2\r\n' >"$work/rozrzut.dat"
run "$work/rozrzut.dat" '{"before": '"$silent"',
  "steps": [{"press": "Rysuj"}, {"press": "Wylicz parametry"}],
  "after": ["A =", " 2,040E+0 ", "±", " 6,481E-2 ", "B =", " -5,000E-2 ", "±", " 1,775E-1 "]}'
# Equal y: the plot cannot be scaled, and the fit shows A, B and their
# errors, then fails at r.
printf '1 5\r\n2 5\r\n3 5\r\n' >"$work/rowne.dat"
run "$work/rowne.dat" '{"before": '"$silent"',
  "steps": [{"press": "Rysuj", "alert": "Floating point division by zero.\nOś y nie ma długości: wszystkie y są równe."},
            {"press": "Wylicz parametry", "alert": "Invalid floating point operation.\nWszystkie y są równe, więc współczynnik korelacji r jest nieokreślony."}],
  "after": ["A =", " 0,000E+0 ", "±", " 0,000E+0 ", "B =", " 5,000E+0 ", "±", " 0,000E+0 "]}'
# York's fit of Pearson's data with York's weights (u = 1/sqrt(ω)): its
# residuals' window read cell by cell, each value with its column's name,
# the weighted residual's too.
printf '0.0 5.9 0.03162277660168379 1.0\r\n0.9 5.4 0.03162277660168379 0.7453559924999299\r\n1.8 4.4 0.044721359549995794 0.5\r\n2.6 4.6 0.035355339059327376 0.35355339059327373\r\n3.3 3.5 0.07071067811865475 0.22360679774997896\r\n4.4 3.7 0.11180339887498948 0.22360679774997896\r\n5.2 2.8 0.12909944487358055 0.11952286093343936\r\n6.1 2.8 0.22360679774997896 0.11952286093343936\r\n6.5 2.4 0.7453559924999299 0.1\r\n7.4 1.5 1.0 0.044721359549995794\r\n' >"$work/pearson.dat"
run "$work/pearson.dat" '{"before": '"$silent"',
  "steps": [{"press": "Rysuj"}, {"press": "Wylicz parametry"}],
  "after": ["A =", " -4,805E-1 ", "±", " 5,799E-2 ", "B =", " 5,480E+0 ", "±", " 2,950E-1 "],
  "residuals": {"window": "Reszty dopasowania",
    "cells": [[0, 4, "reszta: 0,42009"], [2, 5, "reszta / √(u(y)² + A²·u(x)²): −0,429504"],
              [3, 5, "reszta / √(u(y)² + A²·u(x)²): 1,04383"]]}}'
# The Tab cycle, each control spoken with its name, inside an active window
# (the keys go to the window as a person's do, through the X server). Tab
# enters the radio buttons at "x_pocz"; the arrows move between them.
printf '1 2\r\n' >"$work/jeden.dat"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LANG=pl_PL.UTF-8 LC_ALL= "$program" "$work/jeden.dat" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1) ||
  fail "no window Form1 appeared"
xdotool windowfocus --sync "$window"
printf '%s' '{"cycle": ["tabela punktów", "Rysuj", "Wylicz parametry", "nazwa pliku", "zapisz",
  "wczytaj", "liczba punktów", "niepewności", "Xp= numer pierwszego punktu", "Xk= numer ostatniego punktu",
  "x_pocz", "ustalenie  zakresu", "Zamknij", "współczynnik korelacji r", "przez początek układu"]}' \
  >"$work/expected.json"
/usr/bin/python3 "$here/screen_reader.py" "$work/expected.json" || fail "the Tab cycle as read over AT-SPI"
echo "screen reader: OK"
