#!/usr/bin/env bash
# Instructions per frame of the game's own thread under callgrind, for fixed frames of each kind
# (tools/bench/frame_profile.cpp), and the cost of single sf::Text operations (text_costs.cpp).
# Counts are repeatable, unlike times. Usage: tools/bench/profile.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/profile}

"$root/tools/install_packages.sh" build-essential cmake pkg-config libsfml-dev libx11-dev libxtst-dev \
    xvfb xauth valgrind
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DTOLVENKIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tolvenkix_bench_frames tolvenkix_bench_text -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for asset in cascaydia.otf background_music.wav; do
    ln -s "$root/assets/$asset" "$work/$asset"
done
cd "$work"

callgrind() {
    "$root/tests/with_display.sh" valgrind --tool=callgrind --collect-atstart=no \
        --callgrind-out-file="$work/$1.out" "${@:2}" >"$work/$1.log" 2>&1
}

echo "instructions per frame, this thread only, after 30 frames of warm-up"
printf '%-8s %8s %14s\n' mode frames instructions
# The modes run side by side: each has its own display, and counts do not depend on the load.
modes=(game:100 drive:600 lap:100 end:100 minimal:100 whole:100)
for mode in "${modes[@]}"; do
    callgrind "${mode%%:*}" "$build/tools/bench/tolvenkix_bench_frames" "${mode%%:*}" "${mode#*:}" 30 &
done
wait
for mode in "${modes[@]}"; do
    total=$(awk '/^summary:/ {print $2}' "$work/${mode%%:*}.out")
    printf '%-8s %8s %14s\n' "${mode%%:*}" "${mode#*:}" "$((total / ${mode#*:}))"
done

echo
echo "instructions per sf::Text operation, laying out included"
callgrind text "$build/tools/bench/tolvenkix_bench_text"
for dump in $(printf "%s\n" "$work"/text.out.* | sort -V); do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
    total=$(awk '/^summary:/ {print $2}' "$dump")
    printf '%-52s %10s\n' "$name" "$((total / 20))"
done
