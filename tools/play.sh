#!/usr/bin/env bash
# Sets up, builds and starts the game. Scores are kept in run/high_scores.txt between races, and
# run/circuits/ holds the shipped circuits with any of your own.
set -euo pipefail
source "$(dirname "$0")/lib/script_setup.sh"

install_packages build-essential cmake pkg-config libsfml-dev libx11-dev
build "$root/build/release" Release tolvenkix

link_assets "$root/run"
link_circuits "$root/run"
cd "$root/run"
exec "$root/build/release/tolvenkix"
