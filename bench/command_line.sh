#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Command-line benchmark, whole processes side by side:
#  - one call of regresja --fit on a 99-point file against an empty C program
#    (target: at most 2x);
#  - one call on 10,000 files of 99 points, and one call on a file of 10^7
#    points, against one python3 process fitting the same data with numpy:
#    per file numpy.fromstring(text, sep=' ') and numpy.polyfit(x, y, 1,
#    cov=True), for the large file numpy.fromfile(path, sep=' ') and the same
#    polyfit (target: at most half numpy's time).
# Needs python3-numpy; prints the medians of RUNS runs and the ratios.
# usage: bench/command_line.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
work=$root/build/bench/command_line
"$root/build.sh" deps >/dev/null
python3=/usr/bin/python3
"$python3" -c 'import numpy' 2>/dev/null || { echo "needs numpy: apt-get install python3-numpy" >&2; exit 1; }
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" >/dev/null
program=$root/build/release/bin/regresja
rm -rf "$work" && mkdir -p "$work/many"
trap 'rm -rf "$work"' EXIT

# Plain measurements: x in steps of 0.25, y on a line with noise, written
# with 4 and 5 decimals as an instrument would.
"$python3" - "$work" <<'PY'
import random, sys
random.seed(7)
work = sys.argv[1]
def line(i):
    x = i * 0.25 + 1
    return "%.4f %.5f\r\n" % (x, 2.5 * x - 3 + random.gauss(0, 0.4))
for f in range(10000):
    with open("%s/many/p%05d.dat" % (work, f), "w", newline="") as h:
        h.write("".join(line(i) for i in range(99)))
with open(work + "/large.dat", "w", newline="") as h:
    for chunk in range(100):
        h.write("".join(line(chunk * 100000 + i) for i in range(100000)))
PY
cat >"$work/many.py" <<'PY'
import numpy, sys
for path in sys.argv[1:]:
    with open(path) as h:
        a = numpy.fromstring(h.read(), sep=' ')
    c, cov = numpy.polyfit(a[0::2], a[1::2], 1, cov=True)
    print(path, c[0], c[1], cov[0][0] ** 0.5, cov[1][1] ** 0.5)
PY
cat >"$work/large.py" <<'PY'
import numpy, sys
a = numpy.fromfile(sys.argv[1], sep=' ')
c, cov = numpy.polyfit(a[0::2], a[1::2], 1, cov=True)
print(c, cov)
PY
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"

# The median wall time of a command, in seconds.
median() {
  local times=() i
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}
calls() { # 200 calls of a command, one after another
  local i
  for ((i = 0; i < 200; i++)); do "$@"; done
}
numpy() { env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python3" "$@"; }
cd "$work"
files=(many/*.dat)
ratio() { awk -v a="$2" -v b="$3" -v what="$1" 'BEGIN { printf "%-32s %.4f s against %.4f s: %.2fx\n", what, a, b, a / b }'; }
ratio "one call (200 in turn)" "$(median calls "$program" --fit many/p00000.dat)" "$(median calls ./empty)"
ratio "10,000 files of 99 points" "$(median "$program" --fit "${files[@]}")" \
  "$(median numpy many.py "${files[@]}")"
ratio "one file of 10^7 points" "$(median "$program" --fit large.dat)" "$(median numpy large.py large.dat)"
