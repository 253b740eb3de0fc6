/*
 * Runs download_file against a scripted device on a virtual port and clock, and checks the bytes
 * written, the failure cause, the dialogs and the state of the port. A test first makes a local
 * file and lays down what the device expects and answers, then starts the download; the script has
 * to be in place before that call. The usual script is the accepted command, the name as block 1,
 * the data blocks, the closing exchange and the line given back. Failure tests shorten or alter
 * it, or set a cancel, a port result or a slow line in the shared world.
 */
#include "pclink/command_exchange.h"
#include "pclink/download.h"
#include "pclink/file_requests.h"
#include "tests/pclink/pclink_script.h"
#include "tests/pclink/recording_pclink_view.h"
#include "tests/support/child_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

using namespace testing;

// Googletest builds a new fixture for each test, so the clock, the flags, the recorded writes and
// the temporary folder never carry over from one test to the next.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Leaving the function destroys the QFile, which closes and flushes it, so the content is on
    // disk before the download opens the path.
    QString make_file(const QString& name, const QByteArray& content) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    // The i / 253 term makes neighbouring blocks differ: without it the pattern would simply
    // repeat every 256 bytes. The first block starts with 0 and the second with (253 * 7 + 1) &
    // 0xFF = 236, so a block sent twice or out of turn does not match the frame the script
    // expects.
    static QByteArray sample(qsizetype size) {
        QByteArray data;
        for (qsizetype i = 0; i < size; ++i)
            data.append(static_cast<char>((i * 7 + i / 253) & 0xFF));
        return data;
    }
    // CFD accepted, the name as block 1, each data block acknowledged; the closing exchange
    // answered with closing_code.
    void script_download(const QByteArray& name_bytes, const QByteArray& data,
                         const QByteArray& closing_code = "AEX", qint64 ack_delay_ms = 0) {
        script_accepted_command(device, wire_packets().cfd);
        device.expect(numbered_frame(1, "RFDS1:" + name_bytes + '\0'), kAck);
        // The name took number 1, so the increment before use gives the first data block number 2.
        // An empty file skips the loop, and the closing exchange follows the name directly.
        int block = 1;
        for (qsizetype at = 0; at < data.size(); at += kDownloadBlockBytes)
            device.expect(numbered_frame(++block, "RFD" + data.mid(at, kDownloadBlockBytes)), kAck,
                          ack_delay_ms);
        device.expect(kEot, kAck).expect(kEnq, device_frame(1, closing_code));
        script_give_line_back(device);
    }
    bool download(const QString& path) {
        return download_file(w.channel, bench, w.monitor, path, "S1:");
    }
    // Picks the block frames out of all writes by the tag at offset 5, after the three header
    // bytes kept here and two more. The name frame starts with RFD too, so the result holds one
    // header more than there are data blocks. The length test leaves out writes too short to carry
    // anything after the tag.
    QList<QByteArray> block_headers() const {
        QList<QByteArray> headers;
        for (const auto& write : w.port.writes)
            if (write.bytes.size() > 8 && write.bytes.mid(5, 3) == "RFD")
                headers.append(write.bytes.left(3));
        return headers;
    }

    VirtualWorld w;
    // The device is tied to w.port, so w has to be declared before it: members are constructed in
    // the order of their declaration.
    ScriptedDevice device{w.port};
    RecordingPcLinkView bench;
    QTemporaryDir dir;
};

class DownloadSizeTest : public DownloadTest, public ::testing::WithParamInterface<int> {};

// The device script checks the content of the blocks; the counts check that the monitor hears of
// each data block once and of the name not at all, and that one rate is recorded for the finished
// transfer.
TEST_P(DownloadSizeTest, SendsTheFileIn253ByteBlocks) {
    const QByteArray data = sample(GetParam());
    const QString path = make_file(QStringLiteral("DATA.BIN"), data);
    script_download("DATA.BIN", data);

    EXPECT_TRUE(download(path));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_FALSE(w.port.is_open());
    EXPECT_EQ(w.port.opened_ports, QList<int>{1});
    // Rounds up to whole blocks: 0 bytes give 0, 253 give 1, 254 give 2. An empty file therefore
    // still sends one header, that of its name.
    const qsizetype data_blocks = (data.size() + kDownloadBlockBytes - 1) / kDownloadBlockBytes;
    EXPECT_EQ(block_headers().size(), 1 + data_blocks);
    EXPECT_EQ(w.monitor.calls.size(), data_blocks);
    EXPECT_EQ(w.monitor.done_bytes, data.size());
    ASSERT_EQ(w.monitor.rates.size(), 1);
    EXPECT_EQ(w.monitor.rates[0].bytes, data.size());
}

// The sizes sit at the edges: no data block, a block of one byte, one exactly full, one byte too
// many for a single block, and 256 full blocks, which take the block number past 255.
INSTANTIATE_TEST_SUITE_P(Sizes, DownloadSizeTest, ::testing::Values(0, 1, 253, 254, 253 * 256));

// 253 * 256 bytes make 256 data blocks, numbered 2 to 257. The header carries the low byte of the
// number and then its complement, so block 255 shows FF 00, block 256 shows 00 FF and block 257
// shows 01 FE again, the same as the name's block.
TEST_F(DownloadTest, TheBlockByteWrapsAfter255) {
    const QByteArray data = sample(253 * 256);
    script_download("DATA.BIN", data);
    ASSERT_TRUE(download(make_file(QStringLiteral("DATA.BIN"), data)));
    const QList<QByteArray> headers = block_headers();
    ASSERT_EQ(headers.size(), 257); // the name, then blocks 2..257
    EXPECT_EQ(headers[0], hex("01 01 FE"));
    EXPECT_EQ(headers[1], hex("01 02 FD"));
    EXPECT_EQ(headers[254], hex("01 FF 00"));
    EXPECT_EQ(headers[255], hex("01 00 FF"));
    EXPECT_EQ(headers[256], hex("01 01 FE"));
}

// The decoy bears the very name the device is sent. A download that opened the capitalised name
// instead of the given path would send the decoy's content on a file system that tells case apart,
// and the script would not match.
TEST_F(DownloadTest, TheFileIsReadByItsOwnPathAndTheDeviceGetsTheNameInCapitals) {
    make_file(QStringLiteral("MEMO.TXT"), "the wrong file");
    const QString path = make_file(QStringLiteral("memo.txt"), "the right file");
    script_download("MEMO.TXT", "the right file");
    EXPECT_TRUE(download(path));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
}

// The two kanji take two bytes each and the three half-width kana one byte each, so the name goes
// out as seven bytes before the extension, which is put in capitals.
TEST_F(DownloadTest, AShiftJisNameGoesToTheDeviceInCodePage932) {
    const QString path = make_file(QStringLiteral("日記ﾃｽﾄ.txt"), "x");
    script_download("\x93\xFA\x8B\x4C\xC3\xBD\xC4.TXT", "x");
    EXPECT_TRUE(download(path));
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_TRUE(device.finished());
}

// The file is looked for before the port is touched, so a wrong path costs no exchange with the
// device. The failure kept in the channel must yield the same text as the dialog, for callers that
// show it themselves.
TEST_F(DownloadTest, AMissingFileIsReportedWithThePathInCapitals) {
    const QString path = dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(download(path));
    EXPECT_EQ(w.dialogs.messages(),
              QStringList{"指定されたファイル：" + path.toUpper() + "が見つかりません"});
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kFileError);
    EXPECT_EQ(failure_message(w.channel.failure()), w.dialogs.messages()[0]);
    EXPECT_TRUE(w.port.opened_ports.isEmpty());
}

// A file that is there but cannot be read (in a child without root's rights, so that its
// permissions hold) is said with its path and the system's cause, and the port is never opened.
TEST_F(DownloadTest, AFileThatCannotBeReadIsSaidWithItsCauseBeforeThePortOpens) {
    const QString path = make_file(QStringLiteral("LOCKED.TXT"), "secret");
    // Only the owner's write bit is left, so opening the file for reading fails while the file can
    // still be found. That separates this case from the missing file above.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // The folder is open to the child; only the file is not.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner |
                                                      QFileDevice::ExeOther));
    // Each flag is a bit of its own, so the one number the child hands back can name several
    // failed checks: 6 would mean that both the message and the cause were wrong, and 0 that all
    // held.
    constexpr int kSent = 1, kNoMessage = 2, kWrongCause = 4, kPortOpened = 8;
    // The checks run inside the lambda because the dialogs, the failure and the port list change
    // in the child; the parent gets only the number.
    const int outcome = run_in_child(without_root(), [&] {
        int result = download(path) ? kSent : 0;
        const QStringList messages = w.dialogs.messages();
        if (messages.size() != 1 ||
            !messages[0].startsWith(QStringLiteral("ファイルの読み込みでエラーが発生しました：") +
                                    path) ||
            !messages[0].contains(QStringLiteral("要因 = ")))
            result |= kNoMessage;
        if (w.channel.failure().cause != FailureCause::kFileError)
            result |= kWrongCause;
        if (!w.port.opened_ports.isEmpty())
            result |= kPortOpened;
        return result;
    });
    // This has to come before the comparison with 0, or a system that cannot set up the child
    // would count as a failed download.
    if (outcome == kChildSetupFailed)
        GTEST_SKIP() << "this system does not let a child give up root's rights";
    EXPECT_EQ(outcome, 0);
}

// The key 1 is the port number the download opens. The local file is readable here, so the refusal
// can only come from the port, and one dialog must say so.
TEST_F(DownloadTest, APortThatDoesNotOpenEndsTheDownloadUnsentAndSaysWhy) {
    const QString path = make_file(QStringLiteral("A.TXT"), "abc");
    w.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    EXPECT_FALSE(download(path));
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kPortFailed);
    EXPECT_EQ(w.dialogs.messages().size(), 1);
    EXPECT_TRUE(w.port.written().isEmpty());
    EXPECT_NE(bench.response, QStringLiteral("Send OK"));
}

// The emoji has no code page 932 form, so the name cannot be put into block 1. The dialog shows
// the name as the user knows it, and the refusal comes before the port is opened.
TEST_F(DownloadTest, ANameWithoutACodePage932FormIsRefusedBeforeAnythingIsSent) {
    const QString path = make_file(QStringLiteral("smile😀.txt"), "x");
    EXPECT_FALSE(download(path));
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    EXPECT_TRUE(w.dialogs.messages()[0].contains(QStringLiteral("smile😀.txt")));
    EXPECT_TRUE(w.port.opened_ports.isEmpty());
    EXPECT_TRUE(w.port.written().isEmpty());
}

// The script runs to its end, so every block was acknowledged and only the case of the closing
// code decides. The comparison is exact, and a transfer refused at the close records no rate.
TEST_F(DownloadTest, AClosingAnswerInLowerCaseFails) {
    const QString path = make_file(QStringLiteral("A.TXT"), "abc");
    script_download("A.TXT", "abc", "aex");
    EXPECT_FALSE(download(path));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kRefused);
    EXPECT_FALSE(w.port.is_open());
    EXPECT_TRUE(w.monitor.rates.isEmpty());
}

TEST_F(DownloadTest, CancelDuringTheBlocksStopsAndClosesThePort) {
    const QByteArray data = sample(253 * 10);
    script_download("DATA.BIN", data, "AEX", 100);
    // The name is acknowledged at once and each data block 100 ms after it is written, so data
    // blocks go out at 0, 100, 200, 300 and 400 ms. The cancel at 450 ms falls into the wait for
    // the fifth, which makes six headers with the name.
    w.cancel_at(450);
    EXPECT_FALSE(download(make_file(QStringLiteral("DATA.BIN"), data)));
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kCancelled);
    EXPECT_FALSE(w.port.is_open());
    EXPECT_GE(w.port.close_count, 1);
    // The name and the blocks acknowledged by 450 ms; nothing after the cancel.
    ASSERT_EQ(block_headers().size(), 6);
    EXPECT_LE(w.port.writes.last().at_ms, 450);
}

// A device that acknowledges at once never lets the wait for its ACK block: a cancel pressed
// while a block goes out (the window's events run after each write) must still stop the blocks.
TEST_F(DownloadTest, CancelWithTheAckAlreadyInStopsBeforeTheNextBlock) {
    const QByteArray data = sample(253 * 4);
    script_download("DATA.BIN", data);
    // Two headers mean that the first data block has just been written. The flag check keeps later
    // pumps from asking for the cancel again.
    w.pump.on_pump = [&] {
        if (block_headers().size() == 2 && !w.flags.cancel_requested)
            w.channel.request_cancel();
    };
    EXPECT_FALSE(download(make_file(QStringLiteral("DATA.BIN"), data)));
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kCancelled);
    EXPECT_FALSE(w.port.is_open());
    // The name and the first data block; the ACK already in for the second is not answered.
    EXPECT_EQ(block_headers().size(), 2);
    // The script still holds the remaining blocks and the closing exchange, so a finished device
    // would mean that the cancel had been passed over.
    EXPECT_FALSE(device.finished());
}

// 600 bytes would need three data blocks. The first is answered with NAK, and the count of two
// headers shows that it is neither repeated nor followed by the next.
TEST_F(DownloadTest, ABlockNotAcknowledgedEndsTheDownload) {
    const QByteArray data = sample(600);
    script_accepted_command(device, wire_packets().cfd);
    device.expect(numbered_frame(1, "RFDS1:DATA.BIN" + QByteArray(1, '\0')), kAck);
    device.expect(numbered_frame(2, "RFD" + data.left(253)), hex("15"));
    EXPECT_FALSE(download(make_file(QStringLiteral("DATA.BIN"), data)));
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kRefused);
    EXPECT_EQ(block_headers().size(), 2);
    EXPECT_FALSE(w.port.is_open());
}

// Flags left from an earlier exchange would look like a cancel or time-out of this one. The
// download has to reset them before its first wait, or it would end without sending the file.
TEST_F(DownloadTest, StaleFlagsAreClearedAtTheStart) {
    w.flags.cancel_requested = true;
    w.flags.timed_out = true;
    const QString path = make_file(QStringLiteral("A.TXT"), "abc");
    script_download("A.TXT", "abc");
    EXPECT_TRUE(download(path));
}

TEST_F(DownloadTest, ASilentDeviceEndsTheDownloadAfterTheLimitAndClosesThePort) {
    script_accepted_command(device, wire_packets().cfd); // block 1 is never acknowledged
    EXPECT_FALSE(download(make_file(QStringLiteral("A.TXT"), "abc")));
    EXPECT_TRUE(w.flags.timed_out);
    // The command exchange takes no virtual time and the clock starts at 0, so the end falls
    // exactly on the limit.
    EXPECT_EQ(w.scheduler.now_ms(), kPcLinkSilenceLimitMs);
    EXPECT_FALSE(w.port.is_open());
}

// On a slow line a full block (263 bytes) is on the wire for seconds after the driver has taken
// it; the silence limit counts from its last byte there. Parameter: the SPEED setting.
class SlowLineDownloadTest : public DownloadTest, public ::testing::WithParamInterface<qint16> {
protected:
    // The settings have to be changed before the test body, as the download opens the port itself.
    // With line_time set, the virtual port takes the time on the wire into account.
    void SetUp() override {
        DownloadTest::SetUp();
        w.settings.SPEED = GetParam();
        w.port.line_time = true;
    }
    // 8N1: ten bits a byte.
    double wire_ms(qsizetype bytes) const {
        // SPEED doubles the rate with each step: 0 is 300 bps and 1 is 600 bps. A full block of
        // 263 bytes is 2630 bits, about 8767 ms at 300 bps and 4383 ms at 600 bps.
        return static_cast<double>(bytes) * 10 * 1000 / (300 << GetParam());
    }
    // Gives the time at which the bytes were handed to the port, not when the last of them left
    // the wire; callers add wire_ms for that. ASSERT cannot be used in a function that returns a
    // value, hence the recorded failure and the 0.
    qint64 written_at(const QByteArray& bytes) const {
        for (const auto& write : w.port.writes)
            if (write.bytes == bytes)
                return write.at_ms;
        ADD_FAILURE() << "never written";
        return 0;
    }
};

// At 300 bps the ACK for a full block comes about 8767 + 1500 = 10267 ms after the write. A limit
// counted from the write would have to allow for all of that, so the download must wait for the
// port to drain before it starts counting.
TEST_P(SlowLineDownloadTest, AnAckOneAndAHalfSecondsAfterABlocksLastByteIsInTime) {
    const QByteArray data = sample(253 * 2);
    script_download("DATA.BIN", data, "AEX", 1500);
    EXPECT_TRUE(download(make_file(QStringLiteral("DATA.BIN"), data)));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_FALSE(w.flags.timed_out);
    EXPECT_GT(w.port.drain_calls, 0);
}

TEST_P(SlowLineDownloadTest, ASilentDeviceEndsAtTheLimitAfterTheBlocksLastByte) {
    const QByteArray data = sample(253);
    const QByteArray block = numbered_frame(2, "RFD" + data);
    // 5 bytes before the payload, 3 of tag, 253 of data and 2 after it. The time computed below
    // rests on this length.
    ASSERT_EQ(block.size(), 263);
    script_accepted_command(device, wire_packets().cfd);
    device.expect(numbered_frame(1, "RFDS1:DATA.BIN" + QByteArray(1, '\0')), kAck);
    device.expect(block); // and then nothing
    EXPECT_FALSE(download(make_file(QStringLiteral("DATA.BIN"), data)));
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    const double ended_after = static_cast<double>(w.scheduler.now_ms() - written_at(block));
    // The wire time is not a whole number of milliseconds (8766.67 at 300 bps), so the end is held
    // between two bounds instead of compared for equality. The lower bound catches a limit that
    // starts at the write, the upper one a limit that starts late.
    EXPECT_GE(ended_after, wire_ms(block.size()) + kPcLinkSilenceLimitMs);
    EXPECT_LE(ended_after, wire_ms(block.size()) + kPcLinkSilenceLimitMs + 2);
}

INSTANTIATE_TEST_SUITE_P(At300And600, SlowLineDownloadTest, ::testing::Values(0, 1),
                         [](const auto& test) {
                             // Names the cases 300bps and 600bps by the same shift that wire_ms
                             // uses.
                             return std::to_string(300 << test.param) + "bps";
                         });

TEST_F(DownloadTest, TheRequestRfdDownloadsTheLocalPath) {
    const QString path = make_file(QStringLiteral("A.TXT"), "abc");
    script_download("A.TXT", "abc");
    // For this request the local path names the file and the last argument plays no part: the
    // script accepts only A.TXT as the name.
    EXPECT_TRUE(file_request(w.channel, bench, w.monitor, dir.filePath(QStringLiteral("R.$$$")),
                             FileRequest::kRfd, "S1:", path, "ignored"));
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
}

} // namespace
} // namespace korinte
