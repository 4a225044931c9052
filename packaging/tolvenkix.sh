#!/bin/sh
# Starts TOLVENKIX in the player's data folder: the game reads its font and music from its working
# directory and keeps high_scores.txt there, so the folder holds links to the installed assets.
set -eu

version='@PROJECT_VERSION@'

fail() {
    printf 'tolvenkix: %s\n' "$*" >&2
    exit 1
}

usage() {
    cat <<'EOF'
Usage: tolvenkix [-h | --help | --version | --records]
       tolvenkix --check FILE...
       tolvenkix --drive [FILE] [--ghost GHOST]
Race the car |:=:> three laps against the clock round a circuit drawn in text.
--check tells a circuit file's author every problem as FILE:LINE:COLUMN: message,
or that it can be raced; it needs no display (status 0 all usable, 1 not, 2 usage).
--drive races the circuit in FILE (the built-in one without it) with the game's
own driver and prints its best lap, a fair author's time; --ghost GHOST writes
that lap as a ghost file. It needs no display.

Keys:
  Up           accelerate; brake while rolling backwards
  Down         brake; reverse from a standstill
  Left, Right  steer
  R            start a new race, at any moment
  Enter or R   on the end screen: start a new race
  M            music off and on
  P or Esc     pause and go on; leaving the window pauses too
  F11          fullscreen and back
  C            the next circuit, on a new race
  G            hide and show the ghost car
  Tab          the list of the circuits with your best and medals; Tab or Esc: back
Close the window to quit.

The ghost car drives your best lap beside you; at each quarter of a lap the
split right of the clock says how far ahead (-, blue) or behind (+, orange)
of it you are, in seconds; beside the speed, "x1.07" is the lap's penalty.

The game runs in the data folder $XDG_DATA_HOME/tolvenkix (by default
~/.local/share/tolvenkix), which keeps the ten best laps in high_scores.txt
and the best lap's ghost in ghost.txt; delete ghost.txt to start afresh. A
damaged ghost file is kept as ghost.txt.corrupt when a new ghost replaces it.
Circuits drawn in text files go into its circuits/ folder; each keeps its
own table and ghost, high_scores-NAME.txt and ghost-NAME.txt for circuits/NAME.txt.
tolvenkix --records prints each circuit's best lap from its table, the medal
it earns and the author's time, without opening a window.
The rules are in tolvenkix(6).
EOF
}

# Answered before anything is looked up, so they work even in a broken installation.
case ${1:-} in
    -h | --help)
        usage
        exit 0
        ;;
    --version)
        printf 'tolvenkix %s\n' "$version"
        exit 0
        ;;
esac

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
game=$prefix/lib/games/tolvenkix/tolvenkix
assets=$prefix/share/games/tolvenkix

# An author's check and drive read the files named from here, and need neither a display nor the data folder.
if [ "${1:-}" = --check ] || [ "${1:-}" = --drive ]; then
    [ -x "$game" ] || fail "the game is not installed at $game"
    exec "$game" "$@"
fi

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
own_files=
own_count=0
for asset in cascaydia.otf background_music.wav; do
    link=$data/$asset
    if [ -L "$link" ] || [ ! -e "$link" ]; then
        ln -sfn -- "$assets/$asset" "$link" 2>/dev/null || fail "cannot link $link to $assets/$asset"
    else
        own_files=${own_files:+$own_files or }$link
        own_count=$((own_count + 1))
    fi
done

# The shipped circuits are linked the same way into circuits/, where a player's own file of the same
# name is theirs. A circuit that cannot be linked is only missed: never a reason not to play.
if [ -d "$assets/circuits" ] && mkdir -p -- "$data/circuits" 2>/dev/null; then
    for circuit in "$assets"/circuits/*.txt; do
        [ -f "$circuit" ] || continue
        link=$data/circuits/${circuit##*/}
        if [ -L "$link" ] || [ ! -e "$link" ]; then
            ln -sfn -- "$circuit" "$link" 2>/dev/null || :
        fi
    done
fi

cd -- "$data" 2>/dev/null || fail "cannot enter the data folder $data"
[ "$own_count" -gt 0 ] || exec "$game" "$@"

# The game's own message ("Failed to load font") does not tell the player that the file was theirs,
# so here it runs as a child whose failure can be explained. A signal that ends the launcher ends the
# game too; always as TERM, since a child started in the background ignores INT.
"$game" "$@" &
game_pid=$!
trap 'kill -s TERM "$game_pid" 2>/dev/null || :' HUP INT TERM
# A trapped signal interrupts wait; wait again until the game itself has ended and been reaped.
# The shell's own note on a child ended by a signal ("Terminated") is not the player's business.
while :; do
    status=0
    wait "$game_pid" 2>/dev/null || status=$?
    kill -0 "$game_pid" 2>/dev/null || break
done
# The game ends with status 1 when its font or music cannot be loaded, or when it has no display,
# which it has said itself; without DISPLAY that is the reason, not the player's file.
if [ "$status" -eq 1 ] && [ -n "${DISPLAY:-}" ]; then
    if [ "$own_count" -eq 1 ]; then
        fail "the game could not load your own file $own_files; move it away to use the installed one"
    fi
    fail "the game could not load your own file $own_files; move them away to use the installed ones"
fi
exit "$status"
