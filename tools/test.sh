#!/usr/bin/env bash
# Sets up, builds and runs every test headless; each display test gets its own Xvfb.
# Three trees: build/test, the suite; build/asan, the same suite with the game itself under
# AddressSanitizer and UndefinedBehaviorSanitizer; build/fuzz, clang and a short libFuzzer run.
# The whole-race tests (label long) wait on real time with the processor nearly idle, the builds
# are the other way round: so each tree's whole-race tests are built first and run while the rest
# is built, and each suite runs as soon as its tree is built, all in the background with their
# output in logs, printed whole as each ends. The tests carry their own environment (silent audio,
# llvmpipe in-thread, the sanitizer options; see tests/environment.cmake), so each run is the
# tree's plain ctest. A tree that fails to configure or build runs nothing more; the others go on.
# Ends with each run's ctest summary and fails when any configure, build or test failed.
set -euo pipefail
source "$(dirname "$0")/lib/script_setup.sh"

install_packages build-essential cmake pkg-config libsfml-dev googletest libgtest-dev \
    libx11-dev libxext-dev libxtst-dev xvfb xauth x11-utils xdotool imagemagick dpkg-dev file desktop-file-utils \
    clang libclang-rt-dev lintian devscripts appstream man-db bsdextrautils \
    clang-format

temporary_folder logs
failed=0
# The builds yield a little to the running tests, whose games wait on real time, but not so far
# that other work on the machine starves them: against a busy process at normal priority a
# compiler keeps about 40% of a core at niceness 2 (25% at 5, 10% at 10, under 2% at 19).
build_niceness=2
# Every whole-race test of a tree at once: they wait far more than they compute.
long_parallel_level=16
# The two trees' other runs overlap each other and the whole races: a test per core each, and no
# fewer than four, as most wait on a window.
parallel_level=${CTEST_PARALLEL_LEVEL:-$(($(nproc) < 4 ? 4 : $(nproc)))}

# phase NAME COMMAND...: COMMAND in the foreground, its wall time told; false when it failed.
phase() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== $name"
    "$@" || status=$?
    echo "--- $name: $((SECONDS - start)) s$([ "$status" -eq 0 ] || echo ", FAILED ($status)")"
    [ "$status" -eq 0 ] || failed=1
    return "$status"
}

# start_suite NAME TREE LEVEL [CTEST OPTION...]: the tree's ctest in the background, its output in
# the log NAME. It ends by itself: every test has a CTest timeout.
suites=()
suite_pids=()
start_suite() {
    local name=$1 tree=$2 level=$3
    shift 3
    echo "=== $name: ctest in build/$tree, in the background"
    (
        start=$SECONDS status=0
        { cd "$root/build/$tree" && ctest --output-on-failure -j "$level" "$@"; } >"$logs/$name" 2>&1 || status=$?
        echo "$((SECONDS - start))" >"$logs/$name.seconds"
        exit "$status"
    ) &
    suites+=("$name")
    suite_pids+=($!)
}

# Line tables only (-g1): a sanitizer's or a debugger's backtrace still names files and lines, and a
# sanitized test file compiles in two thirds of the time full debug information takes.
tree_flags=(RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
# The sanitized tree at -O1, the level the sanitizers are made for: their checks are the same, and its
# largest source compiles in half the time (circuit.cpp: 4.8 s against 9.1 s).
sanitized_tree_flags=(RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

# The trees that configured and have built so far; a tree drops out at its first failure.
declare -A usable
configure_all() {
    local tree status=0
    local -A pid
    configure "$root/build/test" "${tree_flags[@]}" -DTOLVENKIX_BUILD_TESTS=ON 2>"$logs/configure-test" &
    pid[test]=$!
    configure "$root/build/asan" "${sanitized_tree_flags[@]}" -DTOLVENKIX_BUILD_TESTS=ON -DTOLVENKIX_SANITIZE=ON \
        2>"$logs/configure-asan" &
    pid[asan]=$!
    configure "$root/build/fuzz" "${tree_flags[@]}" -DCMAKE_CXX_COMPILER=clang++ -DTOLVENKIX_FUZZ=ON \
        2>"$logs/configure-fuzz" &
    pid[fuzz]=$!
    for tree in test asan fuzz; do
        if wait "${pid[$tree]}"; then
            usable[$tree]=1
        else
            status=1
            echo "$script_name: build/$tree did not configure" >&2
        fi
        cat "$logs/configure-$tree" >&2
    done
    return "$status"
}

# build_step TREE NAME [TARGET...]: the phase NAME building those targets (or all) in a usable tree.
build_step() {
    local tree=$1 name=$2
    shift 2
    if [ -z "${usable[$tree]:-}" ]; then
        echo "=== $name: skipped, build/$tree did not configure or build"
        return 1
    fi
    phase "$name" build_targets "$root/build/$tree" "$@" || { unset "usable[$tree]" && return 1; }
}

phase "configuring build/test, build/asan and build/fuzz" configure_all || true
if build_step asan "building the whole-race tests in build/asan" long_tests; then
    start_suite asan-long asan "$long_parallel_level" -L long
fi
if build_step test "building the whole-race tests in build/test" long_tests; then
    start_suite test-long test "$long_parallel_level" -L long
fi
# The sanitized tree first, its build and its suite being the longer, then the plain tree, whose
# suite runs while the fuzz targets are built; the fuzz run, 20 s, comes last.
if build_step asan "building build/asan"; then
    start_suite asan asan "$parallel_level" -LE long
fi
if build_step test "building build/test"; then
    start_suite test test "$parallel_level" -LE long
fi
if build_step fuzz "building the fuzz targets in build/fuzz" fuzzers; then
    start_suite fuzz fuzz "$parallel_level"
fi

# Each log whole as its run ends; those that ended during the builds first.
declare -A suite_of
for i in "${!suite_pids[@]}"; do suite_of[${suite_pids[i]}]=${suites[i]}; done
while [ "${#suite_of[@]}" -gt 0 ]; do
    status=0
    wait -n -p ended "${!suite_of[@]}" || status=$?
    name=${suite_of[$ended]}
    unset "suite_of[$ended]"
    echo "=== $name: ctest output"
    cat "$logs/$name"
    echo "--- $name: $(cat "$logs/$name.seconds" 2>/dev/null || echo "?") s$([ "$status" -eq 0 ] || echo ", FAILED ($status)")"
    [ "$status" -eq 0 ] || failed=1
done

for name in "${suites[@]}"; do
    echo "=== $name"
    sed -n '/tests passed, /,$p' "$logs/$name"
done
echo "=== all done in $SECONDS s"
exit "$failed"
