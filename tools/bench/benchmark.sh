#!/usr/bin/env bash
# Frame cost of the game against the floor: a minimal SFML program that draws the game's opening
# picture with the same pause after each frame and the same music (minimal_frame.cpp).
# Prints figures; judges nothing. Each program gets its own Xvfb and silent audio.
#
# Measured from outside, the same way for both programs:
#   frames/s     the main thread's sleeps, one per frame (its only sleep is the 30 ms pause), seen at
#                the clock_nanosleep tracepoint by perf on that thread alone: their number in the
#                window less one, over the time from the first to the last
#   CPU s/s      utime+stime of all threads (/proc/PID/stat) over the window, per second of wall time
#   peak RSS     VmHWM (/proc/PID/status) at the end of the window
#   first frame  from execve to the first 30 ms sleep, which follows the first window.display(),
#                both seen by strace (whose stops on every sleep of every thread would cost the
#                steady runs a third more CPU, hence perf there)
# The steady figures come from rounds in which both programs run at once, idle and then with Up
# held, so that the load of the machine falls on both alike; each round gives a ratio. The first
# frame comes from starts of one program at a time, taking turns.
# With Up held the car goes through the circuit's left wall after about 8 s (the circuit turns red)
# and the circuit is out of view after about 10 s, while the minimal program keeps the opening
# picture: BENCH_WARMUP=1 BENCH_SECONDS=6 keeps the window to the top straight.
#
# Settings (environment): BENCH_SECONDS=20 (measuring window), BENCH_WARMUP=2 (seconds before it),
# BENCH_RUNS=3 (rounds), BENCH_STARTS=10 (starts of each program, 0 for none), BENCH_PERF=1 (0: no
# perf, hence no frames/s, to see what perf itself costs), BENCH_WHOLE=0 (1: the minimal program
# draws the whole opening picture, clock and quadrant list too), BENCH_BUILD_DIR=build/bench,
# BENCH_GAME (another build of the game to measure, e.g. an older one), BENCH_CIRCUIT (a circuit
# file: the game runs with it as its only file in circuits/ and is switched to it with C before the
# window, while the minimal program keeps the built-in picture; tools/bench/largest_circuit.txt is
# as large as a circuit may be), BENCH_GHOST=0 (1: a ghost file of a ten-minute lap circling the
# start, written by tolvenkix_bench_ghost, lies in the game's folder, so the game reads it at start
# and draws the ghost car in every frame).
set -euo pipefail
source "$(dirname "$0")/../lib/script_setup.sh"

seconds=${BENCH_SECONDS:-20}
warmup=${BENCH_WARMUP:-2}
runs=${BENCH_RUNS:-3}
starts=${BENCH_STARTS:-10}
use_perf=${BENCH_PERF:-1}
minimal_args=()
[ "${BENCH_WHOLE:-0}" = 1 ] && minimal_args=(--whole)
build=${BENCH_BUILD_DIR:-$root/build/bench}

install_packages build-essential cmake pkg-config libsfml-dev libx11-dev xvfb xauth xdotool strace linux-perf
build "$build" Release tolvenkix tolvenkix_bench_minimal tolvenkix_bench_ghost tolvenkix_close_window >&2

declare -A executable=([game]=${BENCH_GAME:-$build/tolvenkix} [minimal]=$build/tools/bench/tolvenkix_bench_minimal)
declare -A title=([game]=TOLVENKIX [minimal]="TOLVENKIX minimal frame")
declare -A display launcher pid t0 c0 t1 c1 hwm

temporary_folder work
for label in game minimal; do
    start_display "display[$label]"
done
export ALSOFT_DRIVERS=null
# Both programs read their font and music from the working directory.
link_assets "$work/run"
circuit=${BENCH_CIRCUIT:-}
if [ -n "$circuit" ]; then
    mkdir -p "$work/run/circuits"
    cp -- "$circuit" "$work/run/circuits/"
fi
ghost=${BENCH_GHOST:-0}
[ "$ghost" = 1 ] && "$build/tools/bench/tolvenkix_bench_ghost" "$work/run/ghost.txt"

ticks_per_second=$(getconf CLK_TCK)
now() { date +%s.%N; }
# utime + stime of the whole process, in clock ticks; the fields after the command name.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
frame_sleeps() { grep -c 'nanosleep(.*tv_sec=0, tv_nsec=30000000}' "$1" || true; }

# launch LABEL [traced]: starts the program on its display, under strace if asked.
launch() {
    local label=$1 arguments=()
    [ "$label" = minimal ] && arguments=("${minimal_args[@]}")
    cd "$work/run"
    if [ "${2:-}" = traced ]; then
        DISPLAY=${display[$label]} strace -f --seccomp-bpf -ttt -e trace=execve,nanosleep,clock_nanosleep \
            -o "$work/trace.$label" -- "${executable[$label]}" "${arguments[@]}" &
        launcher[$label]=$!
        pid[$label]=
        for _ in $(seq 1000); do
            pid[$label]=$(pgrep -P "${launcher[$label]}" || true)
            [ -n "${pid[$label]}" ] && break
            sleep 0.01
        done
    else
        DISPLAY=${display[$label]} "${executable[$label]}" "${arguments[@]}" 2>"$work/stderr.$label" &
        launcher[$label]=$!
        pid[$label]=$!
    fi
    cd "$root"
}

close() {
    local label=$1
    DISPLAY=${display[$label]} close_window "$build" "${title[$label]}"
    wait "${launcher[$label]}" || echo "$label exited with status $?" >&2
    if [ -s "$work/stderr.$label" ]; then
        cat "$work/stderr.$label" >&2
        # A circuit the game passed over would measure the built-in one instead.
        if grep -q ' skipped: ' "$work/stderr.$label"; then
            echo "$script_name: the game did not take the circuit $circuit" >&2
            exit 1
        fi
    fi
    rm -f "$work/stderr.$label"
}

# first_frame LABEL: one start, until the first frame; prints milliseconds.
first_frame() {
    local label=$1
    rm -f "$work/trace.$label"
    launch "$label" traced
    for _ in $(seq 2000); do
        [ "$(frame_sleeps "$work/trace.$label")" -gt 0 ] && break
        sleep 0.01
    done
    close "$label"
    awk '/ execve\(/ && start == "" {start = $2}
         /nanosleep\(.*tv_sec=0, tv_nsec=30000000}/ && first == "" {first = $2}
         END {printf "%.1f\n", (first - start) * 1000}' "$work/trace.$label"
}

# steady SCENARIO: both programs at once over the same window; prints "label fps cpu hwm" lines.
steady() {
    local scenario=$1 label
    local recorders=()
    for label in game minimal; do
        launch "$label"
        if [ "$label" = game ] && [ -n "$circuit" ]; then
            DISPLAY=${display[$label]} xdotool search --sync --onlyvisible --name '^TOLVENKIX$' >/dev/null
            DISPLAY=${display[$label]} xdotool key c
        fi
        [ "$scenario" = drive ] && DISPLAY=${display[$label]} xdotool keydown Up
    done
    sleep "$warmup"
    for label in game minimal; do
        t0[$label]=$(now)
        c0[$label]=$(cpu_ticks "${pid[$label]}")
        if [ "$use_perf" = 1 ]; then
            # The main thread only (its id is the process id): the other threads' sleeps cost nothing then.
            perf record -q -e syscalls:sys_enter_clock_nanosleep -t "${pid[$label]}" -o "$work/perf.$label" \
                -- sleep "$seconds" >/dev/null 2>&1 &
            recorders+=($!)
        fi
    done
    sleep "$seconds"
    for label in game minimal; do
        t1[$label]=$(now)
        c1[$label]=$(cpu_ticks "${pid[$label]}")
        hwm[$label]=$(awk '/^VmHWM:/ {print $2}' "/proc/${pid[$label]}/status")
    done
    [ "${#recorders[@]}" -gt 0 ] && wait "${recorders[@]}"
    for label in game minimal; do
        [ "$scenario" = drive ] && DISPLAY=${display[$label]} xdotool keyup Up
        close "$label"
        local fps=-
        if [ "$use_perf" = 1 ]; then
            # Frames over the time from the first to the last of them, finer than a count of
            # whole frames in a window.
            fps=$(perf script -i "$work/perf.$label" -F tid,time 2>/dev/null | tr -d : | awk -v main="${pid[$label]}" '
                $1 == main {if (!frames++) first = $2; last = $2}
                END {printf "%.3f\n", (frames > 1 ? (frames - 1) / (last - first) : 0)}')
            rm -f "$work/perf.$label"
        fi
        awk -v l="$label" -v f="$fps" -v a="${c0[$label]}" -v b="${c1[$label]}" -v t="$ticks_per_second" \
            -v s="${t0[$label]}" -v e="${t1[$label]}" -v h="${hwm[$label]}" \
            'BEGIN {printf "%s %s %.4f %s\n", l, f, (b - a) / t / (e - s), h}'
    done
}

median() {
    sort -g | awk '{v[NR] = $1}
        END {if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
# numbers FILE N [LABEL]: the numbers of column N, of the lines of LABEL when given.
numbers() { awk -v c="$2" -v l="${3:-}" '(l == "" || $1 == l) && $c != "-" {print $c}' "$1"; }

echo "TOLVENKIX frame cost: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //')"
echo "game: ${executable[game]}; minimal program: ${executable[minimal]} ${minimal_args[*]}"
[ -n "$circuit" ] && echo "the game on the circuit $circuit"
[ "$ghost" = 1 ] && echo "with the ghost of a long lap: $(wc -c <"$work/run/ghost.txt") bytes, $(grep -c '' "$work/run/ghost.txt") lines"
echo "$runs round(s) of $seconds s after $warmup s, frames $([ "$use_perf" = 1 ] && echo "counted by perf" || echo "not counted"); $starts start(s) each"

if [ "$starts" -gt 0 ]; then
    echo
    echo "first frame, ms (one program at a time)"
    printf '%-6s %10s %10s %8s\n' start game minimal ratio
    : >"$work/starts"
    for start in $(seq "$starts"); do
        # Taking turns at going first keeps the cache and the machine's drift from favouring one.
        if [ $((start % 2)) = 1 ]; then g=$(first_frame game); m=$(first_frame minimal)
        else m=$(first_frame minimal); g=$(first_frame game); fi
        r=$(awk -v a="$g" -v b="$m" 'BEGIN {printf "%.3f", a / b}')
        echo "$g $m $r" >>"$work/starts"
        printf '%-6s %10s %10s %8s\n' "$start" "$g" "$m" "$r"
    done
    printf '%-6s %10s %10s %8s\n' median "$(numbers "$work/starts" 1 | median)" \
        "$(numbers "$work/starts" 2 | median)" "$(numbers "$work/starts" 3 | median)"
fi

for scenario in idle drive; do
    echo
    echo "$scenario$([ "$scenario" = drive ] && echo ' (Up held)'), both programs at once"
    printf '%-6s %-8s %10s %10s %12s\n' round program frames/s "CPU s/s" "peak RSS KiB"
    : >"$work/ratios"
    : >"$work/rounds"
    for round in $(seq "$runs"); do
        steady "$scenario" >"$work/round"
        while read -r l f c h; do
            printf '%-6s %-8s %10s %10s %12s\n' "$round" "$l" "$f" "$c" "$h"
        done <"$work/round"
        cat "$work/round" >>"$work/rounds"
        # The round's ratios, game over minimal.
        awk '{f[NR] = $2; c[NR] = $3; h[NR] = $4}
             END {printf "%s %.4f %.4f\n", (f[2] == "-" ? "-" : sprintf("%.4f", f[1] / f[2])), c[1] / c[2], h[1] / h[2]}' \
            "$work/round" >>"$work/ratios"
    done
    for label in game minimal; do
        printf '%-6s %-8s %10s %10s %12s\n' median "$label" "$(numbers "$work/rounds" 2 "$label" | median)" \
            "$(numbers "$work/rounds" 3 "$label" | median)" "$(numbers "$work/rounds" 4 "$label" | median)"
    done
    printf '%-6s %-8s %10s %10s %12s\n' median ratio "$(numbers "$work/ratios" 1 | median)" \
        "$(numbers "$work/ratios" 2 | median)" "$(numbers "$work/ratios" 3 | median)"
done
