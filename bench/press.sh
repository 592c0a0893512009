#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Press benchmark: a click on "Rysuj" and on "Wylicz parametry" to the plot's
# repaint at the display server, side by side with a bare Qt button painting
# an image of the plot's size, on an X server of its own (Xvfb), in the
# optimised build. Prints the medians, the ratios and the window's repaints
# after each release; then "Wylicz parametry" of the same 99 points with a
# u(y) each (the weighted fit) and with a u(x) too (York's) against the
# unweighted press.
# usage: bench/press.sh [RUNS]   (default 200)
set -euo pipefail
runs=${1:-200}
root=$(cd "$(dirname "$0")/.." && pwd)
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 2; }
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target press_benchmark >/dev/null

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
# The display's number, written once the server is ready.
read -r -t 20 display <"$fifo" || display=
rm -f "$fifo"
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 2; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$root/build/release/bench/press_benchmark" "$runs" 2>/dev/null
