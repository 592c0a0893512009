#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program in a real X server, driven as a user drives it: waits for
# the window "Form1", checks its client size and a few pixels of the design,
# types two points with the keyboard, presses "Rysuj" and checks the rings,
# edits a cell right after clicking it, takes edits back with Escape and
# Ctrl+Z, presses "Rysuj" with Enter and opens the menu with Shift+F10,
# saves them and loads another file through the real file dialogs, then
# presses "Zamknij" and checks the exit status. Ends only what it started.
# Every wait is for something seen with a deadline, never for a time: a
# blocking call where the X server or the system has one (a window mapped or
# unmapped, a process ended, Xvfb's display number), else a condition checked
# again and again, each check paced by its own screenshot.
# usage: real_window_test.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=${2:-.}
mkdir -p "$out"

for tool in Xvfb xdotool xwininfo xev import convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool not found (./build.sh deps installs it)" >&2; exit 1; }
done

xvfb_pid= program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -z "${DISPLAY:-}" ] || import -window root "$out/failed.png" 2>/dev/null || true
  exit 1
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, and
# fails saying WHAT did not happen once SECONDS have passed. COMMAND blocks or
# takes a screenshot, so the loop never spins.
wait_until() {
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what"
  done
}

# Xvfb writes its display number once it takes connections.
displayfd=$(mktemp -u)
mkfifo "$displayfd"
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$displayfd" 2>/dev/null &
xvfb_pid=$!
read -r -t 20 number <"$displayfd" || fail "Xvfb did not start"
rm -f "$displayfd"
export DISPLAY=":$number"

LANG=pl_PL.UTF-8 LC_ALL= "$program" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n1) ||
  fail "no window Form1 appeared"

# No window manager: the window stands at its design position, frameless.
read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
size=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = "883x660" ] || fail "client size $size, expected 883x660"

pixel() { # pixel FILE X Y (window coordinates) -> rrggbb
  convert "$1" -format "%[hex:p{$(($2 + wx)),$(($3 + wy))}]" info: | tail -c 6 | tr 'A-F' 'a-f'
}
shot() { import -window root "$out/$1"; }
# press X Y: clicks at (X, Y) of the window, then rests the pointer where no
# control is, so that no tooltip opens over the next steps.
press() {
  xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
  xdotool mousemove $((wx + 800)) $((wy + 40))
}
# shows FILE X Y COLOUR...: a new screenshot in FILE shows every COLOUR at its
# X Y (window coordinates), given as "X Y COLOUR" triples.
shows() {
  local file=$1
  shift
  shot "$file"
  while (($#)); do
    [ "$(pixel "$out/$file" "$1" "$2")" = "$3" ] || return 1
    shift 3
  done
}
wait_until 20 "no lime behind Regresja liniowa" shows start.png 318 13 00ff00
face=$(pixel "$out/start.png" 290 90) # the window's own button face
[ "$(pixel "$out/start.png" $((299 + 300)) $((94 + 100)))" = "$face" ] || fail "plot area not in the button face"

# Row r, column c of the table: the view has a 1-pixel frame, a 15-pixel
# vertical header, columns of 42 and 43 pixels and 24-pixel rows.
cell() { # cell ROW COL -> screen x y
  local x=$((26 + 1 + 15 + (${2} == 1 ? 21 : 42 + 21))) y=$((144 + 1 + 24 + (${1} - 1) * 24 + 12))
  echo $((x + wx)) $((y + wy))
}
type_cell() { # type_cell ROW COL TEXT
  read -r x y < <(cell "$1" "$2")
  # The program takes the events in the order they are sent.
  xdotool mousemove "$x" "$y" click 1
  xdotool type --delay 30 "$3"
  xdotool key Return
}
type_cell 1 1 1
type_cell 1 2 1
type_cell 2 1 3
type_cell 2 2 3
press $((260 + 7 + 42)) $((481 + 13 + 10)) # "Rysuj"
# Two points (1, 1) and (3, 3): rings in the boxes (54, 183, 58, 187) and
# (249, 34, 253, 38) of the plot area, which starts at (299, 94).
ring=()
for spot in "55 183" "54 184" "250 34" "249 35"; do
  read -r px py <<<"$spot"
  ring+=($((299 + px)) $((94 + py)) 000000)
done
wait_until 20 "no rings drawn for (1, 1) and (3, 3)" shows drawn.png "${ring[@]}"
[ "$(pixel "$out/drawn.png" $((299 + 55)) $((94 + 184)))" = "$face" ] || fail "ring not hollow"

# Keys as a person sends them, without pauses. The current cell (2, 2)
# moves left onto "3"; a click on that selected cell and "2" at once edit it.
read -r x y < <(cell 2 1)
xdotool key Left mousemove "$x" "$y" click 1 type --delay 0 "2"
xdotool key Return
press $((260 + 7 + 42)) $((481 + 13 + 10)) # "Rysuj"
# (1, 1) and (2, 3): rings in the boxes (54, 183, 58, 187) and (241, 34, 245, 38).
moved=($((299 + 55)) $((94 + 183)) 000000 $((299 + 242)) $((94 + 34)) 000000)
wait_until 20 "typing right after a click did not edit the clicked cell" shows typed.png "${moved[@]}"
# Escape takes an edit of (1, 2) back; Ctrl+Z takes back the edit of (2, 1);
# Tab goes to "Rysuj" and Enter presses it: the first two rings again.
read -r x y < <(cell 1 2)
xdotool mousemove "$x" "$y" click 1 type --delay 0 "9"
xdotool key Escape ctrl+z Tab Return
wait_until 20 "Escape, Ctrl+Z or Enter on Rysuj did not do their work" shows undone.png "${ring[@]}"
# Shift+F10 on the focused button opens the report's menu: a popup window
# of the program, larger than a tooltip.
xdotool mousemove $((wx + 800)) $((wy + 40))
xdotool key shift+F10
menu_opened() {
  local w
  for w in $(timeout 5 xdotool search --sync --all --onlyvisible --pid "$program_pid" --class . 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
    [ "$(xwininfo -id "$w" | awk '/Height:/{print $2}')" -gt 80 ] && return 0
  done
  return 1
}
wait_until 20 "Shift+F10 opened no menu" menu_opened
xdotool key Escape

# "zapisz" through the real save dialog: the name typed gets ".dat".
files=$(mktemp -d)
# Any title but the main window's; the toolkit's own window has none. (xdotool
# matches any one of its conditions unless told --all.)
not_main='^([^F]|F[^o]|Fo[^r]|For[^m]|Form[^1]|Form1.)'
dialog= # the dialog that has opened, once it has
# Blocks until a titled window of the program other than the main one is
# mapped, and takes it unless it is a tooltip (an override-redirect window).
dialog_opened() {
  local w
  for w in $(timeout 5 xdotool search --sync --all --onlyvisible --pid "$program_pid" --name "$not_main" 2>/dev/null); do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: no'; then
      dialog=$w
      return 0
    fi
  done
  return 1
}
dialog_closed() { ! xwininfo -id "$dialog" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# dialog_unmapped SECONDS: blocks until the dialog is unmapped (or gone), at
# most SECONDS, listening for the X server's events on it.
dialog_unmapped() {
  dialog_closed && return 0
  local events spy
  events=$(mktemp -u)
  mkfifo "$events"
  timeout "$1" xev -id "$dialog" -event structure >"$events" 2>/dev/null &
  spy=$!
  # Checked again once listening: an unmap in between is not missed.
  dialog_closed || grep -m1 -q -e UnmapNotify -e DestroyNotify <"$events" || true
  kill "$spy" 2>/dev/null || true
  wait "$spy" 2>/dev/null || true
  rm -f "$events"
  dialog_closed
}
dialog_answer() { # dialog_answer TEXT: types into the dialog that opens and confirms
  wait_until 30 "no dialog opened" dialog_opened
  dialog_title=$(xdotool getwindowname "$dialog" 2>/dev/null || true)
  # Keys that reach the program before the dialog has taken the focus go to
  # the blocked main window and are lost: until the dialog closes, focus it
  # and type the whole name again over whatever it shows.
  local deadline=$((SECONDS + 30))
  until dialog_closed; do
    ((SECONDS < deadline)) || fail "the dialog did not take the name $1"
    timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key ctrl+a
    xdotool type --delay 10 "$1"
    xdotool key Return
    dialog_unmapped 3 || true
  done
}
# ended WHAT: blocks until the program has ended, at most 20 s, and checks
# its exit status.
ended() {
  timeout 20 tail --pid="$program_pid" -f /dev/null || fail "$1: the program did not end"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" -eq 0 ] || fail "$1: exit status $status"
}
saved_bytes() { od -c "$files/punkty.dat" 2>&1 | head -3; }
press $((20 + 0 + 36)) $((438 + 59 + 11)) # "zapisz"
dialog_answer "$files/punkty"
[ "$dialog_title" = "Zachowaj jako" ] || fail "the save dialog is not in Polish: '$dialog_title'"

# "wczytaj" through the real open dialog. The program opens it only once the
# save has returned, so the saved bytes are there by then.
printf '1 1\r\n3 3\r\n2 2\r\n' >"$files/trzy.dat"
press $((20 + 78 + 29)) $((438 + 59 + 11)) # "wczytaj"
wait_until 30 "no open dialog opened" dialog_opened
printf ' 1.00000000000000E+0000   1.00000000000000E+0000\r\n 3.00000000000000E+0000   3.00000000000000E+0000\r\n' |
  cmp -s - "$files/punkty.dat" || fail "zapisz wrote: $(saved_bytes)"
dialog_answer "$files/trzy.dat"
# A click that reaches the program while the closed dialog still holds the
# window's input is lost; "Rysuj" only redraws, so press it until it shows.
# (2, 2) lands in the box (152, 109, 156, 113).
drawn_again() {
  press $((260 + 7 + 42)) $((481 + 13 + 10)) # "Rysuj"
  local until=$((SECONDS + 3))
  until shows loaded.png $((299 + 153)) $((94 + 109)) 000000; do
    ((SECONDS < until)) || return 1
  done
}
wait_until 30 "the loaded third point is not drawn" drawn_again

# Saving the three points onto the same name asks first, in Polish: Alt+T is
# the accelerator of "Tak", and only that replaces the file. The program ends
# only once the save has returned, so the bytes are checked then.
press $((20 + 0 + 36)) $((438 + 59 + 11)) # "zapisz"
dialog_answer "$files/punkty"
wait_until 30 "no replace question opened" dialog_opened
wait_until 10 "the question took no focus" timeout 5 xdotool windowfocus --sync "$dialog"
xdotool key alt+t
dialog_unmapped 20 || fail "the replace question has no Polish \"Tak\" (Alt+T)"

press $((256 + 48)) $((592 + 16)) # "Zamknij"
ended "Zamknij"
printf ' 1.00000000000000E+0000   1.00000000000000E+0000\r\n 3.00000000000000E+0000   3.00000000000000E+0000\r\n 2.00000000000000E+0000   2.00000000000000E+0000\r\n' |
  cmp -s - "$files/punkty.dat" || fail "the replacing save wrote: $(saved_bytes)"

# "regresja FILE" opens the window with the file loaded: "Rysuj" shows its
# third point.
LANG=pl_PL.UTF-8 LC_ALL= "$program" "$files/trzy.dat" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$program_pid" --name '^Form1$' | head -n1) ||
  fail "no window Form1 appeared for regresja FILE"
rm -f "$out/loaded.png"
wait_until 30 "regresja FILE: the file's third point is not drawn" drawn_again
press $((256 + 48)) $((592 + 16)) # "Zamknij"
ended "regresja FILE"
rm -rf "$files"
echo "real window: OK (screenshots in $out)"
