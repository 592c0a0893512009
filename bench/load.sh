#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Load benchmark: a 1 GiB point file (one point, then nothing but blanks, as
# a sparse file) and a 1 GiB line of digits, each loaded by the optimised
# build; prints the time and the peak memory of each (target: under 2 s and a
# few MiB).
# usage: bench/load.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench
mkdir -p "$work"
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target load_benchmark >/dev/null
trap 'rm -f "$work/blanks.dat" "$work/digits.dat"' EXIT
printf '1 2\r\n' >"$work/blanks.dat"
truncate -s 1G "$work/blanks.dat"
{ printf '0.'; head -c $((1 << 30)) /dev/zero | tr '\0' '0'; printf '1e1073741824 2\r\n'; } >"$work/digits.dat"
"$root/build/release/bench/load_benchmark" "$work/blanks.dat"
"$root/build/release/bench/load_benchmark" "$work/digits.dat"
