#!/usr/bin/env bash
# Sets up, builds and runs every test headless; each display test gets its own Xvfb.
# Three trees: build/test, the suite; build/asan, the same suite with the game itself under
# AddressSanitizer and UndefinedBehaviorSanitizer; build/fuzz, clang and a short libFuzzer run.
# Ends with each tree's ctest summary and fails when any test failed.
set -euo pipefail
source "$(dirname "$0")/lib/script_setup.sh"

install_packages build-essential cmake pkg-config libsfml-dev googletest libgtest-dev \
    libx11-dev libxtst-dev xvfb xauth x11-utils xdotool imagemagick dpkg-dev file desktop-file-utils \
    clang libclang-rt-dev lintian devscripts appstream man-db bsdextrautils \
    clang-format
build "$root/build/test" RelWithDebInfo -DTOLVENKIX_BUILD_TESTS=ON
build "$root/build/asan" RelWithDebInfo -DTOLVENKIX_BUILD_TESTS=ON -DTOLVENKIX_SANITIZE=ON
build "$root/build/fuzz" RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOLVENKIX_FUZZ=ON fuzzers

temporary_folder logs
failed=0
# run_suite TREE [VARIABLE=VALUE...]: the tree's ctest with that environment, its output kept.
run_suite() {
    local tree=$1
    shift
    echo "=== ctest in build/$tree"
    if ! (cd "$root/build/$tree" && env ALSOFT_DRIVERS=null "$@" ctest --output-on-failure \
        -j "${CTEST_PARALLEL_LEVEL:-$(($(nproc) * 2))}") \
        2>&1 | tee "$logs/$tree"; then
        failed=1
    fi
}

run_suite test
# Any sanitizer report ends the process with an error. Leak checks stay on; the suppressions file
# is for driver libraries only. LP_NUM_THREADS=0: llvmpipe then rasterizes in the calling thread,
# as LeakSanitizer can crash when its check at exit meets driver threads still ending.
# intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that malloc placed 16 bytes
# into a page for glibc's own layout, reads a size from the chunk before it and crashes scanning it;
# the blocks stay reachable through the thread's DTV, which the static TLS scan covers.
run_suite asan ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1:intercept_tls_get_addr=0 \
    LSAN_OPTIONS="suppressions=$root/cmake/sanitizer/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0
run_suite fuzz

for tree in test asan fuzz; do
    echo "=== build/$tree"
    sed -n '/tests passed, /,$p' "$logs/$tree"
done
exit "$failed"
