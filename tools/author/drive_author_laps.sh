#!/usr/bin/env bash
# Drives RACES races (default 2) on every shipped circuit with the author driver, each in a scratch
# folder on a private display, and prints the laps: the best is what an author time is set from.
#   tools/author/drive_author_laps.sh BUILD_DIR [RACES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: drive_author_laps.sh BUILD_DIR [RACES]}" && pwd)
races=${2:-2}
cmake --build "$build" --target tolvenkix_author_laps >/dev/null
driver=$build/tools/tolvenkix_author_laps
count=$(($(ls "$root"/assets/circuits/*.txt | wc -l) + 1))
for ((index = 0; index < count; index++)); do
    folder=$(mktemp -d)
    ln -s "$root/assets/cascaydia.otf" "$root/assets/background_music.wav" "$folder/"
    mkdir "$folder/circuits"
    ln -s "$root"/assets/circuits/*.txt "$folder/circuits/"
    (cd "$folder" && ALSOFT_DRIVERS=null LP_NUM_THREADS=0 "$root/tests/with_display.sh" "$driver" "$index" "$races") &
    pids+=($!)
    folders+=("$folder")
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
rm -rf "${folders[@]}"
exit "$status"
