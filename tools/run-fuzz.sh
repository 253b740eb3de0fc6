#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for a while. Usage: tools/run-fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORINTE_FUZZ=ON -DKORINTE_SANITIZE=ON -DKORINTE_BUILD_TESTS=OFF >/dev/null
targets=$(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz.cpp$//')
cmake --build "$build_dir" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
status=0
for t in $targets; do
    corpus=$(mktemp -d)
    cp -r fuzz/corpus/"$t"/. "$corpus"/ 2>/dev/null || true
    echo "== fuzz_$t for ${seconds}s"
    if ! "$build_dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" 2>"$build_dir/fuzz_$t.log"; then
        echo "fuzz_$t FAILED; see $build_dir/fuzz_$t.log"
        tail -40 "$build_dir/fuzz_$t.log"
        status=1
    fi
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build_dir/fuzz_$t.log" | tail -2 || true
    rm -rf "$corpus"
done
exit $status
