# The set-up that the scripts which build and run the game share. Sourced, never run:
#   source "$(dirname "$0")/lib/script_setup.sh"      (from tools/; ../lib from a folder below it)
# It sets `root`, the checkout, and defines:
#   install_packages PACKAGE...      the Debian packages missing from the list, with sudo when not root
#   build TREE TYPE [-DOPTION...] [TARGET...]
#                                    configures TREE (tests off unless an option turns them on) and
#                                    builds the targets named, or all; only warnings and errors show
#   configure TREE TYPE [-DOPTION...]  the first half of that, quietly
#   build_targets TREE [TARGET...]   the second half, at the niceness in build_niceness (0 unless set)
#   temporary_folder VARIABLE        a new folder, removed when the script ends
#   link_assets FOLDER               the font and the music, which the game reads from its working folder
#   start_display VARIABLE           a private Xvfb display, its ":N" in VARIABLE, stopped at the end
#   use_private_display              the same for the rest of the script, with silent audio
#   start_game FOLDER COMMAND...     COMMAND in the background in FOLDER with the assets, its id in
#                                    game_pid; keys released and the game killed if the script ends first
#   wait_for_window TITLE SECONDS    prints the id of the window with that title once it shows
#   close_window TREE TITLE          the close request a window manager sends, by the program in TREE
#   close_game TREE TITLE SECONDS    that request, then the game's exit status in game_status
#   on_exit COMMAND                  COMMAND when the script (or the subshell) ends, the last first
# Messages name the script that sourced this file.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
script_name=$(basename "$0" .sh)

# Each shell keeps its own list: a subshell starts with none of its parent's actions.
exit_actions=()
exit_actions_shell=
on_exit() {
    if [ "$exit_actions_shell" != "$BASHPID" ]; then
        exit_actions=()
        exit_actions_shell=$BASHPID
        trap run_exit_actions EXIT
    fi
    exit_actions+=("$1")
}
run_exit_actions() {
    local i
    for ((i = ${#exit_actions[@]} - 1; i >= 0; i--)); do
        eval "${exit_actions[i]}" || true
    done
}

install_packages() {
    local package missing=() as_root=()
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ "${#missing[@]}" -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
    local tree=$1 type=$2 argument options=() names=()
    shift 2
    for argument in "$@"; do
        case $argument in
            -D*) options+=("$argument") ;;
            *) names+=("$argument") ;;
        esac
    done
    echo "Building ${names[*]:-everything} in ${tree#"$root/"} ($type)"
    configure "$tree" "$type" "${options[@]}"
    build_targets "$tree" "${names[@]}"
}

configure() {
    local tree=$1 type=$2
    shift 2
    cmake -S "$root" -B "$tree" -DCMAKE_BUILD_TYPE="$type" -DTOLVENKIX_BUILD_TESTS=OFF "$@" >/dev/null
}

build_niceness=0
build_targets() {
    local tree=$1 name targets=()
    shift
    for name in "$@"; do targets+=(--target "$name"); done
    nice -n "$build_niceness" cmake --build "$tree" "${targets[@]}" \
        -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
}

temporary_folder() {
    local folder
    folder=$(mktemp -d)
    on_exit "rm -rf '$folder'"
    printf -v "$1" '%s' "$folder"
}

link_assets() {
    local asset
    mkdir -p "$1"
    # The names src/media.hpp gives them.
    for asset in cascaydia.otf background_music.wav; do
        ln -sfn "$root/assets/$asset" "$1/$asset"
    done
}

# The shipped circuits into FOLDER/circuits/ and the driver's laps of them into FOLDER/driver_ghosts/;
# a regular file of the same name there is the player's.
link_circuits() {
    local folder file link
    for folder in circuits driver_ghosts; do
        mkdir -p "$1/$folder"
        for file in "$root/assets/$folder"/*.txt; do
            link=$1/$folder/${file##*/}
            if [ -L "$link" ] || [ ! -e "$link" ]; then
                ln -sfn "$file" "$link"
            fi
        done
    done
}

start_display() {
    local fifo_folder server number
    fifo_folder=$(mktemp -d)
    mkfifo "$fifo_folder/displayfd"
    # -displayfd: the server picks a free display and says which, so scripts and tests run side by side.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_folder/displayfd" >/dev/null 2>&1 &
    server=$!
    on_exit "kill $server 2>/dev/null; wait $server 2>/dev/null"
    if ! read -r number <"$fifo_folder/displayfd"; then
        rm -rf "$fifo_folder"
        echo "$script_name: Xvfb did not start" >&2
        return 1
    fi
    rm -rf "$fifo_folder"
    printf -v "$1" ':%s' "$number"
}

use_private_display() {
    start_display DISPLAY
    export DISPLAY ALSOFT_DRIVERS=null
}

start_game() {
    local folder=$1
    shift
    link_assets "$folder"
    (cd "$folder" && exec "$@") &
    game_pid=$!
    on_exit 'if [ -n "${game_pid:-}" ]; then kill -KILL "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi'
    # A key left down would stay down for the next program on this display.
    on_exit 'xdotool keyup Up Down Left Right 2>/dev/null'
}

wait_for_window() {
    local title=$1 seconds=$2 window
    window=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1) || true
    if [ -z "$window" ]; then
        echo "$script_name: no window titled $title within $seconds s" >&2
        return 1
    fi
    echo "$window"
}

close_window() {
    "$1/tools/window/tolvenkix_close_window" "$2" || echo "$script_name: no window titled $2 to close" >&2
}

close_game() {
    local tree=$1 title=$2 seconds=$3 deadline
    close_window "$tree" "$title"
    deadline=$((SECONDS + seconds))
    while kill -0 "$game_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
    if kill -0 "$game_pid" 2>/dev/null; then
        echo "$script_name: the game did not end within $seconds s of the close request" >&2
        return 1
    fi
    game_status=0
    wait "$game_pid" || game_status=$?
    game_pid=
}
