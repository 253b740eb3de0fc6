// The wire log of a listing: its dump lines give back exactly the bytes that crossed, in order,
// and its step lines name the exchange.

#include "link/frames.h"
#include "link/wire_log.h"
#include "pclink/command_exchange.h"
#include "pclink/file_requests.h"
#include "tests/pclink/pclink_script.h"
#include "tests/pclink/recording_pclink_view.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

using namespace testing;

// A Qt message handler is a plain function and carries no state, so it finds the current list
// through this pointer.
QStringList* g_captured = nullptr;

// Messages of other categories are dropped, not passed to the earlier handler, so they do not
// appear while a capture is active.
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (g_captured != nullptr && context.category != nullptr &&
        QByteArray(context.category) == "korinte.wire")
        g_captured->append(message);
}

// Catches the wire log's lines while it lives, with the wire log switched on.
class CapturedWireLog {
public:
    // Only one instance may live at a time: a second would take over g_captured, and its
    // destructor would leave the pointer null for the first. The list is set before the handler
    // goes in, so the first message already has a place to go.
    CapturedWireLog() {
        g_captured = &lines;
        previous_ = qInstallMessageHandler(capture);
        QLoggingCategory::setFilterRules(QStringLiteral("korinte.wire=true"));
    }
    // The handler is put back before the pointer is cleared and the list destroyed, so capture
    // never writes to a list that is gone.
    ~CapturedWireLog() {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous_);
        g_captured = nullptr;
    }
    // The bytes the dump lines of one direction show, in order.
    QByteArray bytes(char direction) const {
        // Groups are direction, offset, hex pairs and text column. The last group is greedy and
        // runs to the final bar, so a bar among the shown characters does not cut it short.
        static const QRegularExpression dump(
            QStringLiteral("^([<>]) ([0-9a-f]{4})  ((?:[0-9A-F]{2} )+) *\\|(.*)\\|$"));
        QByteArray all;
        for (const QString& line : lines) {
            const auto m = dump.match(line);
            if (!m.hasMatch() || m.captured(1) != QLatin1Char(direction))
                continue;
            const QByteArray chunk = QByteArray::fromHex(m.captured(3).toLatin1());
            // The text column must show one character per byte, so its length is checked against
            // the decoded hex.
            EXPECT_EQ(m.captured(4).size(), chunk.size()) << line.toStdString();
            all += chunk;
        }
        return all;
    }
    QStringList steps() const { return lines.filter(QRegularExpression(QStringLiteral("^-- "))); }
    QStringList lines;

private:
    QtMessageHandler previous_ = nullptr;
};

TEST(WireDumpTest, SixteenBytesALineWithOffsetHexAndAscii) {
    // The literal is split because C and F are hex digits and would otherwise be read into the
    // \x00 before them. The length of 10 is given because the data holds zero bytes.
    const QByteArray cff("\x01\x01\xfe\x03\x00"
                         "CFF"
                         "\xcf\x00",
                         10);
    EXPECT_EQ(wire_dump('>', cff),
              QStringList{QStringLiteral(
                  "> 0000  01 01 FE 03 00 43 46 46 CF 00                   |.....CFF..|")});
    // 17 bytes fill one line and leave one byte at offset 0x0010. The hex column is 16 times 3, or
    // 48 wide, so the two characters of "41" are followed by 46 spaces and the bars line up.
    const QStringList two = wire_dump('<', QByteArray(17, 'A'));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1],
              QStringLiteral("< 0010  41") + QString(46, QLatin1Char(' ')) + QStringLiteral("|A|"));
    EXPECT_TRUE(wire_dump('<', {}).isEmpty());
}

TEST(WireLogTest, AListingsLogLinesGiveBackTheBytesThatCrossed) {
    VirtualWorld w;
    w.settings.SPEED = 5;
    // The channel talks through the logging port while the scripted device sits on w.port below
    // it. The dump can therefore be held against the lower port's own record of what was written.
    WireLoggedPort logged(w.port);
    SerialChannel channel(
        LinkContext{logged, w.pump, w.clock, w.timer, w.flags, w.settings, w.view, w.dialogs});
    ScriptedDevice device{w.port};
    RecordingPcLinkView bench;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The device's side of a CFF command and an RFF listing in two frames.
    QByteArray replies;
    // Each reply is both queued and added to replies, which so becomes the expected incoming
    // stream in script order.
    const auto step = [&](const QByteArray& from_pc, const QByteArray& reply) {
        device.expect(from_pc, reply);
        replies += reply;
    };
    step(wire_packets().cff, kAck);
    step(kEot, kAck);
    step(kEnq, device_frame(1, "DOK"));
    step(kAck, kEot);
    step(kAck, kEnq);
    step(request_frame(rff_payload("S1:", "*.*")), kAck);
    step(kEot, kAck);
    step(kEnq, device_frame(1, "DOKMEMO    .TXT     1234 93-01-02\r\n"));
    step(kAck, device_frame(2, "DOKDIARY   .DAT       56 93-01-03\r\n"));
    step(kAck, kEot);
    step(kAck, kEnq);

    // Must exist before the port is opened, as the open step is the first one expected.
    CapturedWireLog log;
    ASSERT_TRUE(logged.open(1, line_settings_for(w.settings, 0)).ok());
    QByteArray answer;
    ASSERT_TRUE(send_command(channel, bench, wire_packets().cff, answer));
    ASSERT_TRUE(file_request(channel, bench, w.monitor, dir.filePath(QStringLiteral("R.$$$")),
                             FileRequest::kRff, "S1:", {}, "*.*"));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();

    EXPECT_EQ(log.bytes('>'), w.port.written());
    EXPECT_EQ(log.bytes('<'), replies);
    // The frame sizes leave out the "DOK": each listing line is 30 characters plus CR and LF,
    // which makes 32.
    EXPECT_EQ(log.steps(), (QStringList{"-- open COM1 9600 bit/s, 8N1, flow none",
                                        "-- command CFF sent, attempt 1", "-- answer DOK",
                                        "-- request RFF sent", "-- listing frame 1, 32 bytes",
                                        "-- listing frame 2, 32 bytes", "-- end of the listing"}));
}

// A download's blocks each leave a step that names the block and the bytes of data it carries.
TEST(WireLogTest, EveryDataBlockSentNamesItsNumberAndItsDataBytes) {
    VirtualWorld w;
    w.open_port();
    CapturedWireLog log;
    // Both ACKs wait in the port beforehand, one for each block, so no scripted device is needed.
    w.port.deliver(kAck + kAck);
    EXPECT_TRUE(send_data_block(w.channel, 2, "abc"));
    // A block number above 255 does not fit in one byte, yet the step must name it in full.
    EXPECT_TRUE(send_data_block(w.channel, 300, QByteArray(256, 'x')));
    EXPECT_EQ(log.steps(),
              (QStringList{"-- block 2 sent, 3 bytes", "-- block 300 sent, 256 bytes"}));
}

TEST(WireLogTest, NothingIsLoggedWhileTheWireLogIsOff) {
    VirtualWorld w;
    WireLoggedPort logged(w.port);
    CapturedWireLog log;
    // Has to come after the capture is built, because its constructor switches the log on and the
    // later rules replace the earlier ones.
    QLoggingCategory::setFilterRules(QStringLiteral("korinte.wire=false"));
    ASSERT_TRUE(logged.open(1, line_settings_for(w.settings, 0)).ok());
    EXPECT_TRUE(logged.write("ATV1\r\n"));
    w.port.deliver("OK");
    EXPECT_EQ(logged.read(2), "OK");
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();
    // With the log off the wrapper still passes reads and writes through unchanged.
    EXPECT_EQ(w.port.written(), "ATV1\r\n");
}

TEST(WireLogTest, AWaitsExpectationReachesThePortBelow) {
    // Without it the port cannot tell a trickle from a whole block and wakes the wait per byte.
    VirtualWorld w;
    WireLoggedPort logged(w.port);
    ASSERT_TRUE(logged.open(1, line_settings_for(w.settings, 0)).ok());
    // Both values must arrive unchanged and in order, the 0 included.
    logged.expect_bytes(259);
    logged.expect_bytes(0);
    EXPECT_EQ(w.port.expectations, (QList<qint64>{259, 0}));
}

TEST(WireLogTest, ARefusedWriteKeepsThePortsErrorNumber) {
    VirtualWorld w;
    WireLoggedPort logged(w.port);
    // The error is filed under 2, the number the port is opened with below, so the write there is
    // refused with 7.
    w.port.write_errors[2] = 7;
    ASSERT_TRUE(logged.open(2, line_settings_for(w.settings, 0)).ok());
    EXPECT_FALSE(logged.write("ATV1\r\n"));
    EXPECT_EQ(logged.last_write_error(), 7);
}

} // namespace
} // namespace korinte
