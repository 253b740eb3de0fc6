#!/usr/bin/env bash
# Sets up a Debian machine, then builds and runs every test:
#   1. the build with warnings as errors and the whole CTest suite (unit, window, virtual device,
#      end-to-end against korinte-sim on a pseudo-terminal, fault soak);
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. a short run of every libFuzzer target (clang).
# Usage: ./test.sh [--quick]   (--quick: step 1 only)
# Environment: FUZZ_SECONDS (default 60), JOBS (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")"
quick=0
case "${1:-}" in
--quick) quick=1 ;;
"") ;;
*)
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

step() { printf '\n=== %s (%s)\n' "$1" "$(date +%H:%M:%S)"; }

tools/setup-debian.sh

step "build and test"
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORINTE_WERROR=ON
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600
if [ "$quick" -eq 1 ]; then
    exit 0
fi

step "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
tools/run-sanitized-tests.sh

step "fuzz targets, ${FUZZ_SECONDS:-60} s each"
tools/run-fuzz.sh "${FUZZ_SECONDS:-60}" "$(( jobs < 4 ? jobs : 4 ))"
step "all passed"
