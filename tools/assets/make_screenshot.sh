#!/usr/bin/env bash
# Takes the README's screenshot: runs a built game headless, drives it for a few seconds and
# captures its window. Builds nothing but the close-window program, in the game's own build tree.
# Usage: tools/assets/make_screenshot.sh BUILT_EXECUTABLE [OUTPUT_PNG]   (default: docs/screenshot.png)
set -euo pipefail
source "$(dirname "$0")/../lib/script_setup.sh"

[ "$#" -ge 1 ] || { echo "usage: $0 BUILT_EXECUTABLE [OUTPUT_PNG]" >&2; exit 2; }
game=$(realpath "$1")
output=$(realpath -m "${2:-$root/docs/screenshot.png}")
[ -x "$game" ] || { echo "$script_name: $game is not an executable" >&2; exit 1; }
tree=$(dirname "$game")
window_seconds=30
close_seconds=30

cmake --build "$tree" --target tolvenkix_close_window >/dev/null
use_private_display
temporary_folder work
start_game "$work" "$game"
window=$(wait_for_window TOLVENKIX "$window_seconds")
# Without a window manager the window may hang over the screen's edge, and X cannot read what is off screen.
xdotool windowmove --sync "$window" 0 0
# Long enough on the throttle for the speed readout, the clock and the quadrant list to show a race.
xdotool keydown Up
sleep 3
mkdir -p "$(dirname "$output")"
import -window "$window" -strip -define png:exclude-chunks=date,time "PNG24:$output"
xdotool keyup Up

close_game "$tree" TOLVENKIX "$close_seconds"
[ "$game_status" -eq 0 ] || { echo "$script_name: the game ended with status $game_status" >&2; exit 1; }
echo "Wrote $output"
