#!/usr/bin/env bash
# Runs a libFuzzer target for a while from the committed seeds, keeping what it learns in a temporary folder.
# Usage: run_fuzzer.sh FUZZER SEED_CORPUS SECONDS [more libFuzzer flags]
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3
shift 3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
# New inputs go to the first folder, so the committed seeds are only read.
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds" || {
    status=$?
    for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [ -e "$crash" ] || continue
        echo "input that failed ($crash), as hex:"
        od -An -tx1 "$crash" | head -20
    done
    exit "$status"
}
