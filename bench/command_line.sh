#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Command-line benchmark, whole processes side by side, in turn (A B A B ...),
# each ratio the median of the pairs' ratios:
#  - one call of regresja --fit on a 99-point file against an empty C program
#    (target: at most 2x);
#  - one call on 10,000 files of 99 points against cat of the same files to
#    /dev/null (target: at most 1x), and against one python3 process with
#    numpy, the fastest fair peer: each file parsed by
#    numpy.fromstring(text, sep=' '), then every file's sums and fit worked
#    out in one batch (numpy.add.reduceat);
#  - one call on a file of 10^7 points against double_fit_floor (bench/: a
#    reader built on std::from_chars that sums in doubles, the floor of the
#    per-point cost; target: at most 1.5x) and against numpy.fromfile(path,
#    sep=' ') with the sums in numpy.
# Needs python3-numpy (Debian package; not installed here, named if missing).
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
cmake --build "$root/build/release" --target double_fit_floor >/dev/null
program=$root/build/release/bin/regresja
floor=$root/build/release/bench/double_fit_floor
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
paths = sys.argv[1:]
arrays = []
for path in paths:
    with open(path) as h:
        arrays.append(numpy.fromstring(h.read(), sep=' '))
# Every file's sums at once: the points end to end, summed between the files'
# starts.
counts = numpy.array([len(a) // 2 for a in arrays])
a = numpy.concatenate(arrays)
x, y = a[0::2], a[1::2]
starts = numpy.concatenate(([0], numpy.cumsum(counts)[:-1]))
n = counts.astype(float)
sx, sy = numpy.add.reduceat(x, starts), numpy.add.reduceat(y, starts)
sxx, sxy, syy = (numpy.add.reduceat(v, starts) for v in (x * x, x * y, y * y))
d = n * sxx - sx * sx
A = (n * sxy - sx * sy) / d
B = (sy - A * sx) / n
s2 = (syy - A * sxy - B * sy) / (n - 2)
sA, sB = numpy.sqrt(s2 * n / d), numpy.sqrt(s2 * sxx / d)
r = (n * sxy - sx * sy) / numpy.sqrt(d * (n * syy - sy * sy))
for row in zip(paths, A, sA, B, sB, r, numpy.sqrt(s2)):
    print(*row)
PY
cat >"$work/large.py" <<'PY'
import numpy, sys
a = numpy.fromfile(sys.argv[1], sep=' ')
x, y = a[0::2], a[1::2]
n = len(x)
sx, sy, sxx, sxy, syy = x.sum(), y.sum(), x @ x, x @ y, y @ y
d = n * sxx - sx * sx
A = (n * sxy - sx * sy) / d
B = (sy - A * sx) / n
s2 = (syy - A * sxy - B * sy) / (n - 2)
print(n, A, (s2 * n / d) ** 0.5, B, (s2 * sxx / d) ** 0.5)
PY
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"

# The wall time of one run of a command line (run by sh, its output to
# /dev/null), in seconds.
seconds() {
  local start end
  start=$(date +%s%N)
  sh -c "$1" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000)) | awk '{ printf "%.6f", $1 / 1e6 }'
}
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
# compare WHAT A B: A and B in turn, RUNS times after a warm-up of each; the
# medians of each and of the pairs' ratios.
compare() {
  local a=() b=() ratios=() i ta tb
  seconds "$2" >/dev/null
  seconds "$3" >/dev/null
  for ((i = 0; i < runs; i++)); do
    ta=$(seconds "$2")
    tb=$(seconds "$3")
    a+=("$ta") b+=("$tb")
    ratios+=("$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.4f", a / b }')")
  done
  printf '%-44s %8.4f s against %8.4f s: %.2fx\n' "$1" \
    "$(printf '%s\n' "${a[@]}" | median)" "$(printf '%s\n' "${b[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)"
}
calls() { # 200 calls of a command, one after another, from bash
  printf 'exec bash -c %q' "for ((i = 0; i < 200; i++)); do $1; done"
}
numpy="env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE $python3"
cd "$work"
compare "one call (200 in turn), against empty C" "$(calls "$program --fit many/p00000.dat")" \
  "$(calls ./empty)"
compare "10,000 files of 99 points, against cat" "$program --fit many/*.dat" \
  "cat many/*.dat >/dev/null"
compare "10,000 files of 99 points, against numpy" "$program --fit many/*.dat" \
  "$numpy many.py many/*.dat"
compare "one file of 10^7 points, against from_chars" "$program --fit large.dat" "$floor large.dat"
compare "one file of 10^7 points, against numpy" "$program --fit large.dat" "$numpy large.py large.dat"
