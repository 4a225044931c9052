#!/usr/bin/env bash
# Builds the Debian package from a built tree into a temporary folder and checks what it holds,
# what it needs and what it says about itself.
# Usage: tests/package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# cpack runs the tree's preinstall step, so it builds whatever is out of date before packaging.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    exit 1
fi
debs=("$work"/tolvenkix_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one package, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Every file with its mode, and nothing else.
expected_files="-rw-r--r-- ./usr/share/applications/tolvenkix.desktop
-rw-r--r-- ./usr/share/doc/tolvenkix/LICENSE
-rw-r--r-- ./usr/share/doc/tolvenkix/cascaydia-LICENSE.txt
-rw-r--r-- ./usr/share/doc/tolvenkix/copyright
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/tolvenkix.png
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/tolvenkix.png
-rw-r--r-- ./usr/share/tolvenkix/background_music.wav
-rw-r--r-- ./usr/share/tolvenkix/cascaydia.otf
-rwxr-xr-x ./usr/bin/tolvenkix
-rwxr-xr-x ./usr/lib/tolvenkix/tolvenkix"
actual_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | LC_ALL=C sort)
if [ "$actual_files" != "$(LC_ALL=C sort <<<"$expected_files")" ]; then
    fail "files in the package differ from the expected list:"
    diff <(LC_ALL=C sort <<<"$expected_files") <(echo "$actual_files") >&2 || true
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsfml-graphics2.5 libsfml-window2.5 libsfml-system2.5 libsfml-audio2.5; do
    grep -Eq "(^|, )$library( |,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done

while IFS='|' read -r field value; do
    actual=$(dpkg-deb -f "$deb" "$field")
    [ "$actual" = "$value" ] || fail "$field is '$actual', expected '$value'"
done <<'FIELDS'
Package|tolvenkix
Section|games
Maintainer|TOLVENKIX developers <tolvenkix@example.org>
Homepage|
FIELDS
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

# The menu entry must name the launcher and the icon the package installs.
dpkg-deb -x "$deb" "$work/root"
entry=$work/root/usr/share/applications/tolvenkix.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$work/root/usr/bin/$exec_name" ] || fail "Exec=$exec_name is not in /usr/bin"
for size in 64 256; do
    [ -f "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png" ] ||
        fail "Icon=$icon_name has no ${size}x${size} picture"
done

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") checked"
