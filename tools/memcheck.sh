#!/usr/bin/env bash
# Valgrind memcheck on a short run of the real game: started on a private Xvfb, driven with the arrow
# keys for a while, then closed as a user does (WM_DELETE_WINDOW). Fails on any error left after the
# driver suppressions in tools/valgrind.supp: an invalid access, a use of an uninitialised value,
# or a definite leak. The full report is kept in the build folder.
#
# Settings (environment): MEMCHECK_SECONDS=20 (driving time), MEMCHECK_BUILD_DIR=build/memcheck.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

seconds=${MEMCHECK_SECONDS:-20}
build=${MEMCHECK_BUILD_DIR:-$root/build/memcheck}
game=$build/tolvenkix
close_window=$build/tools/window/tolvenkix_close_window
report=$build/memcheck.log

if [ -z "${MEMCHECK_ON_DISPLAY:-}" ]; then
    "$root/tools/install_packages.sh" build-essential cmake pkg-config libsfml-dev libx11-dev \
        xvfb xauth xdotool valgrind
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVENKIX_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target tolvenkix tolvenkix_close_window -j "$(nproc)" >/dev/null
    MEMCHECK_ON_DISPLAY=1 exec "$root/tests/with_display.sh" "$0" "$@"
fi

work=$(mktemp -d)
game_pid=
cleanup() {
    xdotool keyup Up Down Left Right 2>/dev/null || true
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/run"
for asset in cascaydia.otf background_music.wav; do
    ln -s "$root/assets/$asset" "$work/run/$asset"
done

# --keep-debuginfo names the driver in stacks that end in it after GLX has unloaded it.
errors_exit=99
(cd "$work/run" && exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,possible \
    --errors-for-leak-kinds=definite --error-exitcode="$errors_exit" --keep-debuginfo=yes \
    --num-callers=40 --track-origins=yes -s --suppressions="$root/tools/valgrind.supp" \
    --log-file="$report" "$game") &
game_pid=$!
if ! timeout 300 xdotool search --sync --onlyvisible --name '^TOLVENKIX$' >/dev/null; then
    echo "memcheck: no game window within 300 s" >&2
    exit 1
fi

# Throttle, steering both ways, braking and reversing: every driving path of a frame.
drive() { xdotool keydown "$@"; sleep "$step"; xdotool keyup "$@"; }
step=$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s / 5 }')
drive Up
drive Up Left
drive Up Right
drive Down
drive Down Left

"$close_window" TOLVENKIX || echo "memcheck: no window to close" >&2
status=0
wait "$game_pid" || status=$?
game_pid=

grep -E '^==[0-9]+== +(definitely|indirectly|possibly) lost|still reachable|^==[0-9]+== +suppressed:' "$report" |
    sed 's/^==[0-9]*== *//'
grep -E '^==[0-9]+== ERROR SUMMARY' "$report" | tail -1 | sed 's/^==[0-9]*== *//'
echo "used suppressions:"
sed -n '/used_suppression:/ s/^--[0-9]*-- *used_suppression: */  /p' "$report"
echo "full report: $report"
case $status in
    0) echo "memcheck: clean; the game exited with status 0" ;;
    "$errors_exit") echo "memcheck: errors found (see the report)" >&2 ;;
    *) echo "memcheck: the game exited with status $status" >&2 ;;
esac
exit "$status"
