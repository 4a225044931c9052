#!/usr/bin/env bash
# Drives the built-in circuit and every shipped one with the game's own driver (tolvenkix --drive,
# no display needed), prints each one's line and writes its best lap as the ghost that ships with
# the game, into assets/driver_ghosts/ under the name the game gives the circuit's ghost file. A
# circuit's author's time is its lap rounded up to the next 10 ms.
#   tools/author/drive_circuits.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: drive_circuits.sh BUILD_DIR}" && pwd)
cmake --build "$build" --target tolvenkix >/dev/null
game=$build/tolvenkix
ghosts=$root/assets/driver_ghosts
mkdir -p "$ghosts"
"$game" --drive --ghost "$ghosts/ghost.txt"
for circuit in "$root"/assets/circuits/*.txt; do
    "$game" --drive "$circuit" --ghost "$ghosts/ghost-$(basename "$circuit")"
done
