#!/usr/bin/env bash
# Sets up, builds and runs every test headless; each display test gets its own Xvfb.
# Three trees: build/test, the suite; build/asan, the same suite with the game itself under
# AddressSanitizer and UndefinedBehaviorSanitizer; build/fuzz, clang and a short libFuzzer run.
# The whole-race tests (label long) wait on real time with the processor nearly idle, the builds
# are the other way round: so each tree's whole-race tests are built first and run while the rest
# is built, and each suite runs as soon as its tree is built, all in the background with their
# output in logs, printed whole as each ends. Builds run niced, so the running tests keep their
# pace. Ends with each run's ctest summary and fails when any build or test failed.
set -euo pipefail
source "$(dirname "$0")/lib/script_setup.sh"

install_packages build-essential cmake pkg-config libsfml-dev googletest libgtest-dev \
    libx11-dev libxext-dev libxtst-dev xvfb xauth x11-utils xdotool imagemagick dpkg-dev file desktop-file-utils \
    clang libclang-rt-dev lintian devscripts appstream man-db bsdextrautils \
    clang-format

temporary_folder logs
failed=0
# The lowest priority: the builds get what the running tests leave. At 10, a sanitized test beside
# 15 compilers on 15 cores was held up for seconds between two frames.
build_niceness=19
# Every whole-race test of a tree at once: they wait far more than they compute.
long_parallel_level=16
# The two trees' other runs overlap each other and the whole races: a test per core each, and no
# fewer than four, as most wait on a window; twice a core each on 15 cores made real-time checks late.
parallel_level=${CTEST_PARALLEL_LEVEL:-$(($(nproc) < 4 ? 4 : $(nproc)))}
# LP_NUM_THREADS=0: llvmpipe rasterizes in the calling thread. Left to itself it starts a thread per
# online processor in every game, not per processor the run may use, and with dozens of games at
# once their hand-offs cost more than the drawing: a whole race's test took 40% more processor time.
common=(ALSOFT_DRIVERS=null LP_NUM_THREADS=0)
# Any sanitizer report ends the process with an error. Leak checks stay on; the suppressions file
# is for driver libraries only; in-thread rasterizing matters there too, as LeakSanitizer can crash
# when its check at exit meets driver threads still ending.
# intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that malloc placed 16 bytes
# into a page for glibc's own layout, reads a size from the chunk before it and crashes scanning it;
# the blocks stay reachable through the thread's DTV, which the static TLS scan covers.
sanitized=(ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:intercept_tls_get_addr=0
    "LSAN_OPTIONS=suppressions=$root/cmake/sanitizer/lsan.supp:print_suppressions=0"
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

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

# start_suite NAME TREE LEVEL [CTEST OPTION...] [-- VARIABLE=VALUE...]: the tree's ctest in the
# background with that environment, its output in the log NAME. With after=OTHER before it, the run
# first waits for the run OTHER, if one was started, to end.
suites=()
suite_pids=()
start_suite() {
    local name=$1 tree=$2 level=$3 options=() environment=("${common[@]}") before=
    shift 3
    [[ -z "${after:-}" || " ${suites[*]} " != *" $after "* ]] || before=$after
    while [ "$#" -gt 0 ] && [ "$1" != -- ]; do options+=("$1") && shift; done
    [ "$#" -eq 0 ] || { shift && environment+=("$@"); }
    echo "=== $name: ctest in build/$tree, in the background"
    (
        if [ -n "$before" ]; then
            while [ ! -e "$logs/$before.seconds" ]; do sleep 1; done
        fi
        start=$SECONDS status=0
        cd "$root/build/$tree" &&
            env "${environment[@]}" ctest --output-on-failure -j "$level" "${options[@]}" \
                >"$logs/$name" 2>&1 || status=$?
        echo "$((SECONDS - start))" >"$logs/$name.seconds"
        exit "$status"
    ) &
    suites+=("$name")
    suite_pids+=($!)
}

# Line tables only (-g1): a sanitizer's or a debugger's backtrace still names files and lines, and a
# sanitized test file compiles in two thirds of the time full debug information takes.
tree_flags=(RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# A tree's configure errors are told, and a tree that does not build runs no suite; the others go on.
configure_all() {
    local tree status=0
    configure "$root/build/test" "${tree_flags[@]}" -DTOLVENKIX_BUILD_TESTS=ON 2>"$logs/configure-test" &
    configure "$root/build/asan" "${tree_flags[@]}" -DTOLVENKIX_BUILD_TESTS=ON -DTOLVENKIX_SANITIZE=ON \
        2>"$logs/configure-asan" &
    configure "$root/build/fuzz" "${tree_flags[@]}" -DCMAKE_CXX_COMPILER=clang++ -DTOLVENKIX_FUZZ=ON \
        2>"$logs/configure-fuzz" &
    for tree in test asan fuzz; do
        if ! wait -n; then status=1; fi
    done
    for tree in test asan fuzz; do cat "$logs/configure-$tree" >&2; done
    return "$status"
}

if phase "configuring build/test, build/asan and build/fuzz" configure_all; then
    if phase "building the whole-race tests in build/asan" build_targets "$root/build/asan" long_tests; then
        start_suite asan-long asan "$long_parallel_level" -L long -- "${sanitized[@]}"
    fi
    if phase "building the whole-race tests in build/test" build_targets "$root/build/test" long_tests; then
        start_suite test-long test "$long_parallel_level" -L long
    fi
    # The sanitized tree first, its build and its suite being the longer, then the fuzz run, which
    # takes one core for its 20 s: what runs after the last build should be short.
    if phase "building build/asan" build_targets "$root/build/asan"; then
        start_suite asan asan "$parallel_level" -LE long -- "${sanitized[@]}"
    fi
    if phase "building the fuzz targets in build/fuzz" build_targets "$root/build/fuzz" fuzzers; then
        start_suite fuzz fuzz "$parallel_level"
    fi
    if phase "building build/test" build_targets "$root/build/test"; then
        # Not beside the sanitized suite: with both at once on 15 cores, a sanitized new-race test's
        # car, meant to be stuck in a wall, was seen driving out of it.
        after=asan start_suite test test "$parallel_level" -LE long
    fi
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
