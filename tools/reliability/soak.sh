#!/usr/bin/env bash
# Soak: the real game on a private Xvfb for a long while, the arrow keys pressed in a seeded random
# pattern, resident memory (VmRSS) sampled every few seconds. Reports RSS after the first minute and
# at the end and their difference, then closes the window as a user does (WM_DELETE_WINDOW) and
# reports the exit status. Measures and reports: only a game that dies or will not close fails it.
#
# Settings (environment): SOAK_SECONDS=600, SOAK_SAMPLE_SECONDS=5, SOAK_SEED=1,
# SOAK_BUILD_DIR=build/soak (a Release build), SOAK_LOG=<file> (every sample, "seconds kB").
set -euo pipefail
source "$(dirname "$0")/../lib/script_setup.sh"

seconds=${SOAK_SECONDS:-600}
sample_seconds=${SOAK_SAMPLE_SECONDS:-5}
seed=${SOAK_SEED:-1}
build=${SOAK_BUILD_DIR:-$root/build/soak}
window_seconds=60
close_seconds=30

install_packages build-essential cmake pkg-config libsfml-dev libx11-dev xvfb xauth xdotool
build "$build" Release tolvenkix tolvenkix_close_window
use_private_display
temporary_folder work
samples=${SOAK_LOG:-$work/samples}
: >"$samples"

start_game "$work/run" "$build/tolvenkix"
wait_for_window TOLVENKIX "$window_seconds" >/dev/null

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$game_pid/status"; }
kib_to_mib() { awk -v k="$1" 'BEGIN { printf "%.2f", k / 1024 }'; }

# Each step holds a random choice of throttle and steering for 0.1 to 2 s; Up is the most common.
RANDOM=$seed
held=()
start=$SECONDS
next_sample=0
steps=0
while (( SECONDS - start < seconds )); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        echo "soak: the game ended by itself after $((SECONDS - start)) s" >&2
        wait "$game_pid" && echo "exit status 0" || echo "exit status $?"
        game_pid=
        exit 1
    fi
    elapsed=$((SECONDS - start))
    if (( elapsed >= next_sample )); then
        echo "$elapsed $(rss_kib)" >>"$samples"
        next_sample=$((next_sample + sample_seconds))
    fi

    wanted=()
    case $((RANDOM % 10)) in
        0 | 1 | 2 | 3 | 4 | 5) wanted+=(Up) ;;
        6 | 7) wanted+=(Down) ;;
    esac
    case $((RANDOM % 4)) in
        0) wanted+=(Left) ;;
        1) wanted+=(Right) ;;
    esac
    for key in "${held[@]}"; do
        [[ " ${wanted[*]} " == *" $key "* ]] || xdotool keyup "$key"
    done
    for key in "${wanted[@]}"; do
        [[ " ${held[*]} " == *" $key "* ]] || xdotool keydown "$key"
    done
    held=("${wanted[@]}")
    hold_ms=$((100 + RANDOM % 1901))
    sleep "$((hold_ms / 1000)).$(printf '%03d' $((hold_ms % 1000)))"
    steps=$((steps + 1))
done
for key in "${held[@]}"; do xdotool keyup "$key"; done
end_rss=$(rss_kib)
end_elapsed=$((SECONDS - start))
echo "$end_elapsed $end_rss" >>"$samples"
hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")

close_game "$build" TOLVENKIX "$close_seconds"
status=$game_status

# The first sample taken at or after one minute; the whole run when it is shorter.
minute_rss=$(awk '$1 >= 60 { print $2; exit }' "$samples")
minute_rss=${minute_rss:-$(awk 'NR == 1 { print $2 }' "$samples")}
delta=$((end_rss - minute_rss))
echo "soak: ${end_elapsed} s, ${steps} key steps (seed ${seed}), $(wc -l <"$samples") RSS samples every ${sample_seconds} s"
echo "RSS after the first minute: ${minute_rss} kB ($(kib_to_mib "$minute_rss") MiB)"
echo "RSS at the end:             ${end_rss} kB ($(kib_to_mib "$end_rss") MiB)"
echo "difference:                 ${delta} kB; peak (VmHWM) ${hwm} kB"
if (( ${delta#-} <= 1024 )); then
    echo "within 1 MB of the first-minute value"
else
    echo "NOT within 1 MB of the first-minute value"
fi
echo "exit status after the close request: ${status}"
exit "$status"
