#!/bin/sh
# Records a kernel trace of the paced bench rows (--quick) and splits every answer into where its
# time went (bench/answer_segments.py). Needs root, perf and xvfb-run; run from the source tree
# after a build in ./build. Extra arguments go to transfer_bench.
set -eu
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=xcb xvfb-run -a perf record -q -o "$out/perf.data" -a \
    -e syscalls:sys_enter_write,syscalls:sys_enter_read,syscalls:sys_exit_read \
    -e syscalls:sys_exit_poll,syscalls:sys_exit_ppoll,sched:sched_switch,sched:sched_wakeup \
    -e syscalls:sys_enter_writev,syscalls:sys_enter_sendmsg,syscalls:sys_enter_recvmsg \
    -- build/bench/transfer_bench --no-unpaced --no-backup --no-cli --quick "$@"
perf script -i "$out/perf.data" -F comm,tid,cpu,time,event,trace 2>/dev/null |
    grep -E 'transfer_bench|korinte-sim|kworker' >"$out/trace.txt" || true
python3 "$(dirname "$0")/answer_segments.py" "$out/trace.txt"
