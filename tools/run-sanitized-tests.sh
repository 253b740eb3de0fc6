#!/usr/bin/env bash
# Builds the whole program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc) in build-asan and runs every test under them. Any sanitizer report fails the test it
# happens in. Usage: tools/run-sanitized-tests.sh [extra ctest arguments]
# Environment: ASAN_BUILD_DIR (default build-asan), JOBS (default 8).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ASAN_BUILD_DIR:-build-asan}
jobs=${JOBS:-8}

CC=gcc CXX=g++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKORINTE_SANITIZE=ON -DKORINTE_WERROR=ON >/dev/null
# Keep building past a broken target so every test that can be built still runs; the script
# fails at the end all the same.
build_status=0
cmake --build "$build_dir" -j "$jobs" -- -k 0 || build_status=$?

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test_status=0
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 120 "$@" || test_status=$?
if ((build_status != 0)); then
    echo "run-sanitized-tests: the build failed (status $build_status)" >&2
    exit "$build_status"
fi
exit "$test_status"
