#!/usr/bin/env bash
# Sets up a Debian machine, builds with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORINTE_WERROR=ON
cmake --build "$build_dir"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
