#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Load benchmark: a 1 GiB point file (one point, then nothing but blanks, as
# a sparse file), a 1 GiB file of spaces and a 1 GiB line of digits, each
# read by the window's load (load_benchmark, which also prints the peak
# memory) and by regresja --fit, side by side with cat reading the same file
# from the page cache. Prints the medians of RUNS runs and the ratios
# (target: each within 3x cat, memory a few MiB).
# usage: bench/load.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
work=$root/build/bench
mkdir -p "$work"
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" >/dev/null
cmake --build "$root/build/release" --target load_benchmark >/dev/null
trap 'rm -f "$work/sparse.dat" "$work/spaces.dat" "$work/digits.dat"' EXIT
printf '1 2\r\n' >"$work/sparse.dat"
truncate -s 1G "$work/sparse.dat"
head -c $((1 << 30)) /dev/zero | tr '\0' ' ' >"$work/spaces.dat"
{ printf '0.'; head -c $((1 << 30)) /dev/zero | tr '\0' '0'; printf '1e1073741824 2\r\n'; } >"$work/digits.dat"

# The median wall time of a command, in seconds.
median() {
  local times=() i
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

for file in sparse spaces digits; do
  path=$work/$file.dat
  cat "$path" >/dev/null # into the page cache
  "$root/build/release/bench/load_benchmark" "$path"
  cat_time=$(median cat "$path")
  window=$(median "$root/build/release/bench/load_benchmark" "$path")
  fit=$(median "$root/build/release/bin/regresja" --fit "$path")
  awk -v f="$file" -v c="$cat_time" -v w="$window" -v r="$fit" 'BEGIN {
    printf "%-7s cat %.3f s, window load %.3f s (%.2fx), --fit %.3f s (%.2fx)\n", f, c, w, w / c, r, r / c }'
done
