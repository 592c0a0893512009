#!/usr/bin/env bash
# Installs the built program into a scratch prefix and builds its Debian
# package, then checks that everything lands where a desktop expects it, that
# the validators accept the desktop entry and the AppStream metainfo, and
# that the package declares its Qt dependencies.
# usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in bin/regresja share/applications/regresja.desktop \
         share/icons/hicolor/scalable/apps/regresja.svg share/metainfo/regresja.metainfo.xml; do
  [ -e "$scratch/prefix/$f" ] || fail "not installed: $f"
done
[ -x "$scratch/prefix/bin/regresja" ] || fail "the program is not executable"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$scratch/prefix/share/applications/regresja.desktop" || fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$scratch/prefix/share/metainfo/regresja.metainfo.xml" >/dev/null ||
    fail "AppStream metainfo"
fi
grep -q '^Icon=regresja$' "$scratch/prefix/share/applications/regresja.desktop" || fail "icon name"
grep -q '^Comment\[pl\]=' "$scratch/prefix/share/applications/regresja.desktop" || fail "Polish comment"

if command -v dpkg-shlibdeps >/dev/null; then
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >/dev/null) ||
    fail "cpack"
  deb=$(ls "$scratch"/pkg/*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libqt6widgets6 libqt6gui6 libqt6core6 libgmp10 libgmpxx4ldbl qt6-translations-l10n libqt6svg6 libqt6printsupport6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = regresja ] || fail "package name"
  dpkg-deb -x "$deb" "$scratch/unpacked"
  for f in usr/bin/regresja usr/share/applications/regresja.desktop \
           usr/share/icons/hicolor/scalable/apps/regresja.svg usr/share/metainfo/regresja.metainfo.xml; do
    [ -e "$scratch/unpacked/$f" ] || fail "not in the package: $f"
  done
fi
echo "install and package: OK"
