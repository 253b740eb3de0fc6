/*
 * Checks the device's side of the PC link in two ways. The first fixture feeds raw bytes to the
 * device and compares its exact replies and its timing figures. The second puts the device at the
 * far end of a virtual serial port and runs the PC's own commands, file requests, uploads and
 * downloads against it. An upload goes from the device to the PC, a download the other way. A file
 * request needs an accepted command of its kind just before it, while uploads and downloads send
 * their own. Faults are set on the device before the exchange they are to disturb.
 */
#include "link/cp932.h"
#include "link/frame_reception.h"
#include "link/frames.h"
#include "pclink/command_exchange.h"
#include "pclink/download.h"
#include "pclink/file_requests.h"
#include "pclink/upload.h"
#include "tests/pclink/recording_pclink_view.h"
#include "tests/sim/device_on_fake_port.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::sim {
namespace {

using korinte::testing::DeviceOnFakePort;
using korinte::testing::RecordingPcLinkView;
using korinte::testing::VirtualWorld;

QByteArray cp932(const char* utf8) {
    return to_cp932(QString::fromUtf8(utf8)).value();
}
// The length is passed in because frames contain zero bytes, at which a plain C string would end.
QByteArray bytes(const char* s, qsizetype n) {
    return QByteArray(s, n);
}

// 37 is odd, so 256 bytes in a row take all 256 values. The i / 256 term shifts each such run by
// one: byte 0 is 0 and byte 256 is 1. Blocks that are swapped, lost or sent twice therefore change
// the data.
QByteArray binary(qsizetype n) {
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<char>((i * 37 + i / 256) & 0xFF);
    return data;
}

DeviceFiles sample_files() {
    DeviceFiles files;
    // The tests compare whole listing lines, so the date and time of the files must not come from
    // the real clock.
    files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
    files.add_drive("S1");
    files.add_drive("FM0");
    files.store("S1", "MEMO.TXT", "hello\r\n");
    files.store("S1", QString::fromUtf8("予定表.TXT"), cp932("会議 10:00\r\n"));
    files.store("S1", "PROG.BAS", "10 PRINT\r\n");
    files.store("FM0", "DATA.BIN", binary(1000));
    return files;
}

// The device alone, fed by hand: the bytes it answers to hand-made PC bytes.
class DeviceBytesTest : public ::testing::Test {
protected:
    DeviceBytesTest() : device(sample_files()) {
        device.on_output = [this](const QByteArray& b) { out += b; };
    }
    // Returns just what the device sends during this one feed, as older output is cleared first.
    // Time moves on by 1 us per call, which the timing tests have to add to their own waits.
    QByteArray answer_to(const QByteArray& from_pc) {
        out.clear();
        device.feed(from_pc, ++now);
        return out;
    }
    VirtualDevice device;
    QByteArray out;
    qint64 now = 0;
};

TEST_F(DeviceBytesTest, EveryCommandIsAcceptedWithTheTurnTaking) {
    const auto& s = wire_packets();
    for (const QByteArray& packet : {s.cfv, s.cff, s.cfd, s.cfc, s.cfu, s.cle}) {
        EXPECT_EQ(answer_to(packet), bytes("\x06", 1));
        EXPECT_EQ(answer_to(bytes("\x04", 1)), bytes("\x06", 1));
        // The literal is split before DOK because \x00D would be read as a single escape. The two
        // bytes after the text are the sum of its characters, low byte first: 44 + 4F + 4B = DE in
        // hex.
        EXPECT_EQ(answer_to(bytes("\x05", 1)), bytes("\x01\x01\xFE\x03\x00"
                                                     "DOK\xDE\x00",
                                                     10));
        // The device closes in two steps. The ACK of its frame brings the EOT, and the ACK of that
        // brings the ENQ, which gives the line back to the PC. The next packet in the loop can
        // then follow directly.
        EXPECT_EQ(answer_to(bytes("\x06", 1)), bytes("\x04", 1));
        EXPECT_EQ(answer_to(bytes("\x06", 1)), bytes("\x05", 1));
    }
}

TEST_F(DeviceBytesTest, AnswersAreTimedWithinAnExchangeAndANewCommandIsNoAnswer) {
    const auto exchange = [this](const QByteArray& packet) {
        answer_to(packet);           // at rest: starts the exchange
        now += 100;                  // the PC takes 100 us for each answer below
        answer_to(bytes("\x04", 1)); // to the ACK
        now += 100;
        answer_to(bytes("\x05", 1)); // to the ACK of the EOT
        now += 100;
        answer_to(bytes("\x06", 1)); // to the DOK frame
        now += 100;
        answer_to(bytes("\x06", 1)); // to the EOT; the device's ENQ ends the exchange
        now += 50'000;               // the user's next click
    };
    exchange(wire_packets().cfv);
    exchange(wire_packets().cff);
    const QList<qint64>& gaps = device.stats().answer_gaps_us;
    // Four answers in each of the two exchanges. If the second command were timed as an answer to
    // the last ENQ, there would be a ninth gap of about 50'000 us.
    ASSERT_EQ(gaps.size(), 8);
    for (qint64 gap : gaps)
        EXPECT_EQ(gap, 101); // each feed is also a microsecond on
}

// The later of two times counts: the device's own and the one the callback gives. The command is
// fed at 1 and its ACK is written at 301; the EOT comes at 402, so the gap is 101 and not 401. The
// callback is replaced before that EOT, so the device has to ask for the time when it sends, not
// when the answer arrives.
TEST_F(DeviceBytesTest, AnAnswerIsTimedFromWhenTheHostReallyWroteTheDevicesLastByte) {
    // The host gets to writing the command's ACK 300 us after the device's own time.
    device.output_written_us = [this] { return now + 300; };
    answer_to(wire_packets().cfv);
    // A host that is not behind: the device's own time stands.
    device.output_written_us = [this] { return now - 300; };
    now += 400;
    answer_to(bytes("\x04", 1)); // 100 us after the ACK could be seen, 400 after the device sent it
    now += 100;
    answer_to(bytes("\x05", 1));
    const QList<qint64>& gaps = device.stats().answer_gaps_us;
    ASSERT_EQ(gaps.size(), 2);
    EXPECT_EQ(gaps[0], 101);
    EXPECT_EQ(gaps[1], 101);
}

TEST_F(DeviceBytesTest, ACanMarkedRefusalIsClosedWithEotEnqAndExpectsEnqAckAck) {
    device.faults().can_refusal = {1, 1};
    answer_to(wire_packets().cfv);
    answer_to(bytes("\x04", 1));
    // Unlike the DOK frame, the refusal goes out in one run: CAN, the ANG frame, then EOT and ENQ
    // without waiting for an ACK. The PC's three answers to it come afterwards and must draw no
    // reply.
    EXPECT_EQ(answer_to(bytes("\x05", 1)), bytes("\x18\x01\x01\xFE\x03\x00"
                                                 "ANG\xD6\x00\x04\x05",
                                                 13));
    EXPECT_EQ(answer_to(bytes("\x05\x06\x06", 3)), "");
    // Back at rest: the next command is accepted.
    EXPECT_EQ(answer_to(wire_packets().cfv), bytes("\x06", 1));
}

TEST_F(DeviceBytesTest, AFrameWithAWrongChecksumIsAnsweredNak) {
    QByteArray packet = wire_packets().cfv;
    // Five header bytes and three of text come before it, so byte 8 is the low byte of the
    // checksum.
    packet[8] = static_cast<char>(0xDE);
    EXPECT_EQ(answer_to(packet), bytes("\x15", 1));
    EXPECT_EQ(answer_to(wire_packets().cfv), bytes("\x06", 1));
}

TEST_F(DeviceBytesTest, StrayBytesAtRestAreIgnored) {
    EXPECT_EQ(answer_to(bytes("\x06\x05\xFF", 3)), "");
    EXPECT_EQ(answer_to(wire_packets().cff), bytes("\x06", 1));
}

TEST_F(DeviceBytesTest, APcThatStartsOverInTheMiddleIsServedAfresh) {
    answer_to(wire_packets().cfv);
    answer_to(bytes("\x04", 1));
    answer_to(bytes("\x05", 1)); // the DOK frame goes out; the PC never acknowledges it
    // The device is still waiting for the ACK of its DOK frame. A whole new command packet ends
    // that wait, and the EOT that follows is answered as part of the new exchange.
    EXPECT_EQ(answer_to(wire_packets().cff), bytes("\x06", 1));
    EXPECT_EQ(answer_to(bytes("\x04", 1)), bytes("\x06", 1));
}

// The device at the far end of the virtual world, driven by the PC's own operations.
class DevicePcLinkTest : public ::testing::Test {
protected:
    // The events are kept as text for saw() to search. The port is opened here because command()
    // and request() use the channel at once.
    DevicePcLinkTest() {
        device.on_event = [this](const QString& line) { events.append(line); };
        response_path = dir.filePath("KORINTE.$$$");
        w.open_port();
    }
    // The answer is emptied first, so a failed exchange cannot leave the previous one's answer to
    // be checked. A refused command returns false but still fills it, with ANG.
    bool command(const QByteArray& packet) {
        answer.clear();
        return send_command(w.channel, bench, packet, answer);
    }
    // Call it after command() with the matching packet, such as cff before kRff. One accepted
    // command covers one request, so a second request needs a new command, even after a failure.
    bool request(FileRequest name, const QByteArray& drive, const QByteArray& target) {
        return file_request(w.channel, bench, w.monitor, response_path, name, drive, {}, target);
    }
    QByteArray read_local(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void write_local(const QString& path, const QByteArray& data) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Searches all events since the test began or last cleared them. A test that expects the same
    // text twice has to clear the list in between, or the first event would satisfy the second
    // check.
    bool saw(const QString& part) const {
        for (const QString& e : events)
            if (e.contains(part))
                return true;
        return false;
    }

    VirtualWorld w;
    VirtualDevice device{sample_files()};
    // Built on the world and the device, so it has to stay below both of them.
    DeviceOnFakePort host{w, device};
    RecordingPcLinkView bench;
    QTemporaryDir dir;
    QString response_path;
    QByteArray answer;
    QStringList events;
};

TEST_F(DevicePcLinkTest, ACommandIsAccepted) {
    EXPECT_TRUE(command(wire_packets().cfv));
    EXPECT_EQ(answer, "DOK");
    EXPECT_TRUE(saw("CFV: DOK"));
}

TEST_F(DevicePcLinkTest, AListingSpreadOverFramesWithLinesSplitArrivesWhole) {
    DeviceConfig config;
    // The first line ends at byte 37, inside the second frame, and the three lines make 111 bytes,
    // or six frames. The PC has to join the frames before it looks for line ends.
    config.listing_frame_bytes = 20; // every line of 37 bytes is split across frames
    VirtualDevice small(sample_files(), config);
    DeviceOnFakePort small_host(w, small);
    ASSERT_TRUE(command(wire_packets().cff));
    ASSERT_TRUE(request(FileRequest::kRff, "S1:", "*.*"));
    const QStringList expected = {
        QStringLiteral("MEMO     TXT       7 24-01-02 03:04"),
        QStringLiteral("PROG     BAS      10 24-01-02 03:04"),
        QString::fromUtf8("予定表   TXT      12 24-01-02 03:04"),
    };
    // Both lists are sorted because the order in which the device lists its files is not part of
    // this check.
    QStringList got = bench.file_list_texts();
    got.sort();
    QStringList want = expected;
    want.sort();
    EXPECT_EQ(got, want);
    EXPECT_EQ(read_local(response_path).size(), 3 * 37);
}

TEST_F(DevicePcLinkTest, APatternSelectsFilesAndNoMatchGivesNotFound) {
    ASSERT_TRUE(command(wire_packets().cff));
    ASSERT_TRUE(request(FileRequest::kRff, "S1:", "*.BA*"));
    EXPECT_EQ(bench.file_list_texts(), QStringList{"PROG     BAS      10 24-01-02 03:04"});
    ASSERT_TRUE(command(wire_packets().cff));
    // A listing without a match makes the request fail, and so does a drive that does not exist.
    // The view shows the same text for both.
    EXPECT_FALSE(request(FileRequest::kRff, "S1:", "*.XYZ"));
    EXPECT_EQ(bench.file_list_texts(), QStringList{"Not Found"});
    ASSERT_TRUE(command(wire_packets().cff));
    EXPECT_FALSE(request(FileRequest::kRff, "S7:", "*.*"));
    EXPECT_EQ(bench.file_list_texts(), QStringList{"Not Found"});
}

TEST_F(DevicePcLinkTest, CheckAnswersAfvForAFileAndAngOtherwise) {
    ASSERT_TRUE(command(wire_packets().cfv));
    ASSERT_TRUE(request(FileRequest::kRfv, "S1:", cp932("予定表.TXT")));
    EXPECT_TRUE(bench.response.startsWith(QString::fromUtf8("AFV予定表   TXT      12")))
        << bench.response.toStdString();
    ASSERT_TRUE(command(wire_packets().cfv));
    // A missing file is still a complete answer here, so the request succeeds and just the
    // response text tells the difference. A listing request returns false in the same situation.
    ASSERT_TRUE(request(FileRequest::kRfv, "S1:", "NONE.TXT"));
    EXPECT_EQ(bench.response, "Not Found");
}

TEST_F(DevicePcLinkTest, DeleteAnswersAexThenDerForTheSameFile) {
    ASSERT_TRUE(command(wire_packets().cfc));
    ASSERT_TRUE(request(FileRequest::kRfc, "S1:", "MEMO.TXT"));
    EXPECT_EQ(bench.response, "AEX");
    EXPECT_FALSE(device.files().find("S1", "MEMO.TXT"));
    ASSERT_TRUE(command(wire_packets().cfc));
    // The second delete finds no file and is answered with an error, yet the request returns true
    // because the exchange itself ran to its end.
    ASSERT_TRUE(request(FileRequest::kRfc, "S1:", "MEMO.TXT"));
    EXPECT_EQ(bench.response, "BAD request");
}

TEST_F(DevicePcLinkTest, UploadsArriveByteForByteJapaneseNamesIncluded) {
    const struct {
        QByteArray drive, name;
        QByteArray data;
    } cases[] = {
        {"S1:", cp932("予定表.TXT"), cp932("会議 10:00\r\n")},
        {"FM0:", "DATA.BIN", binary(1000)},
    };
    for (const auto& c : cases) {
        const QString local = dir.filePath(from_cp932(c.name));
        EXPECT_TRUE(upload_file(w.channel, bench, w.monitor, c.drive, c.name, local));
        EXPECT_EQ(read_local(local), c.data) << c.name.toStdString();
    }
    // Unlike a check for a missing file, an upload of one fails, and its message goes to the file
    // list instead of the response.
    EXPECT_FALSE(
        upload_file(w.channel, bench, w.monitor, "S1:", "NONE.TXT", dir.filePath("NONE.TXT")));
    ASSERT_FALSE(bench.file_list_texts().isEmpty());
    EXPECT_EQ(bench.file_list_texts().last(), "Not Found");
}

TEST_F(DevicePcLinkTest, DownloadsAreStoredByteForByteAcrossTheBlockNumberWrap) {
    // The sizes cover an empty file, one just filling a 253-byte block, one a byte longer, and one
    // that wraps the block number. At 253 bytes a block, 70000 bytes need 277 blocks, more than a
    // one-byte number can count.
    for (const qsizetype size : {qsizetype{0}, qsizetype{253}, qsizetype{254}, qsizetype{70000}}) {
        const QString local = dir.filePath(QStringLiteral("f%1.bin").arg(size));
        write_local(local, binary(size));
        EXPECT_TRUE(download_file(w.channel, bench, w.monitor, local, "FM0:")) << size;
        const auto* stored = device.files().find("FM0", QStringLiteral("F%1.BIN").arg(size));
        ASSERT_TRUE(stored) << size;
        EXPECT_EQ(stored->data, binary(size)) << size;
    }
    const QString jp = dir.filePath(QString::fromUtf8("ﾒﾓ.txt"));
    write_local(jp, "kana");
    EXPECT_TRUE(download_file(w.channel, bench, w.monitor, jp, "S1:"));
    // The extension is stored in capitals while the half-width kana of the name stay as they were.
    ASSERT_TRUE(device.files().find("S1", QString::fromUtf8("ﾒﾓ.TXT")));
}

TEST_F(DevicePcLinkTest, NamesThatWouldLeaveTheDriveAreRefusedCanMarked) {
    for (const FileRequest req : {FileRequest::kRfv, FileRequest::kRff, FileRequest::kRfc}) {
        const QByteArray packet = req == FileRequest::kRfv   ? wire_packets().cfv
                                  : req == FileRequest::kRff ? wire_packets().cff
                                                             : wire_packets().cfc;
        ASSERT_TRUE(command(packet));
        // The three passes look for the same words, so an event left from the pass before would
        // hide a missing refusal. The result of the request is not used; what the device reports
        // decides.
        events.clear();
        request(req, "S1:", "..\\MEMO.TXT");
        EXPECT_TRUE(saw("refused (CAN-marked)")) << request_name(req);
    }
    EXPECT_EQ(bench.response, "BAD request"); // the RFC refusal
    EXPECT_FALSE(upload_file(w.channel, bench, w.monitor, "S1:", "../MEMO.TXT", dir.filePath("X")));
    EXPECT_TRUE(saw("RFU S1:../MEMO.TXT refused (CAN-marked)"));
    // The service is still at rest and answers the next command.
    EXPECT_TRUE(command(wire_packets().cfv));
}

TEST_F(DevicePcLinkTest, ADownloadUnderAnEscapingNameIsNeverWritten) {
    QTemporaryDir root;
    // The inner folder is made beforehand, so that a write to inner/X.TXT would not fail merely
    // for want of a folder.
    ASSERT_TRUE(QDir(root.path()).mkpath("S1/inner"));
    auto files = DeviceFiles::load(root.path(), true, nullptr);
    ASSERT_TRUE(files);
    VirtualDevice disk_device(std::move(*files));
    DeviceOnFakePort disk_host(w, disk_device);
    for (const QByteArray& name : {QByteArray("../ESCAPE.TXT"), QByteArray("inner/X.TXT"),
                                   QByteArray("..\\ESCAPE.TXT"), QByteArray("A\x01.TXT")}) {
        ASSERT_TRUE(command(wire_packets().cfd));
        // The blocks are sent by hand because download_file takes the device's name from the local
        // file. Block 1 holds drive and name with a closing zero byte, block 2 the data.
        ASSERT_TRUE(send_data_block(w.channel, 1, "S1:" + name + QByteArray(1, '\0')));
        ASSERT_TRUE(send_data_block(w.channel, 2, "evil"));
        // The device gives its verdict on the file once it has the line. The PC has to take the
        // line back after reading it, so that the next name starts with the device at rest.
        ASSERT_TRUE(hand_over_line(w.channel));
        qint16 block = 0;
        bool can_flag = false;
        ASSERT_TRUE(receive_frame(w.channel, block, answer, can_flag));
        EXPECT_EQ(answer, "DER") << name.toStdString();
        EXPECT_TRUE(take_back_line(w.channel));
    }
    EXPECT_FALSE(QFile::exists(root.filePath("ESCAPE.TXT")));
    EXPECT_FALSE(QFile::exists(root.filePath("S1/inner/X.TXT")));
    // An empty drive folder also covers the names that would not lead out of it, such as the one
    // with a control character or, where a backslash is an ordinary character, the third one.
    EXPECT_EQ(QDir(root.filePath("S1")).entryList(QDir::Files), QStringList{});
}

// --- faults ----------------------------------------------------------------------------------

TEST_F(DevicePcLinkTest, OneCanMarkedRefusalIsOvercomeByTheResend) {
    // The first number is the occasion on which the fault starts, the second how many times it
    // strikes. Here the first command is refused and the resend goes through, within a single call
    // of command().
    device.faults().can_refusal = {1, 1};
    EXPECT_TRUE(command(wire_packets().cfv));
    EXPECT_TRUE(bench.responses.contains("ANG_ret"));
    EXPECT_GE(w.scheduler.now_ms(), 3000); // the PC's pause before it sends again
    EXPECT_TRUE(saw("CFV: ANG (CAN-marked)"));
}

TEST_F(DevicePcLinkTest, TwoCanMarkedRefusalsMakeTheCommandFail) {
    // One call uses up both refusals, for its first try and its resend, and then gives up. The
    // next call therefore sends the third command.
    device.faults().can_refusal = {1, 2};
    EXPECT_FALSE(command(wire_packets().cfv));
    EXPECT_EQ(answer, "ANG");
    EXPECT_TRUE(command(wire_packets().cfv)); // the third command is accepted
}

TEST_F(DevicePcLinkTest, AFrameWithABadChecksumFailsTheExchangeAndTheNextOneWorks) {
    device.faults().bad_checksum = {1, 1};
    // The PC does not ask for the frame again here, so one bad DOK frame costs the whole command.
    EXPECT_FALSE(command(wire_packets().cfv));
    EXPECT_TRUE(saw("frame 1 sent with a wrong checksum"));
    EXPECT_TRUE(command(wire_packets().cfv));
}

TEST_F(DevicePcLinkTest, ADeviceThatFallsSilentEndsTheExchangeOnThePcsLimit) {
    device.faults().silence_after_bytes = 2; // the two ACKs, then nothing
    EXPECT_FALSE(command(wire_packets().cfv));
    EXPECT_TRUE(w.flags.timed_out);
    // The two ACKs take no time on the virtual clock, so the reading is exactly the PC's own
    // limit.
    EXPECT_EQ(w.scheduler.now_ms(), kPcLinkSilenceLimitMs);
    EXPECT_TRUE(saw("falls silent after 2 bytes"));
}

TEST_F(DevicePcLinkTest, NoiseBeforeAFrameBreaksTheExchange) {
    device.faults().noise = {1, 1};
    EXPECT_FALSE(command(wire_packets().cfv));
    EXPECT_TRUE(saw("noise before frame 1"));
}

TEST_F(DevicePcLinkTest, ADroppedLineIsReportedAndGoesQuiet) {
    int drops = 0;
    device.on_line_dropped = [&drops] { ++drops; };
    device.faults().drop_after_bytes = 2;
    EXPECT_FALSE(command(wire_packets().cfv));
    EXPECT_EQ(drops, 1);
    EXPECT_TRUE(device.line_down());
    // The device's line, the host's wake-ups and the link flags each have to be put right before
    // the next command.
    device.reconnect(host.now_us());
    host.rearm();
    w.flags = {};
    EXPECT_TRUE(command(wire_packets().cfv));
}

TEST_F(DevicePcLinkTest, ANakOnADownloadBlockFailsTheDownloadAndStoresNothing) {
    device.faults().nak = {2, 1}; // block 1 is the name, block 2 the first data
    const QString local = dir.filePath("NAKED.BIN");
    write_local(local, binary(600));
    // The PC gives up at the NAK instead of sending the block again. The device must not keep a
    // file under this name with part of the data.
    EXPECT_FALSE(download_file(w.channel, bench, w.monitor, local, "S1:"));
    EXPECT_FALSE(device.files().find("S1", "NAKED.BIN"));
    EXPECT_TRUE(saw("block 2 answered NAK"));
}

TEST_F(DevicePcLinkTest, SilenceInAFileStopsItsFirstUploadPartWayAndTheNextIsWhole) {
    device.faults().silence_in = {"DATA.BIN", 600}; // inside the third frame of 253 bytes
    const QString local = dir.filePath("DATA.BIN");
    EXPECT_FALSE(upload_file(w.channel, bench, w.monitor, "FM0:", "DATA.BIN", local));
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_TRUE(saw("RFU FM0:DATA.BIN: falls silent after 600 bytes of its data"));
    // Two whole frames and 600 - 506 bytes of the third reached the PC, nothing after them.
    EXPECT_LT(device.stats().bytes_to_pc, 1000);
    w.flags = {};
    // The next command starts as the program starts one: flags cleared, stale input dropped.
    w.channel.reset_link_flags();
    w.channel.discard_input();
    EXPECT_TRUE(command(wire_packets().cfv)) << events.join("\n").toStdString();
    EXPECT_TRUE(upload_file(w.channel, bench, w.monitor, "FM0:", "DATA.BIN", local));
    EXPECT_EQ(read_local(local), binary(1000));
}

TEST_F(DevicePcLinkTest, AShortFileIsListedWholeButUploadsCutShort) {
    device.faults().short_upload = {"data.bin", 600}; // names compare as the device does
    ASSERT_TRUE(command(wire_packets().cfv));
    ASSERT_TRUE(request(FileRequest::kRfv, "FM0:", "DATA.BIN"));
    EXPECT_TRUE(bench.response.contains("    1000 ")) << bench.response.toStdString();
    ASSERT_TRUE(command(wire_packets().cff));
    ASSERT_TRUE(request(FileRequest::kRff, "FM0:", "*.*"));
    EXPECT_EQ(bench.file_list_texts(), QStringList{"DATA     BIN    1000 24-01-02 03:04"});
    const QString local = dir.filePath("DATA.BIN");
    // The upload counts as a success: the PC is not told of the missing 400 bytes and does not
    // compare the file with its listed size.
    EXPECT_TRUE(upload_file(w.channel, bench, w.monitor, "FM0:", "DATA.BIN", local));
    EXPECT_EQ(read_local(local), binary(600));
    EXPECT_TRUE(saw("RFU FM0:DATA.BIN: listed at 1000 bytes, cut short at 600"));
}

TEST_F(DevicePcLinkTest, ARefusedRequestOrFileIsRefusedCanMarkedAndTheNextCommandWorks) {
    device.faults().refused_requests = {"RFU"};
    EXPECT_FALSE(
        upload_file(w.channel, bench, w.monitor, "S1:", "MEMO.TXT", dir.filePath("MEMO.TXT")));
    EXPECT_TRUE(saw("RFU S1:MEMO.TXT refused (CAN-marked) on demand"));
    EXPECT_TRUE(command(wire_packets().cfv));

    // The refusal by request name is lifted first, so what follows is due to the file name alone.
    // That one applies to any request for the file, here a delete and a download.
    device.faults().refused_requests.clear();
    device.faults().refused_file = "MEMO.TXT";
    events.clear();
    ASSERT_TRUE(command(wire_packets().cfc));
    request(FileRequest::kRfc, "S1:", "MEMO.TXT");
    EXPECT_TRUE(saw("RFC S1:MEMO.TXT refused (CAN-marked) on demand"));
    EXPECT_TRUE(device.files().find("S1", "MEMO.TXT"));
    // Other files are served as ever.
    w.channel.reset_link_flags();
    EXPECT_TRUE(upload_file(w.channel, bench, w.monitor, "S1:", "PROG.BAS", dir.filePath("P")));
    const QString local = dir.filePath("MEMO.TXT");
    write_local(local, "new memo");
    // A download is turned down with DER, not with a CAN-marked refusal as the delete was. The
    // file already on the device has to keep its old contents.
    EXPECT_FALSE(download_file(w.channel, bench, w.monitor, local, "S1:"));
    EXPECT_TRUE(saw("RFD S1:MEMO.TXT: DER (refused on demand)"));
    EXPECT_EQ(device.files().find("S1", "MEMO.TXT")->data, "hello\r\n");
}

TEST_F(DevicePcLinkTest, ADeviceSlowToAckHoldsEachAckAndStillCompletes) {
    device.faults().slow_ack_us = 800'000;
    EXPECT_TRUE(command(wire_packets().cfv));
    EXPECT_EQ(answer, "DOK");
    // The ACK of the command and the ACK of the PC's hand-over, each 0.8 s late.
    EXPECT_GE(w.scheduler.now_ms(), 1600);
    // A third held ACK would bring the time to 2400 ms, so the upper limit shows that the DOK
    // frame itself is not delayed.
    EXPECT_LT(w.scheduler.now_ms(), 2400);
    EXPECT_TRUE(saw("holds its ACK for 800 ms"));
    const QString local = dir.filePath("SLOW.BIN");
    write_local(local, binary(300));
    EXPECT_TRUE(download_file(w.channel, bench, w.monitor, local, "S1:"));
    EXPECT_EQ(device.files().find("S1", "SLOW.BIN")->data, binary(300));
}

TEST_F(DevicePcLinkTest, ACountedSlowAckHoldsOnlyTheFirstAcks) {
    device.faults().slow_ack_us = 800'000;
    device.faults().slow_acks = 1;
    EXPECT_TRUE(command(wire_packets().cfv));
    EXPECT_GE(w.scheduler.now_ms(), 800);
    const qint64 after_first = w.scheduler.now_ms();
    EXPECT_TRUE(command(wire_packets().cfv));
    // 400 ms is less than a single hold of 800, so the second command cannot have met one.
    EXPECT_LT(w.scheduler.now_ms() - after_first, 400);
}

TEST_F(DevicePcLinkTest, PacedUploadTakesTheLineTimeOfItsBytes) {
    host.set_line_rate({19200, 10});
    const QString local = dir.filePath("DATA.BIN");
    EXPECT_TRUE(upload_file(w.channel, bench, w.monitor, "FM0:", "DATA.BIN", local));
    EXPECT_EQ(read_local(local), binary(1000));
    // Every byte both ways crosses at 520.8 us: the whole exchange cannot be faster.
    const qint64 wire_bytes = device.stats().bytes_to_pc + device.stats().bytes_from_pc;
    EXPECT_GE(w.scheduler.now_ms() * 1000, wire_bytes * 520);
    // The two sides take turns on the line, so the bytes of both directions add up. A byte takes
    // 520.83 us, which 520 and 521 enclose, and 50 ms are left for all that is not line time.
    EXPECT_LE(w.scheduler.now_ms() * 1000, wire_bytes * 521 + 50'000);
}

} // namespace
} // namespace korinte::sim
