#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes every target side by side for SECONDS each, starting from the seeds
# in tests/fuzz/corpus; what the fuzzers learn goes to build/fuzz/corpus and
# any finding to build/fuzz/findings (keep it in the seed corpus once fixed).
# usage: run_fuzzers.sh SECONDS
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$root/build/fuzz/tests/fuzz
pids=() names=()
for target in str_to_float str_to_int point_file number_text; do
  corpus=$root/build/fuzz/corpus/$target findings=$root/build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  "$bin/${target}_fuzz" "$corpus" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$root/build/fuzz/$target.log" 2>&1 &
  pids+=($!) names+=("$target")
done
status=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: $(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$root/build/fuzz/${names[$i]}.log" | grep -Eo '[0-9]+$') runs, no finding"
  else
    echo "fuzz ${names[$i]}: FINDING, see build/fuzz/${names[$i]}.log and build/fuzz/findings/${names[$i]}" >&2
    status=1
  fi
done
exit $status
