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

. "$here/desktop_session.sh"
own_buses "$0" "$@"
need Xvfb xdotool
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

start_x "$work" 1280x900
start_accessibility

# run FILE EXPECTED: the program with FILE loaded, read by screen_reader.py.
run() {
  start_program "$1"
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
start_window "$work/jeden.dat"
printf '{"cycle": %s}' "$tab_cycle" >"$work/expected.json"
/usr/bin/python3 "$here/screen_reader.py" "$work/expected.json" || fail "the Tab cycle as read over AT-SPI"
echo "screen reader: OK"
