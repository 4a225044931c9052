#!/usr/bin/env bash
# Frame cost of the game against the floor: a minimal SFML program that draws the game's opening
# picture with the same pause after each frame and the same music (tools/bench/minimal_frame.cpp).
# Both run at once, each on its own Xvfb, so that the load of the machine hits both alike; idle,
# then with Up held. Prints figures; judges nothing.
#
# Measured from outside, the same way for both programs:
#   frames/s     calls to sleep for exactly 30 ms (one per frame), counted by strace in the window
#   CPU s/s      utime+stime of all threads (/proc/PID/stat) over the window, per second of wall time
#   peak RSS     VmHWM (/proc/PID/status) at the end of the window
#   first frame  from execve to the first 30 ms sleep, which follows the first window.display()
#
# Settings (environment): BENCH_SECONDS=20 (measuring window), BENCH_WARMUP=2 (seconds before it),
# BENCH_RUNS=1 (rounds; medians are reported), BENCH_TRACE=1 (0: no strace, so no frames/s or
# first frame, to see what strace itself costs), BENCH_BUILD_DIR=build/bench, BENCH_GAME (another
# build of the game to measure, e.g. an older one; the minimal program is always built here).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

seconds=${BENCH_SECONDS:-20}
warmup=${BENCH_WARMUP:-2}
runs=${BENCH_RUNS:-1}
trace=${BENCH_TRACE:-1}
build=${BENCH_BUILD_DIR:-$root/build/bench}

"$root/tools/install_packages.sh" build-essential cmake pkg-config libsfml-dev libx11-dev \
    xvfb xauth xdotool strace
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVENKIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tolvenkix tolvenkix_bench_minimal tolvenkix_bench_close -j "$(nproc)" >/dev/null
game=${BENCH_GAME:-$build/tolvenkix}
minimal=$build/tools/bench/tolvenkix_bench_minimal
close_window=$build/tools/bench/tolvenkix_bench_close

work=$(mktemp -d)
servers=()
cleanup() {
    for server in "${servers[@]}"; do
        kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A private Xvfb per program, so the two can run side by side without sharing a server.
start_display() {
    local fifo=$work/displayfd.$1
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    servers+=($!)
    read -r "display_$1" <"$fifo"
}
start_display game
start_display minimal
export ALSOFT_DRIVERS=null

# Both programs read their font and music from the working directory.
mkdir "$work/run"
for asset in cascaydia.otf background_music.wav; do
    ln -s "$root/assets/$asset" "$work/run/$asset"
done

ticks_per_second=$(getconf CLK_TCK)
now() { date +%s.%N; }
# utime + stime of the whole process, in clock ticks; the fields after the command name.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

declare -A executable=([game]=$game [minimal]=$minimal)
declare -A title=([game]=TOLVENKIX [minimal]="TOLVENKIX minimal frame")
declare -A launcher pid t0 c0 t1 c1 hwm

# launch LABEL: starts the program on its display, under strace when tracing.
launch() {
    local label=$1 display_var=display_$1
    local display=:${!display_var}
    cd "$work/run"
    if [ "$trace" = 1 ]; then
        DISPLAY=$display strace -f --seccomp-bpf -ttt -e trace=execve,nanosleep,clock_nanosleep \
            -o "$work/trace.$label" -- "${executable[$label]}" &
        launcher[$label]=$!
        pid[$label]=
        for _ in $(seq 500); do
            pid[$label]=$(pgrep -P "${launcher[$label]}" || true)
            [ -n "${pid[$label]}" ] && break
            sleep 0.01
        done
    else
        DISPLAY=$display "${executable[$label]}" &
        launcher[$label]=$!
        pid[$label]=$!
    fi
    cd "$root"
}

# finish LABEL SCENARIO: closes the window and prints "label scenario fps cpu hwm_kib first_ms".
finish() {
    local label=$1 scenario=$2 display_var=display_$1
    local display=:${!display_var}
    [ "$scenario" = drive ] && DISPLAY=$display xdotool keyup Up
    DISPLAY=$display "$close_window" "${title[$label]}" || echo "no window titled ${title[$label]}" >&2
    wait "${launcher[$label]}" || echo "$label exited with status $?" >&2

    local cpu fps=- first=-
    cpu=$(awk -v a="${c0[$label]}" -v b="${c1[$label]}" -v t="$ticks_per_second" -v s="${t0[$label]}" \
        -v e="${t1[$label]}" 'BEGIN {printf "%.4f", (b - a) / t / (e - s)}')
    if [ "$trace" = 1 ]; then
        read -r fps first < <(awk -v s="${t0[$label]}" -v e="${t1[$label]}" '
            / execve\(/ && start == "" {start = $2}
            /nanosleep\(.*tv_sec=0, tv_nsec=30000000}/ {
                if (first == "") first = $2
                if ($2 >= s && $2 < e) frames++
            }
            END {printf "%.3f %.1f\n", frames / (e - s), (first - start) * 1000}' "$work/trace.$label")
        rm -f "$work/trace.$label"
    fi
    echo "$label $scenario $fps $cpu ${hwm[$label]} $first"
}

# measure SCENARIO: both programs at once, over the same window of time.
measure() {
    local scenario=$1 label display_var
    for label in game minimal; do
        launch "$label"
        display_var=display_$label
        [ "$scenario" = drive ] && DISPLAY=:${!display_var} xdotool keydown Up
    done
    sleep "$warmup"
    for label in game minimal; do
        t0[$label]=$(now)
        c0[$label]=$(cpu_ticks "${pid[$label]}")
    done
    sleep "$seconds"
    for label in game minimal; do
        t1[$label]=$(now)
        c1[$label]=$(cpu_ticks "${pid[$label]}")
        hwm[$label]=$(awk '/^VmHWM:/ {print $2}' "/proc/${pid[$label]}/status")
    done
    for label in game minimal; do
        finish "$label" "$scenario"
    done
}

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "TOLVENKIX frame cost: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "game: $game"
echo "window $seconds s after $warmup s, $runs round(s), both programs side by side, strace $([ "$trace" = 1 ] && echo on || echo off)"
echo
printf '%-8s %-6s %10s %10s %12s %14s\n' program run frames/s "CPU s/s" "peak RSS KiB" "first frame ms"
results=$work/results
: >"$results"
for round in $(seq "$runs"); do
    for scenario in idle drive; do
        measure "$scenario" >"$work/round"
        cat "$work/round" >>"$results"
        while read -r l s f c h m; do
            printf '%-8s %-6s %10s %10s %12s %14s\n' "$l" "$s" "$f" "$c" "$h" "$m"
        done <"$work/round"
    done
done

echo
echo "medians, and the game as a ratio of the minimal program"
printf '%-6s %-8s %10s %10s %12s %14s\n' run program frames/s "CPU s/s" "peak RSS KiB" "first frame ms"
for scenario in idle drive; do
    declare -A value=()
    for label in game minimal; do
        for column in 3 4 5 6; do
            value[$label$column]=$(awk -v l="$label" -v s="$scenario" -v c="$column" \
                '$1 == l && $2 == s && $c != "-" {print $c}' "$results" | median)
        done
        printf '%-6s %-8s %10s %10s %12s %14s\n' "$scenario" "$label" \
            "${value[${label}3]}" "${value[${label}4]}" "${value[${label}5]}" "${value[${label}6]}"
    done
    ratios=()
    for column in 3 4 5 6; do
        ratios+=("$(awk -v a="${value[game$column]}" -v b="${value[minimal$column]}" \
            'BEGIN {if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.3f", a / b}')")
    done
    printf '%-6s %-8s %10s %10s %12s %14s\n' "$scenario" ratio "${ratios[@]}"
    unset value
done
