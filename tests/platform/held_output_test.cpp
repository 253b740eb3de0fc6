// Output the far end holds back is not a device that went away: a write that the terminal
// refuses for now (EAGAIN while it is stopped) keeps the port open, and the bytes go out once
// the far end lets them.

#include "platform/qt_event_pump.h"
#include "platform/qt_serial_port.h"
#include "tests/platform/pty_port_fixture.h"

#include <QElapsedTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

namespace korinte {
namespace {

using namespace std::chrono_literals;
using testing::PtyPortTest;

struct HoldCase {
    const char* name;
    FlowControl flow;
    // Stops the port's output; the returned function lets it go again.
    bool (*hold)(testing::PtyPair& pty, int slave);
    bool (*release)(testing::PtyPair& pty, int slave);
};

bool send_xoff(testing::PtyPair& pty, int) {
    return pty.write_master(QByteArray(1, '\x13'));
}
bool send_xon(testing::PtyPair& pty, int) {
    return pty.write_master(QByteArray(1, '\x11'));
}
bool stop_output(testing::PtyPair&, int slave) {
    return ::tcflow(slave, TCOOFF) == 0;
}
bool restart_output(testing::PtyPair&, int slave) {
    return ::tcflow(slave, TCOON) == 0;
}

class HeldOutputTest : public PtyPortTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HeldOutputTest, KeepsThePortOpenAndSendsTheBytesOnceReleased) {
    const HoldCase& c = GetParam();
    ASSERT_TRUE(port.open(1, {9600, Parity::None, c.flow}).ok());
    // A second descriptor of the same terminal, for tcflow.
    const int slave = ::open(pty.slave_path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    ASSERT_TRUE(c.hold(pty, slave));
    // The line discipline takes the XOFF before the write is tried.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        pump.wait_for_activity(10);

    const QByteArray block(263, 'b');
    ASSERT_TRUE(port.write(block));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 2000) {
        pump.wait_for_activity(50);
        ASSERT_TRUE(port.is_open()) << "closed after " << held.elapsed() << " ms of held output";
    }
    EXPECT_GT(port.bytes_to_write(), 0) << "the held bytes are still queued";
    EXPECT_EQ(pty.read_master(1, 10ms), QByteArray()) << "nothing passed while held";

    ASSERT_TRUE(c.release(pty, slave));
    QByteArray got;
    QElapsedTimer released;
    released.start();
    while (got.size() < block.size() && released.elapsed() < 3000) {
        pump.wait_for_activity(10);
        got += pty.read_master(block.size() - got.size(), 10ms);
    }
    EXPECT_EQ(got, block);
    EXPECT_TRUE(port.is_open());
    ::close(slave);
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldOutputTest,
                         ::testing::Values(HoldCase{"XoffFromTheFarEnd", FlowControl::XonXoff,
                                                    send_xoff, send_xon},
                                           HoldCase{"OutputStoppedInTheDriver", FlowControl::None,
                                                    stop_output, restart_output}),
                         [](const ::testing::TestParamInfo<HoldCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// A device that did go away still closes the port, also while output is held.
TEST_F(PtyPortTest, AFarEndThatClosesWhileOutputIsHeldClosesThePort) {
    ASSERT_TRUE(port.open(1, {9600, Parity::None, FlowControl::XonXoff}).ok());
    ASSERT_TRUE(pty.write_master(QByteArray(1, '\x13')));
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        pump.wait_for_activity(10);
    ASSERT_TRUE(port.write(QByteArray(64, 'x')));
    pty.close_master();
    QElapsedTimer elapsed;
    elapsed.start();
    while (port.is_open() && elapsed.elapsed() < 2000)
        pump.wait_for_activity(50);
    EXPECT_FALSE(port.is_open());
}

} // namespace
} // namespace korinte
