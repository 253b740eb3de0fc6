#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) and
# runs each for a while, a few at a time, starting from the seed corpus in fuzz/corpus/<name>/
# and, where there is one, the dictionary fuzz/dictionaries/<name>.dict.
# Usage: tools/run-fuzz.sh [seconds per target, default 60] [targets at a time, default 4]
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_TARGETS (names, default all).
# A crashing input is kept as <build dir>/fuzz-<name>/crash-*; the exit status is 1 then.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
parallel=${2:-4}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
targets=${FUZZ_TARGETS:-$(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz.cpp$//')}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORINTE_FUZZ=ON -DKORINTE_SANITIZE=ON -DKORINTE_BUILD_TESTS=OFF -DKORINTE_WERROR=ON >/dev/null
cmake --build "$build_dir" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)

run_one() {
    local t=$1 work="$build_dir/fuzz-$1" scratch
    rm -rf "$work" && mkdir -p "$work/corpus"
    scratch=$(mktemp -d)
    cp -r fuzz/corpus/"$t"/. "$work/corpus"/ 2>/dev/null || true
    # The targets write into temporary folders of their own; keep them apart from the user's.
    local rc=0 dict=()
    if [ -f "fuzz/dictionaries/$t.dict" ]; then
        dict=(-dict="fuzz/dictionaries/$t.dict")
    fi
    TMPDIR=$scratch "$build_dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "${dict[@]}" \
        "$work/corpus" >"$work/log" 2>&1 || rc=$?
    rm -rf "$scratch"
    return $rc
}

status=0
pids=()
names=()
for t in $targets; do
    run_one "$t" &
    pids+=($!)
    names+=("$t")
    if ((${#pids[@]} >= parallel)); then
        wait "${pids[0]}" || true
        pids=("${pids[@]:1}")
    fi
done
wait || true

printf '%-16s %12s %10s %8s %s\n' target executions exec/s corpus result
for t in "${names[@]}"; do
    log="$build_dir/fuzz-$t/log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    corpus=$(ls "$build_dir/fuzz-$t/corpus" | wc -l)
    result=ok
    # Any one kind of artifact fails the target (ls of all four patterns fails whenever one of
    # them matches nothing, which hid crashes).
    found=$(find "$build_dir/fuzz-$t" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' \
        -o -name 'leak-*' -o -name 'oom-*' \) -print -quit)
    if [ -n "$found" ] || [ -z "$runs" ]; then
        result="FAILED, see $log"
        status=1
    fi
    printf '%-16s %12s %10s %8s %s\n' "$t" "${runs:-?}" "${rate:-?}" "$corpus" "$result"
done
if ((status != 0)); then
    for t in "${names[@]}"; do
        grep -E -A30 '^==[0-9]+==ERROR|broken invariant|^SUMMARY' "$build_dir/fuzz-$t/log" |
            head -40 || true
    done
fi
exit $status
