#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point for a newcomer: installs the Debian packages that are
# missing, configures, builds, and then runs the program or the test suite.
#   ./build.sh run    optimised program, started at once
#   ./build.sh test   optimised test build under ASan and UBSan, every test
#   ./build.sh fuzz [SECONDS]   fuzz every target side by side (default 600 s)
#   ./build.sh deps   only the Debian packages
# REGRESJA_JOBS=N runs N jobs at once (default: one a processor).
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n qt6-svg-dev
  libgtest-dev libgmp-dev libboost-math-dev libboost-dev
  fonts-liberation2 fonts-dejavu-core
)
test_packages=(xvfb xauth xdotool x11-utils imagemagick clang libclang-rt-dev
  desktop-file-utils appstream dpkg-dev file poppler-utils librsvg2-bin lintian man-db groff-base clang-format
  fusefat exfat-fuse dosfstools exfatprogs
  dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi orca openbox)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing Debian packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Jobs at once for the builds and the tests: REGRESJA_JOBS, or
# one a processor.
jobs=${REGRESJA_JOBS:-$(nproc 2>/dev/null || echo 2)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || {
  echo "REGRESJA_JOBS must be a whole number of jobs above 0, not \"$jobs\"" >&2
  exit 2
}

have_libfuzzer() {
  command -v clang++ >/dev/null &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null
}

# Every C++ file as .clang-format lays it out, or the test run stops here.
check_format() {
  local files
  mapfile -t files < <(find src tests bench -name '*.h' -o -name '*.cpp' | grep -v /corpus/ | sort)
  clang-format --dry-run --Werror "${files[@]}" || {
    echo "Not formatted: run clang-format -i on the files above" >&2
    exit 1
  }
}

fuzz() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  tests/fuzz/run_fuzzers.sh "$1"
}

case "${1:-}" in
  deps)
    install_missing "${packages[@]}" "${test_packages[@]}"
    ;;
  run)
    install_missing "${packages[@]}"
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
    exec ./build/release/bin/regresja
    ;;
  test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    check_format
    cmake --preset test >/dev/null
    cmake --build --preset test -j "$jobs"
    # The release build too: its package is what the install test checks.
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
    ctest --preset test -j "$jobs"
    # The corpus was replayed above; with clang at hand, fuzz a little too.
    if have_libfuzzer; then fuzz "${FUZZ_SECONDS:-60}"; else echo "clang's libFuzzer not found: fuzzing skipped"; fi
    ;;
  fuzz)
    install_missing "${packages[@]}" "${test_packages[@]}"
    fuzz "${2:-600}"
    ;;
  *)
    echo "usage: [REGRESJA_JOBS=N] $0 run|test|fuzz [SECONDS]|deps" >&2
    exit 2
    ;;
esac
