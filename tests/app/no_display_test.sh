#!/usr/bin/env bash
# Without a display the program says so in one line and fails, whether no
# display is named or the named one cannot be opened; the toolkit never aborts.
set -u
program=$1
for display in "" ":7777"; do
  output=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1)
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: DISPLAY='$display' gave status $status"; exit 1; }
  [ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: more than one line: $output"; exit 1; }
  grep -q '^regresja: no graphical display found' <<<"$output" || { echo "FAIL: $output"; exit 1; }
done
echo "no display: OK"
