#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a display the program says so in one line and fails, whether no
# display is named or the named one cannot be opened, and names an unknown
# platform plugin; the toolkit never aborts. Without the window's program
# beside it, the command line says so in the user's language, and a usage
# error is still told first; without the command line's program, the program
# a user runs says that, in the user's language too.
# usage: no_display_test.sh PROGRAM COMMAND_LINE_PROGRAM
set -u
program=$1 command_line=$2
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

alone=$(mktemp -d)
trap 'rm -rf "$alone"' EXIT
mkdir -p "$alone/bin" "$alone/libexec/regresja"
cp "$program" "$alone/bin/regresja"
cp "$command_line" "$alone/libexec/regresja/command-line"
window="$alone/libexec/regresja/regresja"
# language | arguments | status | the first line of standard error
while IFS='|' read -r language arguments want_status want_line; do
  # shellcheck disable=SC2086 # the arguments are words
  output=$(env -i ${language:+LC_ALL=$language} "$alone/bin/regresja" $arguments 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq "$want_status" ] || { echo "FAIL: $language '$arguments' gave status $status: $output"; exit 1; }
  [ "$(head -n1 <<<"$output")" = "$want_line" ] || { echo "FAIL: $language '$arguments': $output"; exit 1; }
done <<EOF
||1|regresja: cannot start the window $window: No such file or directory
pl_PL.UTF-8||1|regresja: nie można uruchomić okna $window: No such file or directory
|a.dat|1|regresja: cannot start the window $window: No such file or directory
|a.dat b.dat|2|regresja: only one FILE opens in the window
pl_PL.UTF-8|--nosuch|2|regresja: nieznana opcja --nosuch
EOF
# Without the command line's program: one line, status 1, whatever the
# arguments (the window's among them, for which it would have said that the
# window cannot start).
rm "$alone/libexec/regresja/command-line"
command_line="$alone/bin/../libexec/regresja/command-line"
while IFS='|' read -r language arguments; do
  # shellcheck disable=SC2086 # the arguments are words
  output=$(env -i ${language:+LANG=$language} "$alone/bin/regresja" $arguments 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: $language '$arguments' without the command line gave status $status"; exit 1; }
  case $language in
  pl | pl_*) want="regresja: nie można uruchomić $command_line: No such file or directory" ;;
  *) want="regresja: cannot start $command_line: No such file or directory" ;;
  esac
  [ "$output" = "$want" ] || { echo "FAIL: $language '$arguments' without the command line: $output"; exit 1; }
done <<EOF
|
pl_PL.UTF-8|
pl|--fit a.dat
pl_PL.UTF-8|a.dat
en_GB.UTF-8|a.dat b.dat
plx_PL|--help
EOF
echo "no display: OK"
