#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fits by the uncertainties on the command line, whole processes: files of
# 10^6 points, the same points fitted unweighted (x y), weighted (x y u(y),
# u(y) of 11 values, then every u(y) its own) and by York (x y u(x) u(y)).
# Prints the median wall time of RUNS runs, the time per point, the ratio to
# the unweighted fit (targets: weighted 2x, York 10x) and the peak resident
# memory, beside the same fit of 10^5 points (bounded: the same peak).
# Needs GNU time (apt-get install time) and python3.
# usage: bench/uncertain_fit.sh [RUNS]   (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
[ -x /usr/bin/time ] || { echo "needs GNU time: apt-get install time" >&2; exit 2; }
command -v python3 >/dev/null || { echo "needs python3" >&2; exit 2; }
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target regresja_command_line >/dev/null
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
    files = {k: open("%s/%s-%d.dat" % (work, k, n), "w") for k in ("xy", "wls", "wls-distinct", "york")}
    for k in range(n):
        ux = 0.0005 + 0.0001 * (k % 7)
        uy = 0.01 + 0.001 * (k % 11)
        x = "%.4f" % (k * 0.001 + random.gauss(0, ux))
        y = "%.5f" % (2.5 * k * 0.001 - 3 + random.gauss(0, uy))
        files["xy"].write("%s %s\n" % (x, y))
        files["wls"].write("%s %s %.4f\n" % (x, y, uy))
        files["wls-distinct"].write("%s %s %.7f\n" % (x, y, 0.01 + 1e-7 * k))
        files["york"].write("%s %s %.5f %.4f\n" % (x, y, ux, uy))
    for f in files.values():
        f.close()
PY

# The median of RUNS runs: wall seconds and peak KiB.
measure() {
  local i
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$program" --fit "$@" >/dev/null || true
    cat "$work/time"
  done | sort -g | awk '{ t[NR] = $1; m[NR] = $2 } END { i = int((NR + 1) / 2); print t[i], m[i] }'
}
printf '%-34s %9s %12s %8s %14s\n' "" "s" "us/point" "ratio" "peak KiB 1e5/1e6"
read -r base baseMemory < <(measure "$work/xy-1000000.dat")
read -r _ smallMemory < <(measure "$work/xy-100000.dat")
row() { # row LABEL SECONDS PEAK SMALL_PEAK
  awk -v l="$1" -v t="$2" -v m="$3" -v s="$4" -v b="$base" \
    'BEGIN { printf "%-34s %9.3f %12.3f %8.2f %7d/%d\n", l, t, t, t / b, s, m }'
}
row "unweighted (x y)" "$base" "$baseMemory" "$smallMemory"
for case in "weighted, u(y) of 11 values|-u|wls" "weighted, every u(y) its own|-u|wls-distinct" \
            "York (x y u(x) u(y))|-u|york"; do
  IFS='|' read -r label option name <<<"$case"
  read -r t m < <(measure "$option" "$work/$name-1000000.dat")
  read -r _ s < <(measure "$option" "$work/$name-100000.dat")
  row "$label" "$t" "$m" "$s"
done
echo "(targets: weighted 2x, York 10x the unweighted time; the same peak for 10x the points)"
