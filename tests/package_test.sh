#!/usr/bin/env bash
# Builds the Debian package from a built tree into a temporary folder and checks what it holds,
# what it needs and what it says about itself, what Debian's own checkers make of it, and that its
# launcher starts its game. Needs a display: run it under tests/with_display.sh.
# Usage: tests/package_test.sh BUILD_DIR [--hardened]
#   --hardened: the tree is built with the hardening flags, so the game must show all of them.
set -euo pipefail
build=$1
hardened=${2:-}
work=$(mktemp -d)
game_pid=
cleanup() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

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

# Every file with its mode, and nothing else: a Debian game's layout.
expected_files="-rw-r--r-- ./usr/share/applications/org.example.tolvenkix.desktop
-rw-r--r-- ./usr/share/doc/tolvenkix/changelog.gz
-rw-r--r-- ./usr/share/doc/tolvenkix/copyright
-rw-r--r-- ./usr/share/games/tolvenkix/background_music.wav
-rw-r--r-- ./usr/share/games/tolvenkix/cascaydia.otf
-rw-r--r-- ./usr/share/games/tolvenkix/circuits/hairpin_valley.txt
-rw-r--r-- ./usr/share/games/tolvenkix/circuits/long_oval.txt
-rw-r--r-- ./usr/share/games/tolvenkix/driver_ghosts/ghost-hairpin_valley.txt
-rw-r--r-- ./usr/share/games/tolvenkix/driver_ghosts/ghost-long_oval.txt
-rw-r--r-- ./usr/share/games/tolvenkix/driver_ghosts/ghost.txt
-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/tolvenkix.png
-rw-r--r-- ./usr/share/icons/hicolor/64x64/apps/tolvenkix.png
-rw-r--r-- ./usr/share/lintian/overrides/tolvenkix
-rw-r--r-- ./usr/share/man/man6/tolvenkix.6.gz
-rw-r--r-- ./usr/share/metainfo/org.example.tolvenkix.metainfo.xml
-rwxr-xr-x ./usr/games/tolvenkix
-rwxr-xr-x ./usr/lib/games/tolvenkix/tolvenkix"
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

# Errors and warnings fail unless overridden; the overrides file gives each one's reason.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian:"
    cat "$work/lintian.log" >&2
fi

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
launcher=$usr/games/tolvenkix
version=$(dpkg-deb -f "$deb" Version)

# The menu entry must name the launcher and the icon the package installs; AppStream must find the
# entry it launches, and both must pass their validators.
entry=$usr/share/applications/org.example.tolvenkix.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$usr/games/$exec_name" ] || fail "Exec=$exec_name is not in /usr/games"
for size in 64 256; do
    [ -f "$usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png" ] ||
        fail "Icon=$icon_name has no ${size}x${size} picture"
done
desktop-file-validate "$entry" >&2 || fail "desktop-file-validate rejects the menu entry"
# No network here, so the screenshot's address is not fetched.
if ! appstreamcli validate-tree --pedantic --no-net "$work/root" >"$work/appstream.log" 2>&1; then
    fail "appstreamcli:"
    cat "$work/appstream.log" >&2
fi

# The version of project() reaches the launcher, the changelog, the AppStream release and the manual page.
zcat "$usr/share/doc/tolvenkix/changelog.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's last entry is $changelog_version, the package $version"
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$usr/share/metainfo/org.example.tolvenkix.metainfo.xml" |
    head -n 1)
[ "$release_version" = "$version" ] || fail "the AppStream release is $release_version, the package $version"

# The manual page renders without a single warning, and its KEYS are the keys that --help lists.
manual=$usr/share/man/man6/tolvenkix.6.gz
MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>"$work/man.log" | col -bx >"$work/man.txt" ||
    fail "man cannot render the manual page"
[ ! -s "$work/man.log" ] || { fail "man warns:"; cat "$work/man.log" >&2; }
lexgrog "$manual" >/dev/null || fail "lexgrog finds no whatis line in the manual page"
grep -q "tolvenkix $version" "$work/man.txt" || fail "the manual page does not carry version $version"

# --help and --version are answered by the game through the launcher, with no display, and the data folder
# must stay unmade.
run_option() {
    env -u DISPLAY XDG_DATA_HOME="$work/option-data" HOME="$work/option-home" "$launcher" "$1" \
        >"$work/option.out" 2>"$work/option.err"
}
for option in -h --help --version; do
    status=0
    run_option "$option" || status=$?
    [ "$status" -eq 0 ] || fail "$option ends with status $status"
    [ ! -s "$work/option.err" ] || fail "$option writes to stderr: $(cat "$work/option.err")"
    [ ! -e "$work/option-data" ] && [ ! -e "$work/option-home" ] || fail "$option made a data folder"
    cp "$work/option.out" "$work/option$option"
done
[ "$(cat "$work/option--version")" = "tolvenkix $version" ] ||
    fail "--version prints '$(cat "$work/option--version")', expected 'tolvenkix $version'"
grep -q '^Usage: tolvenkix' "$work/option--help" || fail "--help prints no usage line"
cmp -s "$work/option-h" "$work/option--help" || fail "-h does not answer as --help does"
# Key names: the indented start of each line in the man page's KEYS and in --help's Keys.
sed -n '/^KEYS$/,/^[A-Z]/s/^       \([^ ].*[^ ]\|[^ ]\)  .*/\1/p' "$work/man.txt" >"$work/man-keys"
sed -n '/^Keys:$/,/^[^ ]/s/^  \([^ ].*[^ ]\|[^ ]\)  .*/\1/p' "$work/option--help" >"$work/help-keys"
[ -s "$work/man-keys" ] || fail "no keys found in the manual page"
diff "$work/man-keys" "$work/help-keys" >&2 || fail "the keys of the manual page and of --help differ"

if [ "$hardened" = --hardened ]; then
    # Debian 12's own start files carry no control-flow marking, so no program built there can.
    hardened_ok=true
    hardening-check --nocfprotection "$usr/lib/games/tolvenkix/tolvenkix" >"$work/hardening.log" 2>&1 ||
        hardened_ok=false
    for item in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
        "Read-only relocations" "Immediate binding"; do
        grep -q "^ $item: yes" "$work/hardening.log" || hardened_ok=false
    done
    $hardened_ok || { fail "hardening-check:"; cat "$work/hardening.log" >&2; }
fi

# The unpacked package is a prefix of its own: its launcher, started from another folder, runs its
# game in the data folder with links to its assets. The window is closed as a user does.
mkdir -p "$work/elsewhere"
data=$work/data/tolvenkix
(cd "$work/elsewhere" && XDG_DATA_HOME="$work/data" exec "$launcher" >"$work/game.out" 2>"$work/game.err") &
game_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^TOLVENKIX$' | head -n 1) || true
if [ -z "$window" ]; then
    fail "no game window; stderr: $(cat "$work/game.err")"
else
    [ "$(readlink "/proc/$game_pid/exe")" = "$usr/lib/games/tolvenkix/tolvenkix" ] ||
        fail "the launcher's process runs $(readlink "/proc/$game_pid/exe")"
    [ "$(readlink "/proc/$game_pid/cwd")" = "$data" ] || fail "the game runs in $(readlink "/proc/$game_pid/cwd")"
    for asset in cascaydia.otf background_music.wav; do
        [ "$(readlink "$data/$asset")" = "$usr/share/games/tolvenkix/$asset" ] ||
            fail "$data/$asset links to '$(readlink "$data/$asset")'"
    done
    "$build/tools/window/tolvenkix_close_window" --id "$window" || fail "cannot ask the window to close"
fi
if timeout 15 tail --pid="$game_pid" -f /dev/null; then
    status=0
    wait "$game_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the game ended with status $status; stderr: $(cat "$work/game.err")"
else
    fail "the game is still running after the close request"
    kill -KILL "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
fi
game_pid=

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb") checked"
