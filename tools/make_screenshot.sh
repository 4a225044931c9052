#!/usr/bin/env bash
# Takes the README's screenshot: runs the built game headless, drives it for a few seconds and
# captures its window. Builds nothing.
# Usage: tools/make_screenshot.sh BUILT_EXECUTABLE [OUTPUT_PNG]   (default: docs/screenshot.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# First pass: start over on a private Xvfb display with silent audio.
if [ "${1:-}" != --on-display ]; then
    [ "$#" -ge 1 ] || { echo "usage: $0 BUILT_EXECUTABLE [OUTPUT_PNG]" >&2; exit 2; }
    exec "$root/tests/with_display.sh" "$0" --on-display "$@"
fi
shift
game=$(realpath "$1")
output=$(realpath -m "${2:-$root/docs/screenshot.png}")
[ -x "$game" ] || { echo "make_screenshot: $game is not an executable" >&2; exit 1; }

folder=$(mktemp -d)
game_pid=
cleanup() {
    xdotool keyup Up 2>/dev/null || true
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    rm -rf "$folder"
}
trap cleanup EXIT

# The game reads its font and music from its working directory.
for asset in cascaydia.otf background_music.wav; do
    ln -s "$root/assets/$asset" "$folder/$asset"
done
(cd "$folder" && exec "$game") &
game_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^TOLVENKIX$' | head -n 1)
# Without a window manager the window may hang over the screen's edge, and X cannot read what is off screen.
xdotool windowmove --sync "$window" 0 0
# Long enough on the throttle for the speed readout, the clock and the quadrant list to show a race.
xdotool keydown Up
sleep 3
mkdir -p "$(dirname "$output")"
import -window "$window" -strip -define png:exclude-chunks=date,time "PNG24:$output"
xdotool keyup Up

"$root/tools/close_window.py" "$window"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || { echo "make_screenshot: the game ended with status $status" >&2; exit 1; }
echo "Wrote $output"
