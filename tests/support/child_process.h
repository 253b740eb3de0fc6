#pragma once

// Runs part of a test in a child process whose limits or rights differ from the test's own: a
// file size limit stands in for a full disk, and dropping root rights makes folder permissions
// hold even when the suite runs as root (as CI does). The child reports through its exit code.

#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korinte::testing {

inline constexpr int kChildSetupFailed = 120;

// Runs body in a forked child after setup; gives body's result (0..119), kChildSetupFailed when
// setup failed, or -1 when the child did not exit normally.
inline int run_in_child(const std::function<bool()>& setup, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (!setup())
            ::_exit(kChildSetupFailed);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Setup: files written from now on may grow to at most bytes; a write beyond fails with EFBIG
// instead of ending the process.
inline std::function<bool()> file_size_limit(rlim_t bytes) {
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
}

// Setup: as root, become the unprivileged user nobody (65534), so that permissions apply.
inline std::function<bool()> without_root() {
    return [] {
        if (::geteuid() != 0)
            return true;
        return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
    };
}

} // namespace korinte::testing
