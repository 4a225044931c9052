#!/bin/sh
# Starts TOLVENKIX in the player's data folder: the game reads its font and music from its working
# directory and keeps high_scores.txt there, so the folder holds links to the installed assets.
set -eu

fail() {
    printf 'tolvenkix: %s\n' "$*" >&2
    exit 1
}

# The prefix is found from this script's own place, following symlinks, so a moved prefix works.
self=$0
while [ -L "$self" ]; do
    target=$(readlink -- "$self") || fail "cannot follow the link $self"
    case $target in
        /*) self=$target ;;
        *) self=$(dirname -- "$self")/$target ;;
    esac
done
prefix=$(CDPATH='' cd -- "$(dirname -- "$self")/.." 2>/dev/null && pwd -P) ||
    fail "cannot find the installation folder of $self"
game=$prefix/lib/tolvenkix/tolvenkix
assets=$prefix/share/tolvenkix

# XDG says a relative XDG_DATA_HOME is to be ignored, like an empty one.
case ${XDG_DATA_HOME:-} in
    /*) data=$XDG_DATA_HOME/tolvenkix ;;
    *)
        [ -n "${HOME:-}" ] || fail "neither XDG_DATA_HOME nor HOME is set, so there is no place for the data folder"
        data=$HOME/.local/share/tolvenkix
        ;;
esac

# Everything is checked before the data folder is touched, so a broken installation changes nothing.
[ -x "$game" ] || fail "the game is not installed at $game"
for asset in cascaydia.otf background_music.wav; do
    [ -f "$assets/$asset" ] || fail "the installed asset $assets/$asset is missing"
done

mkdir -p -- "$data" 2>/dev/null || fail "cannot create the data folder $data"
if [ ! -d "$data" ] || [ ! -w "$data" ]; then
    fail "cannot write to the data folder $data"
fi

# Links are re-pointed on every start, so upgrades and moved prefixes take effect. A regular file of
# the player's under an asset's name is theirs: it is used as it is and never replaced. Anything else
# in the way is reported before any link is made.
for asset in cascaydia.otf background_music.wav; do
    link=$data/$asset
    if [ -e "$link" ] && [ ! -L "$link" ] && [ ! -f "$link" ]; then
        fail "$link is in the way of the installed asset; move it away"
    fi
done
for asset in cascaydia.otf background_music.wav; do
    link=$data/$asset
    if [ -L "$link" ] || [ ! -e "$link" ]; then
        ln -sfn -- "$assets/$asset" "$link" 2>/dev/null || fail "cannot link $link to $assets/$asset"
    fi
done

cd -- "$data" 2>/dev/null || fail "cannot enter the data folder $data"
exec "$game" "$@"
