// The fastest answer a pseudo-terminal allows when both ends sleep between bytes, as a paced
// device and the program do: a "device" writes a short message at the pace of 19200 bit/s
// (a byte every 520 us, from a sleep), an "echo" process asleep in poll() answers its last
// byte at once, and the device times its last byte to its read of the answer. No program
// logic runs on either side, so this is the floor under the bench's paced answer times on the
// same machine.
// Usage: pty_answer_floor [answers, default 1000] [quiet_us]; prints "median_ms p99_ms".
// quiet_us is the quiet before the last byte (default one byte time): a receiver that holds
// bytes back (a 16550's four byte times, a USB adapter's 16 ms) leaves both ends asleep longer.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kLast = '\n';
constexpr int kMessageBytes = 8;
constexpr auto kBytePace = std::chrono::microseconds(520);

[[noreturn]] void answer_forever(int fd) {
    pollfd p{fd, POLLIN, 0};
    char in[64];
    for (;;) {
        if (poll(&p, 1, -1) <= 0)
            continue;
        const ssize_t n = read(fd, in, sizeof in);
        if (n <= 0)
            _exit(0);
        if (in[n - 1] == kLast && write(fd, &kLast, 1) != 1)
            _exit(0);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int answers = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1000;
    const auto last_quiet =
        argc > 2 ? std::chrono::microseconds(std::max(0, std::atoi(argv[2]))) : kBytePace;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave < 0 || tcgetattr(slave, &raw) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    const pid_t echo = fork();
    if (echo < 0) {
        std::perror("fork");
        return 1;
    }
    if (echo == 0) {
        close(master);
        answer_forever(slave);
    }
    close(slave);

    using Steady = std::chrono::steady_clock;
    std::vector<double> ms;
    pollfd p{master, POLLIN, 0};
    for (int i = 0; i < answers; ++i) {
        bool written = true;
        for (int k = 1; k < kMessageBytes; ++k) {
            std::this_thread::sleep_for(kBytePace);
            written = written && write(master, "x", 1) == 1;
        }
        std::this_thread::sleep_for(last_quiet);
        const auto t0 = Steady::now();
        char c = 0;
        if (!written || write(master, &kLast, 1) != 1 || poll(&p, 1, 1000) != 1 ||
            read(master, &c, 1) != 1) {
            std::fprintf(stderr, "the echo did not answer\n");
            break;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Steady::now() - t0).count());
    }
    kill(echo, SIGTERM);
    waitpid(echo, nullptr, 0);
    if (ms.empty())
        return 1;
    std::sort(ms.begin(), ms.end());
    std::printf("%.3f %.3f\n", ms[ms.size() / 2], ms[ms.size() * 99 / 100]);
    return 0;
}
