#include "cli/interrupt.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace korinte::cli {

namespace {

// The write end of the pipe is all a signal handler may touch; one watch exists per program.
int signal_pipe[2] = {-1, -1};

extern "C" void on_signal(int number) {
    const int saved = errno;
    // The next SIGINT or SIGTERM, whichever comes, ends the program, however stuck it is.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGINT, &plain, nullptr);
    sigaction(SIGTERM, &plain, nullptr);
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
    errno = saved;
}

// Empties the pipe; true when it held a byte.
bool drain_pipe() {
    bool any = false;
    char bytes[16];
    while (signal_pipe[0] >= 0 && ::read(signal_pipe[0], bytes, sizeof bytes) > 0)
        any = true;
    return any;
}

} // namespace

InterruptWatch::InterruptWatch(std::function<void()> on_interrupt)
    : on_interrupt_(std::move(on_interrupt)) {
    if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { take_signal(); });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

InterruptWatch::~InterruptWatch() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    notifier_.reset();
    for (int& fd : signal_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void InterruptWatch::take_signal() {
    if (!drain_pipe())
        return;
    if (interrupted_) // the first signal's byte, seen again
        return;
    interrupted_ = true;
    if (on_interrupt_)
        on_interrupt_();
}

bool InterruptWatch::interrupted() {
    take_signal();
    return interrupted_;
}

bool InterruptWatch::wait_for_input(int fd) {
    for (;;) {
        if (interrupted())
            return false;
        pollfd watched[2] = {{fd, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}};
        const int ready = ::poll(watched, signal_pipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR)
            return true; // let the read itself report what is wrong
        if (watched[1].revents != 0)
            continue; // the signal: taken at the top
        if (watched[0].revents != 0)
            return true;
    }
}

} // namespace korinte::cli
