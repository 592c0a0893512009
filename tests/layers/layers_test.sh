#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build holds the layers: each core library links what the design says;
# a core file cannot include the shell, nor a core library that its own
# library does not reach; the fit includes none of the commands' ports; and
# the command line holds no code of the plot or of the window's commands.
# usage: layers_test.sh BUILD_DIR CHECKS COMMAND_LINE_PROGRAM
set -uo pipefail
# The compiler's own words are read below: in the C locale, whatever the
# user's language.
export LC_ALL=C
unset LANGUAGE
build=$1 checks=$2 program=$3
failed=0 compiled=0
while read -r kind target header; do
  case $kind in
  links)
    echo "FAIL: $target links other core libraries than designed: $header"
    failed=1
    ;;
  compile)
    output=$(cmake --build "$build" --target "$target" 2>&1)
    status=$?
    compiled=$((compiled + 1))
    if [ "$status" -eq 0 ]; then
      echo "FAIL: $target built: $header was within reach"
      failed=1
    elif ! grep -q "$header: No such file or directory" <<<"$output"; then
      echo "FAIL: $target failed, but not for $header: $output"
      failed=1
    fi
    ;;
  ports)
    # The objects of the library, then every header they include.
    target=${target#"$build"/}
    objects=$(ninja -C "$build" -t query "$target" | sed -n '/^  input:/,/^  outputs:/p' | grep '\.o$')
    [ -n "$objects" ] || { echo "FAIL: no objects of $target"; failed=1; continue; }
    included=$(ninja -C "$build" -t deps $objects)
    grep -q '\.h$' <<<"$included" || { echo "FAIL: no headers recorded for $target"; failed=1; continue; }
    for port in ${header//,/ }; do
      if grep -q "/$port\$" <<<"$included"; then
        echo "FAIL: $target includes the port $port"
        failed=1
      fi
    done
    ;;
  esac
done <"$checks"
[ "$compiled" -gt 0 ] || { echo "FAIL: no layer was checked"; exit 1; }

symbols=$(nm -C "$program") || { echo "FAIL: nm could not read $program"; exit 1; }
grep -q ' batch::' <<<"$symbols" || { echo "FAIL: no symbols read from $program"; exit 1; }
if foreign=$(grep -E ' (plot|commands)::' <<<"$symbols"); then
  echo "FAIL: the command line holds code of the plot or the window's commands:"
  head -n 5 <<<"$foreign"
  failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "layers: OK, $compiled includes out of reach"
