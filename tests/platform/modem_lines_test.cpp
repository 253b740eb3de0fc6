// The modem lines doctor reports, as a UART's driver answers them. A pseudo-terminal answers no
// modem-line request (ENOTTY) and tests open no real UART, so this program's ioctl() answers
// TIOCMGET for the one pseudo-terminal a test names, as a UART would; every other request, and
// every other device, goes on to the system's ioctl().

#include "platform/port_diagnosis.h"
#include "tests/platform/pty_pair.h"

#include <atomic>
#include <cstdarg>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// The device whose modem lines are answered (0: none) and the lines' bits.
std::atomic<dev_t> g_answered_device{0};
std::atomic<int> g_modem_bits{0};

bool answered(int fd) {
    const dev_t device = g_answered_device.load();
    struct stat info {};
    return device != 0 && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) &&
           info.st_rdev == device;
}

} // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCMGET && answered(fd)) {
        *static_cast<int*>(argument) = g_modem_bits.load();
        return 0;
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto system_ioctl = reinterpret_cast<Ioctl>(::dlsym(RTLD_NEXT, "ioctl"));
    return system_ioctl(fd, request, argument);
}

namespace korinte {
namespace {

// Answers the modem lines of one pseudo-terminal while it lives.
class UartLines {
public:
    explicit UartLines(const QString& node) {
        struct stat info {};
        if (::stat(QFile::encodeName(node).constData(), &info) == 0)
            g_answered_device = info.st_rdev;
    }
    ~UartLines() { g_answered_device = 0; }
    UartLines(const UartLines&) = delete;
    UartLines& operator=(const UartLines&) = delete;

    bool ok() const { return g_answered_device.load() != 0; }
    void set(int bits) { g_modem_bits = bits; }
};

TEST(ModemLinesTest, EachLineTheDriverAnswersIsReportedByItsOwnBit) {
    testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    UartLines uart(pty.slave_path());
    ASSERT_TRUE(uart.ok());
    const struct {
        int bits;
        ModemLines lines;
    } table[] = {
        {0, {false, false, false, false}},
        {TIOCM_DSR, {true, false, false, false}},
        {TIOCM_CTS, {false, true, false, false}},
        {TIOCM_CAR, {false, false, true, false}},
        {TIOCM_RNG, {false, false, false, true}},
        // The lines this end drives are no answer of the device's.
        {TIOCM_RTS | TIOCM_DTR, {false, false, false, false}},
        {TIOCM_DSR | TIOCM_CTS | TIOCM_CAR | TIOCM_RNG | TIOCM_RTS | TIOCM_DTR,
         {true, true, true, true}},
    };
    for (const auto& row : table) {
        uart.set(row.bits);
        PortFacts facts;
        facts.node = pty.slave_path();
        read_modem_lines(facts);
        EXPECT_TRUE(facts.opened) << facts.open_error.toStdString();
        ASSERT_TRUE(facts.modem.has_value()) << "bits " << row.bits;
        EXPECT_EQ(facts.modem->dsr, row.lines.dsr) << "bits " << row.bits;
        EXPECT_EQ(facts.modem->cts, row.lines.cts) << "bits " << row.bits;
        EXPECT_EQ(facts.modem->dcd, row.lines.dcd) << "bits " << row.bits;
        EXPECT_EQ(facts.modem->ri, row.lines.ri) << "bits " << row.bits;
    }
}

// Only the node named is answered: the same request on another pseudo-terminal still meets the
// system's refusal, and doctor reports no modem lines for it.
TEST(ModemLinesTest, ADeviceThatRefusesTheRequestHasNoModemLines) {
    testing::PtyPair answered_pty;
    testing::PtyPair other;
    ASSERT_TRUE(answered_pty.ok() && other.ok());
    UartLines uart(answered_pty.slave_path());
    ASSERT_TRUE(uart.ok());
    uart.set(TIOCM_DSR | TIOCM_CTS);
    PortFacts facts;
    facts.node = other.slave_path();
    read_modem_lines(facts);
    EXPECT_TRUE(facts.opened) << facts.open_error.toStdString();
    EXPECT_FALSE(facts.modem.has_value());
}

} // namespace
} // namespace korinte
