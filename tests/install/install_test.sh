#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built program into a scratch prefix and builds its Debian
# package, then checks that everything lands where a desktop expects it, that
# the validators accept the desktop entry and the AppStream metainfo, and
# that the package declares its dependencies; that the manual page reads
# without a warning. With --release: that lintian finds nothing in the
# release build's package, or, where there is no release build, the test is
# skipped (status 77) saying how to make one.
# usage: install_test.sh BUILD_DIR | --release RELEASE_BUILD_DIR
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The release package, as users get it: lintian may report nothing at all
# (the README lists any tag allowed, with its reason; none is).
if [ "${1:-}" = --release ]; then
  release=$2
  if [ ! -f "$release/CPackConfig.cmake" ]; then
    echo "SKIPPED: no release build in $release (./build.sh test makes it, or" \
      "cmake --preset release && cmake --build --preset release)"
    exit 77
  fi
  command -v lintian >/dev/null || fail "lintian not found (./build.sh deps installs it)"
  (cd "$scratch" && cpack -G DEB --config "$release/CPackConfig.cmake" -B "$scratch/release" >/dev/null) ||
    fail "cpack of the release build"
  report=$(lintian --fail-on error,warning "$scratch"/release/*.deb 2>&1) || fail "lintian: $report"
  ! grep -q '^[EW]:' <<<"$report" || fail "lintian: $report"
  echo "release package: OK"
  exit 0
fi
build=$1

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/regresja libexec/regresja/regresja libexec/regresja/command-line \
         libexec/regresja/print_export.so share/applications/regresja.desktop \
         share/man/man1/regresja.1.gz share/man/pl/man1/regresja.1.gz \
         share/icons/hicolor/scalable/apps/regresja.svg share/metainfo/regresja.metainfo.xml \
         share/doc/regresja/copyright share/doc/regresja/changelog.gz; do
  [ -e "$scratch/prefix/$f" ] || fail "not installed: $f"
done
[ -x "$scratch/prefix/bin/regresja" ] || fail "the program is not executable"
# The window's program starts without the toolkit's printing and SVG
# libraries; the module beside it, loaded on first use, links them.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
# The program a user runs links nothing, has no loader, and needs no
# relocation, which nothing would make.
launcher="$scratch/prefix/bin/regresja"
[ -z "$(needed "$launcher")" ] || fail "bin/regresja links libraries: $(needed "$launcher")"
! readelf -lW "$launcher" | grep -q INTERP || fail "bin/regresja names a loader"
relocations=$(readelf -rW "$launcher") || fail "readelf of bin/regresja"
grep -q 'no relocations' <<<"$relocations" || fail "bin/regresja needs relocations: $relocations"
grep -q '^libgmp' <<<"$(needed "$scratch/prefix/libexec/regresja/command-line")" ||
  fail "no libraries read from the command line's program"
window_needs=$(needed "$scratch/prefix/libexec/regresja/regresja") || fail "readelf of the window's program"
grep -q '^libQt6Widgets' <<<"$window_needs" || fail "no libraries read from the window's program"
! grep -E '^libQt6(Svg|PrintSupport)' <<<"$window_needs" || fail "the window's program links printing or SVG"
module_needs=$(needed "$scratch/prefix/libexec/regresja/print_export.so") || fail "readelf of the module"
for lib in libQt6Svg libQt6PrintSupport; do
  grep -q "^$lib" <<<"$module_needs" || fail "the print and export module lacks $lib: $module_needs"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/prefix/share/applications/regresja.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$scratch/prefix/share/metainfo/regresja.metainfo.xml" >/dev/null ||
    fail "AppStream metainfo"
fi
grep -q '^Exec=regresja %f$' "$scratch/prefix/share/applications/regresja.desktop" || fail "Exec opens no file"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$scratch/prefix/share/metainfo/regresja.metainfo.xml" ||
  fail "no project license in the metainfo"
# The installed command line fits without a display and finds the window's
# program beside it (which then finds no display).
printf '1 2\r\n2 4\r\n3 7\r\n' >"$scratch/p.dat"
env -i "$scratch/prefix/bin/regresja" --fit "$scratch/p.dat" | grep -q '^A	2.5$' || fail "installed --fit"
window=$(env -i "$scratch/prefix/bin/regresja" 2>&1) && fail "a window without a display"
grep -q '^regresja: no graphical display found' <<<"$window" || fail "the window's program: $window"
# The pages are read as a user with a UTF-8 terminal reads them (the Polish
# letters have no ASCII form), whatever locale the test inherits: C.UTF-8 is
# on every Debian system.
page() { env -u LANGUAGE LC_ALL=C.UTF-8 man "$@"; }
for page in man1 pl/man1; do
  warnings=$(page --warnings -l "$scratch/prefix/share/man/$page/regresja.1.gz" 2>&1 >/dev/null) ||
    fail "man failed: $page"
  [ -z "$warnings" ] || fail "the manual page $page warns: $warnings"
done
grep -q 'straight-line least-squares' <(page -l "$scratch/prefix/share/man/man1/regresja.1.gz" 2>/dev/null) ||
  fail "empty manual page"
grep -q 'najmniejszych kwadratów' <(page -l "$scratch/prefix/share/man/pl/man1/regresja.1.gz" 2>/dev/null) ||
  fail "empty Polish manual page"
grep -q '^Icon=regresja$' "$scratch/prefix/share/applications/regresja.desktop" || fail "icon name"
grep -q '^Comment\[pl\]=' "$scratch/prefix/share/applications/regresja.desktop" || fail "Polish comment"

if command -v dpkg-shlibdeps >/dev/null; then
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null) ||
    fail "cpack"
  deb=$(ls "$scratch"/pkg/*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6widgets6 libqt6gui6 libqt6core6 libgmp10 qt6-translations-l10n libqt6svg6 libqt6printsupport6 fonts-liberation2 fonts-dejavu-core; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = regresja ] || fail "package name"
  dpkg-deb -x "$deb" "$scratch/unpacked"
  for f in usr/bin/regresja usr/libexec/regresja/regresja usr/libexec/regresja/command-line \
           usr/libexec/regresja/print_export.so usr/share/man/pl/man1/regresja.1.gz \
           usr/share/lintian/overrides/regresja \
           usr/share/applications/regresja.desktop \
           usr/share/icons/hicolor/scalable/apps/regresja.svg usr/share/metainfo/regresja.metainfo.xml; do
    [ -e "$scratch/unpacked/$f" ] || fail "not in the package: $f"
  done
fi
echo "install and package: OK"
