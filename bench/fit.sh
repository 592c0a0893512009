#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fit benchmark: the exact fit of 99 points in the optimised build.
# usage: bench/fit.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target fit_benchmark >/dev/null
"$root/build/release/bench/fit_benchmark"
