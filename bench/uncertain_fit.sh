#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fits by the uncertainties on the command line, whole processes: the same
# points fitted unweighted (x y), weighted (x y u(y), u(y) of 11 values) and
# by York (x y u(x) u(y)), in files of 10^6 points and of 10^5 (the peak
# memory must not grow with the points); and weighted with every u(y) its
# own, likewise (past 1,536 different u(y) its sums leave the exact
# rationals for double-double sums with error bounds). Prints the median
# wall time of RUNS runs, the time per point, its ratio to the unweighted
# fit's, run in turn with it (targets: weighted 2x, York 10x), and the peak
# resident memory of the smaller and the larger file.
# Needs GNU time (apt-get install time) and python3.
# usage: bench/uncertain_fit.sh [RUNS]   (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
[ -x /usr/bin/time ] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 2; }
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target regresja_launcher >/dev/null
program=$root/build/release/bin/regresja
work=$root/build/bench/uncertain_fit
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

# Measurements on a line with errors in both coordinates, written with the
# digits an instrument gives.
python3 - "$work" <<'PY'
import random, sys
random.seed(11)
work = sys.argv[1]
for n in (100000, 1000000):
    files = {k: open("%s/%s-%d.dat" % (work, k, n), "w") for k in ("xy", "wls", "distinct", "york")}
    for k in range(n):
        ux = 0.0005 + 0.0001 * (k % 7)
        uy = 0.01 + 0.001 * (k % 11)
        x = "%.4f" % (k * 0.001 + random.gauss(0, ux))
        y = "%.5f" % (2.5 * k * 0.001 - 3 + random.gauss(0, uy))
        files["xy"].write("%s %s\n" % (x, y))
        files["wls"].write("%s %s %.4f\n" % (x, y, uy))
        files["distinct"].write("%s %s %.7f\n" % (x, y, 0.01 + 1e-7 * k))
        files["york"].write("%s %s %.5f %.4f\n" % (x, y, ux, uy))
    for f in files.values():
        f.close()
PY

# One run's wall seconds, from the shell's clock (GNU time's are in
# hundredths, too coarse for a fit of 0.05 s).
seconds() {
  local start end
  start=$(date +%s%N)
  "$program" --fit "$@" >/dev/null || true
  end=$(date +%s%N)
  awk -v t=$((end - start)) 'BEGIN { printf "%.6f\n", t / 1e9 }'
}
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
# Peak KiB of one run.
peak() {
  /usr/bin/time -f '%M' -o "$work/time" "$program" --fit "$@" >/dev/null || true
  cat "$work/time"
}
base=$work/xy-1000000.dat
printf '%-30s %9s %10s %9s %8s %s\n' "" points s "us/point" ratio "peak KiB (smaller/larger file)"
for case in "unweighted (x y)||xy|100000|1000000" "weighted, u(y) of 11 values|-u|wls|100000|1000000" \
            "York (x y u(x) u(y))|-u|york|100000|1000000" \
            "weighted, every u(y) its own|-u|distinct|100000|1000000"; do
  IFS='|' read -r label option name small large <<<"$case"
  # The case and the unweighted fit in turn, RUNS pairs after a warm-up:
  # the median of each and of the pairs' ratios, so that the load of a
  # shared machine weighs on both alike.
  # shellcheck disable=SC2086
  seconds $option "$work/$name-$large.dat" >/dev/null
  times=() ratios=()
  for ((i = 0; i < runs; i++)); do
    # shellcheck disable=SC2086
    t=$(seconds $option "$work/$name-$large.dat")
    b=$(seconds "$base")
    times+=("$t")
    ratios+=("$(awk -v t="$t" -v b="$b" 'BEGIN { printf "%.4f", t / b }')")
  done
  t=$(printf '%s\n' "${times[@]}" | median)
  r=$(printf '%s\n' "${ratios[@]}" | median)
  # shellcheck disable=SC2086
  m=$(peak $option "$work/$name-$large.dat")
  # shellcheck disable=SC2086
  s=$(peak $option "$work/$name-$small.dat")
  awk -v l="$label" -v n="$large" -v t="$t" -v m="$m" -v s="$s" -v r="$r" \
    'BEGIN { printf "%-30s %9d %10.3f %9.3f %8.2f %d/%d\n", l, n, t, 1e6 * t / n, r, s, m }'
done
echo "(ratio: the median of the pairs' ratios to the unweighted fit of the same 10^6 points; targets: weighted 2, York 10)"
