/*
 * Runs the PC's text and framed file transfers against a simulated device, on the clock of a
 * virtual world. A test gives the device its data or fault, puts it into a sending or receiving
 * mode, then calls the PC's transfer, which plays the exchange through before it returns. The
 * device must therefore be set up first. The outcome is read at both ends: the file the PC wrote,
 * the bytes the device kept, its mode and its event lines. The XOFF test feeds the device by hand
 * instead.
 */
#include "datacomm/framed_transfer.h"
#include "datacomm/text_transfer.h"
#include "link/cp932.h"
#include "settings/paths.h"
#include "tests/sim/device_on_fake_port.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

using korinte::testing::DeviceOnFakePort;
using korinte::testing::VirtualWorld;

// Closes the data of a framed transfer in both directions: the PC's received file ends with it,
// and so does what the device keeps of a PC send. Text transfers leave no such mark in either
// result.
const QByteArray kEndMark("\x1A\r\n", 3);

QByteArray schedule(int lines) {
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += to_cp932(QString::fromUtf8("%1月%2日 10:00 会議 第%3回\r\n")
                             .arg(1 + i % 12)
                             .arg(1 + i % 28)
                             .arg(i))
                    .value();
    return text;
}

class DeviceDataCommTest : public ::testing::Test {
protected:
    DeviceDataCommTest() {
        device.on_event = [this](const QString& line) { events.append(line); };
        paths.response_path = dir.filePath("KORINTE.$$$");
        received_path = dir.filePath("rec_data.txt");
    }
    // A file that cannot be opened reads as "(missing)", so a transfer that wrote nothing is not
    // taken for one that wrote an empty file.
    QByteArray read_local(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    QString write_local(const QString& name, const QByteArray& data) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    bool saw(const QString& part) const {
        for (const QString& e : events)
            if (e.contains(part))
                return true;
        return false;
    }

    VirtualWorld w;
    VirtualDevice device{DeviceFiles{}};
    // Declared after the world and the device it is built on, so that both exist before it and
    // outlive it.
    DeviceOnFakePort host{w, device};
    QTemporaryDir dir;
    Paths paths;
    QString received_path;
    QStringList events;
};

TEST_F(DeviceDataCommTest, TheDeviceSendsTextLinesAndCtrlZ) {
    // One line ends in LF and the other in CRLF. Both have to reach the PC's file as CRLF, with no
    // second CR added to the latter.
    device.set_send_data("line one\nline two\r\n");
    host.execute_at(200, DeviceMode::TextSend);
    EXPECT_TRUE(receive_data_text(w.channel, w.monitor, received_path));
    EXPECT_EQ(read_local(received_path), "line one\r\nline two\r\n");
    EXPECT_EQ(device.mode(), DeviceMode::PcLink);
}

TEST_F(DeviceDataCommTest, TheDeviceReceivesTextUpToCtrlZ) {
    const QByteArray data = schedule(40);
    host.execute(DeviceMode::TextReceive);
    EXPECT_TRUE(send_data_text(w.channel, w.monitor, write_local("send.txt", data)));
    EXPECT_EQ(device.last_received(), data);
    EXPECT_TRUE(saw("receive-text: " + QString::number(data.size()) + " bytes, 40 lines"));
    EXPECT_EQ(device.mode(), DeviceMode::PcLink);
}

TEST_F(DeviceDataCommTest, XoffHoldsTheDevicesTextUntilXon) {
    QByteArray out;
    device.on_output = [&out](const QByteArray& b) { out += b; };
    // A host that wakes the device whenever it asks to, up to a moment.
    const auto run_until = [this](qint64 until_us) {
        // Each wake is served at the time the device asked for. The tick after the loop brings the
        // device up to the limit itself, where it may have asked for no wake.
        while (const auto t = device.next_wake_us()) {
            if (*t > until_us)
                break;
            device.tick(*t);
        }
        device.tick(until_us);
    };
    device.set_line_rate({9600, 10}, 0); // 1041.7 us a byte
    device.set_send_data(QByteArray(100, 'x'));
    device.execute(DeviceMode::TextSend, 0);
    run_until(10'500);
    EXPECT_EQ(out.size(), 10);
    device.feed("\x13", 10'500); // crosses the line by 11'542
    run_until(500'000);
    // The XOFF needs a byte time of its own to arrive. The 11th byte has crossed at 11'458, before
    // the XOFF is complete at 11'542, so it still gets out, and the 12th is held.
    EXPECT_EQ(out.size(), 11);
    EXPECT_FALSE(device.next_wake_us());
    device.feed("\x11", 500'000);
    run_until(2'000'000);
    EXPECT_EQ(out, QByteArray(100, 'x') + "\x1A");
    EXPECT_EQ(device.mode(), DeviceMode::PcLink);
}

struct FramedCase {
    const char* what;
    // Counted before each LF grows to CRLF. The 509 bytes hold 8 LFs, so the PC gets 517 bytes and
    // the 3 of the end mark. With no data at all, one block still goes out to carry the mark.
    qsizetype data_bytes; // before the end mark
    qsizetype blocks;     // numbered blocks and the end block
};

class DeviceFramedSendSizes : public DeviceDataCommTest,
                              public ::testing::WithParamInterface<FramedCase> {};

TEST_P(DeviceFramedSendSizes, ThePcReceivesEveryBlockOfTheDevice) {
    QByteArray data(GetParam().data_bytes, 'a');
    // An LF at each 60th byte gives lines to convert, and letters that follow the index make a
    // misplaced block visible.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = i % 60 == 59 ? '\n' : static_cast<char>('A' + i % 26);
    device.set_send_data(data);
    host.execute_at(100, DeviceMode::FramedSend);
    EXPECT_TRUE(receive_data_framed(w.channel, w.monitor, received_path));
    QByteArray crlf = data;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(read_local(received_path), crlf + kEndMark);
    EXPECT_TRUE(saw(QStringLiteral("send-framed: done, %1 blocks").arg(GetParam().blocks)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeviceFramedSendSizes,
                         ::testing::Values(FramedCase{"empty", 0, 1},
                                           FramedCase{"one full block", 509, 2},
                                           FramedCase{"a byte more", 510, 2},
                                           FramedCase{"several", 5000, 10}));

TEST_F(DeviceDataCommTest, TheDeviceReceivesThePcsBlocksAndEndMark) {
    const QByteArray data = schedule(100);
    host.execute(DeviceMode::FramedReceive);
    EXPECT_TRUE(send_data_framed(w.channel, w.monitor, paths, write_local("s.txt", data)));
    EXPECT_EQ(device.last_received(), data + kEndMark);
    EXPECT_EQ(device.mode(), DeviceMode::PcLink);
}

TEST_F(DeviceDataCommTest, PacedInfraredRunsAtTheLineRateOf8O1) {
    const QByteArray data = schedule(60);
    host.set_line_rate({9600, 11});
    host.execute(DeviceMode::FramedReceive);
    EXPECT_TRUE(send_data_framed(w.channel, w.monitor, paths, write_local("s.txt", data)));
    EXPECT_EQ(device.last_received(), data + kEndMark);
    const qint64 line_us =
        (device.stats().bytes_from_pc + device.stats().bytes_to_pc) * 11'000'000 / 9600;
    // A lower bound only: 11 bits at 9600 bit/s are 1145.8 us a byte, and pauses between the two
    // sides may add to the sum.
    EXPECT_GE(w.scheduler.now_ms() * 1000, line_us);
}

TEST_F(DeviceDataCommTest, ABadChecksumIsResentAfterThePcsNak) {
    // The pair gives the first block hit and the number of blocks hit in a row. A count of 0, as
    // in the next test, means the fault does not end.
    device.faults().bad_checksum = {2, 1};
    device.set_send_data(schedule(50));
    host.execute_at(100, DeviceMode::FramedSend);
    EXPECT_TRUE(receive_data_framed(w.channel, w.monitor, received_path));
    EXPECT_EQ(read_local(received_path), schedule(50) + kEndMark);
    EXPECT_TRUE(saw("block 2 sent with a wrong checksum"));
    EXPECT_TRUE(saw("send-framed: block 2 answered NAK"));
}

TEST_F(DeviceDataCommTest, BadChecksumsEveryTimeMakeThePcGiveUp) {
    device.faults().bad_checksum = {1, 0};
    device.set_send_data("x");
    host.execute_at(100, DeviceMode::FramedSend);
    EXPECT_FALSE(receive_data_framed(w.channel, w.monitor, received_path));
    EXPECT_TRUE(w.flags.link_failed);
}

TEST_F(DeviceDataCommTest, NoiseBetweenInfraredFramesIsSkippedByThePc) {
    device.faults().noise = {1, 0};
    device.set_send_data(schedule(20));
    host.execute_at(100, DeviceMode::FramedSend);
    EXPECT_TRUE(receive_data_framed(w.channel, w.monitor, received_path));
    EXPECT_EQ(read_local(received_path), schedule(20) + kEndMark);
}

TEST_F(DeviceDataCommTest, AnInfraredCanInPlaceOfSynStopsThePcsSend) {
    device.faults().ir_can = {1, 1};
    host.execute(DeviceMode::FramedReceive);
    EXPECT_FALSE(send_data_framed(w.channel, w.monitor, paths, write_local("s.txt", "data")));
    EXPECT_TRUE(w.flags.can_received);
    EXPECT_TRUE(saw("receive-framed: cancelled with CAN"));
}

TEST_F(DeviceDataCommTest, ANakStormKeepsThePcFromDelivering) {
    device.faults().nak = {1, 0};
    host.execute(DeviceMode::FramedReceive);
    // The NAKs have no end, so the test cancels the PC's send itself at 60 s.
    w.cancel_at(60'000);
    EXPECT_FALSE(send_data_framed(w.channel, w.monitor, paths, write_local("s.txt", "data")));
    EXPECT_TRUE(device.last_received().isEmpty());
    EXPECT_EQ(device.mode(), DeviceMode::FramedReceive);
}

TEST_F(DeviceDataCommTest, ADeviceSendThatThePcNeverAnswersStopsAfterAMinute) {
    device.set_send_data("x");
    host.execute(DeviceMode::FramedSend);
    // No PC transfer is running here to move the clock, so the loop does it. The empty event keeps
    // something scheduled until 120 s, well past the minute the device waits.
    w.scheduler.schedule_at(120'000, [] {});
    while (w.scheduler.next_time())
        w.pump.wait_for_activity(1000);
    EXPECT_TRUE(saw("send-framed: the PC never answered ENQ, stopped"));
    EXPECT_EQ(device.mode(), DeviceMode::PcLink);
}

} // namespace
} // namespace korinte::sim
