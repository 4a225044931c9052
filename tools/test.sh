#!/usr/bin/env bash
# Sets up, builds and runs every test headless; each display test gets its own Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/install_packages.sh" build-essential cmake pkg-config libsfml-dev googletest libgtest-dev \
    libx11-dev libxtst-dev xvfb xauth x11-utils xdotool imagemagick dpkg-dev file desktop-file-utils
cmake -S "$root" -B "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build/test" -j "$(nproc)"
cd "$root/build/test"
ALSOFT_DRIVERS=null ctest --output-on-failure -j "$(( $(nproc) * 2 ))"
