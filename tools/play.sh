#!/usr/bin/env bash
# Sets up, builds and starts the game. Scores are kept in run/high_scores.txt between races.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/install_packages.sh" build-essential cmake pkg-config libsfml-dev
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DTOLVENKIX_BUILD_TESTS=OFF
cmake --build "$root/build/release" --target tolvenkix -j "$(nproc)"

# The game reads its font, music and scores from its working directory.
mkdir -p "$root/run"
for asset in cascaydia.otf background_music.wav; do
    ln -sfn "$root/assets/$asset" "$root/run/$asset"
done
cd "$root/run"
exec "$root/build/release/tolvenkix"
