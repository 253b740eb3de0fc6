/*
 * Checks the search for modems on COM1 to COM6 against a fake port and the world's own clock. Each
 * port is opened in turn, sent ATV1 and given one second: an OK within it means a modem, silence
 * means a free port, and a failed open or write means an unusable one. The wait always lasts the
 * full second, even when the answer comes early. The hooks carry the waits, result lines and error
 * texts to the fixture, where the line for port n has index n - 1.
 */
#include "settings/port_probe.h"
#include "tests/support/virtual_world.h"

#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

class PortProbeLogic : public ::testing::Test {
protected:
    void run() {
        PortProbeHooks hooks;
        // Waiting through the world's channel moves its clock on, which is what lets the answers
        // scheduled with deliver_in() arrive.
        hooks.wait_seconds = [this](double seconds) { world.channel.wait_seconds(seconds); };
        hooks.add_line = [this](const QString& line) { lines << line; };
        hooks.show_error = [this](const QString& text) { errors << text; };
        run_port_probe(world.port, hooks);
    }
    VirtualWorld world;
    QStringList lines;
    QStringList errors;
};

TEST(PortProbeLine, TextsPerOutcome) {
    EXPECT_EQ(port_probe_line(1, PortProbeOutcome::Unusable), QStringLiteral("COM1 は使えません"));
    EXPECT_EQ(port_probe_line(2, PortProbeOutcome::Modem),
              QStringLiteral("COM2 はモデムが接続されています"));
    EXPECT_EQ(port_probe_line(6, PortProbeOutcome::Free),
              QStringLiteral("COM6 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"));
}

TEST_F(PortProbeLogic, ProbesEachPortAt9600WithoutFlowControl) {
    world.port.on_write = [this](const QByteArray&) {
        // The port opened last is the one being probed, so only COM5 answers, 1 ms before its
        // second is over.
        if (world.port.opened_ports.last() == 5)
            world.port.deliver_in(999, "\r\nOK\r\n");
    };
    run();
    EXPECT_EQ(world.port.opened_ports, (QList<int>{1, 2, 3, 4, 5, 6}));
    for (const LineSettings& line : world.port.opened_settings) {
        EXPECT_EQ(line.baud, 9600);
        EXPECT_EQ(line.parity, Parity::None);
        EXPECT_EQ(line.flow, FlowControl::None);
    }
    ASSERT_EQ(world.port.writes.size(), 6);
    for (const auto& write : world.port.writes)
        EXPECT_EQ(write.bytes, QByteArray("ATV1\r\n"));
    // One second per port, each probe starting after the previous one ended.
    EXPECT_EQ(world.port.writes[5].at_ms - world.port.writes[0].at_ms, 5000);
    EXPECT_EQ(lines[4], QStringLiteral("COM5 はモデムが接続されています"));
    EXPECT_EQ(lines[3], QStringLiteral("COM4 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"));
    EXPECT_EQ(world.port.close_count, 6);
    EXPECT_FALSE(world.port.is_open());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PortProbeLogic, AnswerAfterTheSecondCountsAsFree) {
    world.port.on_write = [this](const QByteArray&) {
        // One millisecond too late: the second has run out and the verdict is made.
        if (world.port.opened_ports.last() == 6)
            world.port.deliver_in(1001, "OK");
    };
    run();
    EXPECT_EQ(lines[5], QStringLiteral("COM6 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"));
}

TEST_F(PortProbeLogic, MissingOrBusyPortsAreUnusableWithoutAMessage) {
    // The results are keyed by port number. A port that does not open gets no command, which
    // leaves four writes for six ports.
    for (int n : {1, 3})
        world.port.open_results[n] = OpenResult{OpenResult::Kind::MissingOrBusy, 2, "missing"};
    run();
    EXPECT_EQ(lines[0], QStringLiteral("COM1 は使えません"));
    EXPECT_EQ(lines[2], QStringLiteral("COM3 は使えません"));
    EXPECT_EQ(world.port.writes.size(), 4);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PortProbeLogic, OtherOpenErrorsShowTheirNumberAndAreNotCalledFree) {
    world.port.open_results[2] = OpenResult{OpenResult::Kind::OtherError, 12, "resource"};
    run();
    EXPECT_EQ(errors, QStringList{"エラー 12"});
    EXPECT_EQ(lines[1], QStringLiteral("COM2 は使えません"));
    // The failed port still gets its line, besides the error text.
    EXPECT_EQ(lines.size(), 6);
}

TEST_F(PortProbeLogic, AWriteErrorShowsItsNumberAndTheTestGoesOn) {
    world.port.write_errors[3] = 7;
    world.port.on_write = [this](const QByteArray&) {
        // COM4 answers, to show that the failure on COM3 does not spoil the verdict on the port
        // after it.
        if (world.port.opened_ports.last() == 4)
            world.port.deliver_in(100, "OK\r\n");
    };
    const qint64 started = world.scheduler.now_ms();
    run();
    EXPECT_EQ(errors, QStringList{"エラー 7"});
    EXPECT_EQ(lines, (QStringList{"COM1 はｻﾞｳﾙｽ/Wizとの接続に利用可能です",
                                  "COM2 はｻﾞｳﾙｽ/Wizとの接続に利用可能です", "COM3 は使えません",
                                  "COM4 はモデムが接続されています",
                                  "COM5 はｻﾞｳﾙｽ/Wizとの接続に利用可能です",
                                  "COM6 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"}));
    // No one-second wait for the port that took nothing; it is closed like every other.
    EXPECT_EQ(world.scheduler.now_ms() - started, 5000);
    EXPECT_EQ(world.port.opened_ports, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(world.port.close_count, 6);
    EXPECT_FALSE(world.port.is_open());
}

TEST_F(PortProbeLogic, ClosesAPortLeftOpenFirst) {
    world.open_port();
    run();
    // One close for the port that was already open and one for each of the six probes.
    EXPECT_EQ(world.port.close_count, 7);
}

} // namespace
} // namespace korinte::testing
