#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: time from launch to the main window being mapped, and
# peak resident memory, for the optimised program and, side by side in the
# same run, for a minimal Qt 6 Widgets program of the same shape (one window,
# a 3 x 100 table, a few buttons) that this script builds: the floor the
# toolkit sets. Each under the C locale and under pl_PL.UTF-8 (where that
# locale is present), and both through `regresja` and through the window's
# program directly. Prints the medians and the ratios, each program in turn.
# The time is told by the X server: time_to_map (bench/) starts the program
# and waits for its window's MapNotify, without polling.
# Needs Xvfb, a C compiler and the xcb headers (libxcb1-dev); says which is
# missing.
# usage: bench/startup.sh [RUNS]   (default 15)
set -euo pipefail
runs=${1:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench
mkdir -p "$work/minimal"

"$root/build.sh" deps >/dev/null
for tool in Xvfb cc; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 2; }
done
[ -f /usr/include/xcb/xcb.h ] || { echo "needs the xcb headers (Debian package libxcb1-dev)" >&2; exit 2; }
cc -O2 -o "$work/time_to_map" "$root/bench/time_to_map.c" -lxcb

cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" >/dev/null

cat >"$work/minimal/main.cpp" <<'CPP'
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(883, 660);
    auto* table = new QTableWidget(100, 3, &window);
    table->setGeometry(26, 144, 143, 281);
    const char* captions[] = {"Rysuj", "Wylicz parametry", "zapisz", "wczytaj", "Zamknij"};
    int y = 450;
    for (const char* caption : captions)
        (new QPushButton(caption, &window))->setGeometry(260, y += 30, 97, 25);
    window.show();
    return app.exec();
}
CPP
cat >"$work/minimal/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(minimal LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(minimal main.cpp)
target_link_libraries(minimal PRIVATE Qt6::Widgets)
CMAKE
cmake -S "$work/minimal" -B "$work/minimal/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/minimal/build" >/dev/null

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"

# measure PROGRAM -> "milliseconds kilobytes"
measure() { "$work/time_to_map" "$1" 2>/dev/null; }
median() { sort -n | awk '{a[NR]=$1} END{print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

col() { printf '%s\n' "${@:2}" | awk -v c="$1" '{print $c}' | median; }
# report LOCALE: every program in turn, RUNS times, then the medians.
report() {
  local ours=() direct=() floor=() _
  for _ in $(seq "$runs"); do
    ours+=("$(LC_ALL=$1 measure "$root/build/release/bin/regresja")")
    direct+=("$(LC_ALL=$1 measure "$root/build/release/libexec/regresja/regresja")")
    floor+=("$(LC_ALL=$1 measure "$work/minimal/build/minimal")")
  done
  local t_ours m_ours t_direct m_direct t_floor m_floor
  t_ours=$(col 1 "${ours[@]}") m_ours=$(col 2 "${ours[@]}")
  t_direct=$(col 1 "${direct[@]}") m_direct=$(col 2 "${direct[@]}")
  t_floor=$(col 1 "${floor[@]}") m_floor=$(col 2 "${floor[@]}")
  echo "LC_ALL=$1"
  printf '  %-22s %12s %14s\n' "" "start-up ms" "peak RSS KiB"
  printf '  %-22s %12s %14s\n' "regresja" "$t_ours" "$m_ours" "the window's program" "$t_direct" \
    "$m_direct" "minimal Qt program" "$t_floor" "$m_floor"
  awk -v a="$t_ours" -v e="$t_direct" -v b="$t_floor" -v c="$m_ours" -v d="$m_floor" 'BEGIN{
    printf "  %-22s %12.2f %14.2f   (target: 1.15)\n", "ratio", a/b, c/d
    printf "  %-22s %12.2f\n", "ratio, directly", e/b }'
}
report C.UTF-8
if locale -a 2>/dev/null | grep -qix 'pl_PL.utf8'; then
  report pl_PL.UTF-8
else
  echo "LC_ALL=pl_PL.UTF-8: the locale is not present, not measured"
fi
