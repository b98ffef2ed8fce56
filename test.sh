#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test; then runs them again on the optimised build that run.sh plays, since some faults show only
# there.
set -euo pipefail
cd "$(dirname "$0")"
./install-deps.sh

# Formatting and layering first: they take seconds, the builds take minutes.
tools/check_tree.sh

# No display and no sound card are needed: tests draw through EGL surfaceless and SDL's dummy drivers.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# intercept_tls_get_addr=0: the sanitizer runtime can record a bogus range for the dynamic TLS of
# the software GL driver's libraries, and its leak check then crashes after a test has passed.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_suite() {
    local build=$1
    shift
    cmake -S . -B "$build" -G Ninja "$@" >/dev/null
    cmake --build "$build" -j "$(nproc)"
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
}

run_suite build-test -DCMAKE_BUILD_TYPE=Debug -DKORV_SANITIZE=ON
run_suite build-release -DCMAKE_BUILD_TYPE=Release -DKORV_BENCH=OFF
