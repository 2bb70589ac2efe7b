#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (unit, simulated desktop and real X11 tests), then
# runs every test program once more in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# which find memory faults and undefined behaviour that the release build hides
# (VELMORA_SANITIZERS=0 skips that pass). Between the two, the Debian package is built, installed
# and started (VELMORA_PACKAGE_CHECK=0 skips that). Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir=${VELMORA_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"
[ "${VELMORA_PACKAGE_CHECK:-1}" = 0 ] || VELMORA_BUILD_DIR=$build_dir ./scripts/package.sh

[ "${VELMORA_SANITIZERS:-1}" = 1 ] || exit 0
sanitize_dir=$build_dir-sanitize
cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$sanitize_dir" -j "$(nproc)"
# Leaks are checked for Velmora's own code; what the system libraries keep for the whole process
# (fonts, D-Bus, GLib) is listed in lsan-suppressions.txt.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
# Each program once: the reruns of the same programs under another window manager or a scale
# factor add nothing here.
ctest --test-dir "$sanitize_dir" --output-on-failure -j "$(nproc)" -E '\.(xfwm4|fluxbox|[A-Za-z]+ScaledTwice)$' "$@"
