#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (unit, simulated desktop and real X11 tests).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir=${VELMORA_BUILD_DIR:-build}
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" "$@"
