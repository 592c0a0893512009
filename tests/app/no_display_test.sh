#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a display the program says so in one line and fails, whether no
# display is named or the named one cannot be opened, and names an unknown
# platform plugin; the toolkit never aborts.
set -u
program=$1
for display in "" ":7777"; do
  output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: DISPLAY='$display' gave status $status"; exit 1; }
  [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line: $output"; exit 1; }
  grep -q '^regresja: no graphical display found' <<<"$output" || { echo "FAIL: $output"; exit 1; }
done
# An unknown platform plugin is named, not taken for a missing display.
output=$(env -u WAYLAND_DISPLAY DISPLAY= QT_QPA_PLATFORM=nosuch "$program" 2>&1)
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: QT_QPA_PLATFORM=nosuch gave status $status"; exit 1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line: $output"; exit 1; }
grep -q '^regresja: the platform plugin "nosuch"' <<<"$output" || { echo "FAIL: $output"; exit 1; }
echo "no display: OK"
