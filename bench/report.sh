#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Report benchmark: every copy, export and print of plots whose frames
# stress the axis ticks, in the optimised build, without a display.
# usage: bench/report.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/build.sh" deps >/dev/null
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target report_benchmark >/dev/null
"$root/build/release/bench/report_benchmark"
