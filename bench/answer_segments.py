#!/usr/bin/env python3
"""Splits each answer of a bench run into where its time went, from a kernel trace.

An answer is the program's write on the serial line that follows the device's last write with
no other line write between. For each, the trace gives the kernel worker that carries the
device's bytes, the wake-up of the program, its poll returning, its read, its write, and the same
on the way back to the device. Kinds: "ack" when the program answered with one byte, "other" for
a block or frame. For each answer over 2 ms it names the step that took longest and, when that
step is the program's own, whether the window talked to the X server in it (a paint) or made no
call at all (its own work, or the virtual machine's CPU taken away).

Record (as root; bench/trace_answers.sh does both steps):
  perf record -a -e syscalls:sys_enter_write,syscalls:sys_enter_read,syscalls:sys_exit_read,\
syscalls:sys_exit_poll,syscalls:sys_exit_ppoll,sched:sched_switch,sched:sched_wakeup,\
syscalls:sys_enter_writev,syscalls:sys_enter_sendmsg,syscalls:sys_enter_recvmsg -- \
    build/bench/transfer_bench --no-unpaced --no-backup --no-cli --quick
  perf script -F comm,tid,cpu,time,event,trace | grep -E 'transfer_bench|korinte-sim|kworker' \
    > trace.txt
Then: answer_segments.py trace.txt
"""

import re
import sys

LINE = re.compile(r"^\s*(.+?)\s+(\d+)\s+\[(\d+)\]\s+([\d.]+):\s+(\S+):\s*(.*)$")
FD_COUNT = re.compile(r"fd: (0x[0-9a-f]+).*count: (0x[0-9a-f]+)")
QSERIALPORT_READ = 0x8000  # QSerialPort reads the line in pieces of this size
SIM_READ = 0x1000  # korinte-sim reads its master side in pieces of this size
EVENTFD_WRITE = 8
SLOW_US = 2000
X_CALLS = ("syscalls:sys_enter_writev", "syscalls:sys_enter_sendmsg", "syscalls:sys_enter_recvmsg")


def load(path):
    events = []
    with open(path, errors="replace") as f:
        for line in f:
            m = LINE.match(line)
            if m:
                comm, tid, cpu, t, event, rest = m.groups()
                events.append((float(t) * 1e6, comm.strip(), int(tid), int(cpu), event, rest))
    events.sort(key=lambda e: e[0])
    return events


def fd_count(rest):
    m = FD_COUNT.search(rest)
    return (int(m.group(1), 16), int(m.group(2), 16)) if m else (None, None)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ev = load(sys.argv[1])
    program_tids = {e[2] for e in ev if e[1] == "transfer_bench"}
    sim_tids = {e[2] for e in ev if e[1] == "korinte-sim"}
    line_fds = {(e[2], fd_count(e[5])[0]) for e in ev
                if e[2] in program_tids and e[4] == "syscalls:sys_enter_read"
                and fd_count(e[5])[1] == QSERIALPORT_READ}
    if not line_fds:
        sys.exit("no line reads of the program in the trace")
    program = next(iter(line_fds))[0]

    answers = []
    last_sim_write = last_read = None
    for i, (t, comm, tid, cpu, event, rest) in enumerate(ev):
        fd, count = fd_count(rest)
        if tid in sim_tids and event == "syscalls:sys_enter_write" and fd > 2 and count != EVENTFD_WRITE:
            last_sim_write = i
        elif (tid, fd) in line_fds and event == "syscalls:sys_enter_read":
            last_read = i
        elif (tid, fd) in line_fds and event == "syscalls:sys_enter_write":
            if (last_sim_write is not None and last_read is not None and last_read > last_sim_write
                    and t - ev[last_sim_write][0] < 3000):
                answers.append((last_sim_write, last_read, i, count))
            last_sim_write = None

    def find(start, pred, limit_us=4000):
        if start is None:
            return None
        t0 = ev[start][0]
        for j in range(start + 1, len(ev)):
            if ev[j][0] - t0 > limit_us:
                return None
            if pred(ev[j]):
                return j
        return None

    def switch_to(tid):
        return lambda e: e[4] == "sched:sched_switch" and f"next_pid={tid} " in e[5]

    def woken(tid):
        return lambda e: e[4] == "sched:sched_wakeup" and f"pid={tid} " in e[5]

    rows = []
    for sim_write, read, write, count in answers:
        sim = ev[sim_write][2]
        wake = find(sim_write, woken(program))
        if wake is None or wake > read:
            continue  # the program was awake already: no wake-up to split
        running = find(wake, switch_to(program))
        polled = find(wake, lambda e: e[2] == program and e[4] in (
            "syscalls:sys_exit_poll", "syscalls:sys_exit_ppoll"))
        cpu = ev[write][3]
        worker = find(write, lambda e: e[4] == "sched:sched_switch" and e[3] == cpu
                      and "next_comm=kworker" in e[5])
        sim_wake = find(write, woken(sim))
        sim_running = find(sim_wake, switch_to(sim))
        sim_read = find(write, lambda e: e[2] == sim and e[4] == "syscalls:sys_enter_read"
                        and fd_count(e[5])[1] == SIM_READ)
        if None in (running, polled, worker, sim_wake, sim_running, sim_read):
            continue
        t = lambda j: ev[j][0]
        x_calls = sum(1 for j in range(polled, write) if ev[j][2] == program and ev[j][4] in X_CALLS)
        rows.append(("ack" if count == 1 else "other", {
            "total": t(sim_read) - t(sim_write),
            "1 device write -> program woken (kernel)": t(wake) - t(sim_write),
            "2 woken -> running": t(running) - t(wake),
            "3 running -> poll returns": t(polled) - t(running),
            "4 poll returns -> line read (event loop)": t(read) - t(polled),
            "5 line read -> answer written (program)": t(write) - t(read),
            "6 written -> kernel worker runs": t(worker) - t(write),
            "7 worker -> device woken (kernel)": t(sim_wake) - t(worker),
            "8 device woken -> running": t(sim_running) - t(sim_wake),
            "9 device running -> its read": t(sim_read) - t(sim_running),
        }, x_calls))
    print(f"{len(answers)} answers, {len(rows)} with every step in the trace (µs)")
    if not rows:
        return
    print(f"{'step':44} {'kind':5} {'n':>5} {'median':>8} {'p90':>8} {'p99':>8}")
    for step in rows[0][1]:
        for kind in ("ack", "other"):
            xs = sorted(r[step] for k, r, _ in rows if k == kind)
            if xs:
                pick = lambda q: xs[min(len(xs) - 1, int(len(xs) * q))]
                print(f"{step:44} {kind:5} {len(xs):5} {pick(0.5):8.1f} {pick(0.9):8.1f} "
                      f"{pick(0.99):8.1f}")

    slow = [(r, x) for _, r, x in rows if r["total"] > SLOW_US]
    print(f"\n{len(slow)} answers over {SLOW_US} µs; the step that took longest in each:")
    counts = {}
    for r, x_calls in slow:
        step = max((k for k in r if k != "total"), key=lambda k: r[k])
        if step.startswith(("4 ", "5 ")):
            step += ", with X calls" if x_calls else ", no X call"
        counts[step] = counts.get(step, 0) + 1
    for step, n in sorted(counts.items(), key=lambda kv: -kv[1]):
        print(f"  {n:5}  {step}")


if __name__ == "__main__":
    main()
