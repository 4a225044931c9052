#!/bin/sh
# Starts TOLVENKIX in the player's data folder: the game reads its font and music from its working
# directory and keeps high_scores.txt there, so the folder holds links to the installed assets; its
# settings are kept in the player's config folder, and the authors' times its driver finds in the
# cache folder.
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
game=$prefix/lib/games/tolvenkix/tolvenkix
assets=$prefix/share/games/tolvenkix

# An author's check and drive read the files named from here; they, the help and the version need
# neither a display nor the data folder, and the game answers them itself.
case ${1:-} in
    --check | --drive | -h | --help | --version)
        [ -x "$game" ] || fail "the game is not installed at $game"
        exec "$game" "$@"
        ;;
esac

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

# The shipped circuits are linked the same way into circuits/, and the driver's laps of them into
# driver_ghosts/, where a player's own file of the same name is theirs. One that cannot be linked is
# only missed: never a reason not to play.
for folder in circuits driver_ghosts; do
    if [ -d "$assets/$folder" ] && mkdir -p -- "$data/$folder" 2>/dev/null; then
        for file in "$assets/$folder"/*.txt; do
            [ -f "$file" ] || continue
            link=$data/$folder/${file##*/}
            if [ -L "$link" ] || [ ! -e "$link" ]; then
                ln -sfn -- "$file" "$link" 2>/dev/null || :
            fi
        done
    fi
done

# The settings live where XDG puts settings, and the game is told the file. A link to it in the data
# folder would not do: while the file is not there yet, the game's first save would replace the link.
# Without a place for them, the game keeps them in the data folder; a folder that cannot be made is
# told by the game when it saves.
case ${XDG_CONFIG_HOME:-} in
    /*) config=$XDG_CONFIG_HOME/tolvenkix ;;
    *) config=${HOME:+$HOME/.config/tolvenkix} ;;
esac
if [ -n "$config" ]; then
    mkdir -p -- "$config" 2>/dev/null || :
    TOLVENKIX_SETTINGS=$config/settings.txt
    export TOLVENKIX_SETTINGS
fi

# The authors' times the game's driver finds, and its laps, can be made again: they live where XDG
# puts such files, for the same reason, and without that place in the data folder.
case ${XDG_CACHE_HOME:-} in
    /*) cache=$XDG_CACHE_HOME/tolvenkix ;;
    *) cache=${HOME:+$HOME/.cache/tolvenkix} ;;
esac
if [ -n "$cache" ]; then
    mkdir -p -- "$cache" 2>/dev/null || :
    TOLVENKIX_CACHE=$cache
    export TOLVENKIX_CACHE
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
