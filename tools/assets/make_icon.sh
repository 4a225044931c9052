#!/usr/bin/env bash
# Renders the desktop icon, the car glyph between two walls, with the game's own font.
# Usage: tools/assets/make_icon.sh [output folder]   (default: assets/icons)
set -euo pipefail
source "$(dirname "$0")/../lib/script_setup.sh"
out=${1:-$root/assets/icons}
font=$root/assets/cascaydia.otf
mkdir -p "$out"

# Drawn once at 256 px; the 64 px icon is scaled from it so both look alike.
# Dates and other text chunks are left out so the files only change when the picture does.
big=$out/tolvenkix-256.png
convert -size 256x256 xc:none \
    -fill '#000000' -draw 'roundrectangle 6,6 249,249 40,40' \
    -font "$font" -gravity center \
    -fill '#8a8a8a' -pointsize 56 -annotate +0-66 '______' -annotate +0+74 '------' \
    -fill '#ffffff' -stroke '#ffffff' -strokewidth 3 -pointsize 68 -annotate +0+4 '|:=:>' \
    -strip -define png:exclude-chunks=date,time "PNG32:$big"
convert "$big" -filter Lanczos -resize 64x64 \
    -strip -define png:exclude-chunks=date,time "PNG32:$out/tolvenkix-64.png"
echo "Wrote $big and $out/tolvenkix-64.png"
