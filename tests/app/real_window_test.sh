#!/usr/bin/env bash
# The real program in a real X server, driven as a user drives it: waits for
# the window "Form1", checks its client size and a few pixels of the design,
# types two points with the keyboard, presses "Rysuj" and checks the rings,
# saves them and loads another file through the real file dialogs, then
# presses "Zamknij" and checks the exit status. Ends only what it started.
# usage: real_window_test.sh PROGRAM OUTDIR
set -euo pipefail
program=$1
out=${2:-.}
mkdir -p "$out"

xvfb_pid= program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
[ -s "$fdfile" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"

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
sleep 0.5
shot start.png
[ "$(pixel "$out/start.png" 318 13)" = "00ff00" ] || fail "no lime behind Regresja liniowa"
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
  xdotool mousemove "$x" "$y" click 1
  sleep 0.1
  xdotool type --delay 30 "$3"
  xdotool key Return
  sleep 0.1
}
type_cell 1 1 1
type_cell 1 2 1
type_cell 2 1 3
type_cell 2 2 3
xdotool mousemove $((wx + 260 + 7 + 42)) $((wy + 481 + 13 + 10)) click 1 # "Rysuj"
sleep 0.5
shot drawn.png
# Two points (1, 1) and (3, 3): rings in the boxes (54, 183, 58, 187) and
# (249, 34, 253, 38) of the plot area, which starts at (299, 94).
for spot in "55 183" "54 184" "250 34" "249 35"; do
  read -r px py <<<"$spot"
  [ "$(pixel "$out/drawn.png" $((299 + px)) $((94 + py)))" = "000000" ] || fail "no ring pixel at $spot"
done
[ "$(pixel "$out/drawn.png" $((299 + 55)) $((94 + 184)))" = "$face" ] || fail "ring not hollow"

# "zapisz" through the real save dialog: the name typed gets ".dat".
files=$(mktemp -d)
dialog_answer() { # dialog_answer TEXT: types into the dialog that has just opened
  local dialog
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --pid "$program_pid" --name '.' | grep -v "^$window$" | head -n1) ||
    fail "no dialog opened"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.3
  xdotool type --delay 10 "$1"
  xdotool key Return
  sleep 0.5
}
xdotool mousemove $((wx + 20 + 0 + 36)) $((wy + 438 + 59 + 11)) click 1 # "zapisz"
dialog_answer "$files/punkty"
expected=$' 1.00000000000000E+0000   1.00000000000000E+0000\r\n 3.00000000000000E+0000   3.00000000000000E+0000\r\n'
printf '%s' "$expected" | cmp -s - "$files/punkty.dat" || fail "zapisz wrote: $(od -c "$files/punkty.dat" 2>&1 | head -3)"

# "wczytaj" through the real open dialog, then "Rysuj" shows the third point.
printf '1 1\r\n3 3\r\n2 2\r\n' >"$files/trzy.dat"
xdotool mousemove $((wx + 20 + 78 + 29)) $((wy + 438 + 59 + 11)) click 1 # "wczytaj"
dialog_answer "$files/trzy.dat"
xdotool mousemove $((wx + 260 + 7 + 42)) $((wy + 481 + 13 + 10)) click 1 # "Rysuj"
sleep 0.5
shot loaded.png
# (2, 2) lands in the box (152, 109, 156, 113).
[ "$(pixel "$out/loaded.png" $((299 + 153)) $((94 + 109)))" = "000000" ] || fail "the loaded third point is not drawn"
rm -rf "$files"

xdotool mousemove $((wx + 256 + 48)) $((wy + 592 + 16)) click 1 # "Zamknij"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.05; done
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
echo "real window: OK (screenshots in $out)"
