#!/usr/bin/env bash
# Instructions per frame of the game's own thread under callgrind, for fixed frames of each kind
# (tools/bench/frame_profile.cpp), and the cost of single sf::Text operations (text_costs.cpp).
# Counts are repeatable, unlike times. Usage: tools/bench/profile.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/../lib/script_setup.sh"
build=${1:-$root/build/profile}

install_packages build-essential cmake pkg-config libsfml-dev libx11-dev libxtst-dev xvfb xauth valgrind
build "$build" Release -DCMAKE_CXX_FLAGS=-g tolvenkix_bench_frames tolvenkix_bench_text

temporary_folder work
link_assets "$work"
cd "$work"

# callgrind NAME COMMAND...: in a subshell of its own, whose display ends with it.
callgrind() {
    (
        use_private_display
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/$1.out" "${@:2}" \
            >"$work/$1.log" 2>&1
    )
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
