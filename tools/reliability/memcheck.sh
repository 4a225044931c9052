#!/usr/bin/env bash
# Valgrind memcheck on a short run of the real game: started on a private Xvfb, driven with the arrow
# keys for a while, then closed as a user does (WM_DELETE_WINDOW). Fails on any error left after the
# driver suppressions in tools/reliability/valgrind.supp: an invalid access, a use of an
# uninitialised value, or a definite leak. The full report is kept in the build folder.
#
# Settings (environment): MEMCHECK_SECONDS=20 (driving time), MEMCHECK_BUILD_DIR=build/memcheck.
set -euo pipefail
source "$(dirname "$0")/../lib/script_setup.sh"

seconds=${MEMCHECK_SECONDS:-20}
build=${MEMCHECK_BUILD_DIR:-$root/build/memcheck}
report=$build/memcheck.log
# Under valgrind the game starts and ends tens of times slower.
window_seconds=300
close_seconds=300

install_packages build-essential cmake pkg-config libsfml-dev libx11-dev xvfb xauth xdotool valgrind
build "$build" RelWithDebInfo tolvenkix tolvenkix_close_window
use_private_display
temporary_folder work

# --keep-debuginfo names the driver in stacks that end in it after GLX has unloaded it.
errors_exit=99
start_game "$work/run" valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,possible \
    --errors-for-leak-kinds=definite --error-exitcode="$errors_exit" --keep-debuginfo=yes \
    --num-callers=40 --track-origins=yes -s --suppressions="$root/tools/reliability/valgrind.supp" \
    --log-file="$report" "$build/tolvenkix"
wait_for_window TOLVENKIX "$window_seconds" >/dev/null

# Throttle, steering both ways, braking and reversing: every driving path of a frame.
drive() { xdotool keydown "$@"; sleep "$step"; xdotool keyup "$@"; }
step=$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s / 5 }')
drive Up
drive Up Left
drive Up Right
drive Down
drive Down Left

close_game "$build" TOLVENKIX "$close_seconds"
status=$game_status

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
