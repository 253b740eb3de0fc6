#pragma once

#include <sys/resource.h>

namespace process_cpu_detail {
inline double seconds_of(const rusage& usage) {
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
} // namespace process_cpu_detail

// CPU time (user and system) this process has used so far, in seconds.
inline double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return process_cpu_detail::seconds_of(usage);
}

// CPU time (user and system) of this process's children that have ended and been waited for,
// in seconds: a child's share shows in it once its QProcess has seen it finish.
inline double ended_children_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return process_cpu_detail::seconds_of(usage);
}

// How often this process's threads (or those of its ended and waited-for children) went to sleep
// and were woken again: the voluntary context switches of all their threads.
inline long voluntary_switches(bool of_ended_children) {
    rusage usage{};
    getrusage(of_ended_children ? RUSAGE_CHILDREN : RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}
