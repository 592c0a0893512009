#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build holds the layers: a core file cannot include the shell, nor a
# core library that its own library does not link.
# usage: layers_test.sh BUILD_DIR
set -uo pipefail
# The compiler's own words are read below: in the C locale, whatever the
# user's language.
export LC_ALL=C
unset LANGUAGE
build=$1
for check in "shell_from_core app/Unit1.h" "plot_from_points plot/plot_frame.h" \
             "files_from_fit files/file_access.h"; do
  read -r target header <<<"$check"
  output=$(cmake --build "$build" --target "layer_$target" 2>&1)
  status=$?
  [ "$status" -ne 0 ] || { echo "FAIL: layer_$target built: $header was within reach"; exit 1; }
  grep -q "$header: No such file or directory" <<<"$output" ||
    { echo "FAIL: layer_$target failed, but not for $header: $output"; exit 1; }
done
echo "layers: OK"
