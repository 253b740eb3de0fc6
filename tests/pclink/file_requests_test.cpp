/*
 * Sends listing, check and clear requests through file_request to a scripted device and compares
 * what comes back in three places: the response file on the PC, the list or response text in the
 * view, and the recorded failure. Each test scripts the request frame and its answer first, then
 * makes the request and checks that the script was used up. Listings arrive in one or more frames,
 * are written to the response file and end up as lines in the view; checks and clears change only
 * the response text. The later tests stop a listing by cancel, silence or a file error.
 */
#include "link/cp932.h"
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"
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

class FileRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The port is opened here, before any request; the download tests leave that to
        // download_file.
        w.open_port();
    }
    // The local path stays empty, as only the pattern or name matters to the requests made here.
    bool request(FileRequest name, const QByteArray& pattern) {
        return file_request(w.channel, bench, w.monitor, response_path, name, "S1:", {}, pattern);
    }
    // The marker tells a file that was never created from one that is empty, which a listing
    // without matches leaves behind.
    QByteArray response_file() const {
        QFile file(response_path);
        if (!file.open(QIODevice::ReadOnly))
            return "(missing)";
        return file.readAll();
    }
    // Both checks are needed: a script that was cut short can be unfinished without any error, and
    // the error text says what did not match.
    void expect_device_done() const {
        EXPECT_TRUE(device.finished()) << device.error.toStdString();
        EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    }

    VirtualWorld w;
    ScriptedDevice device{w.port};
    RecordingPcLinkView bench;
    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it.
    QString response_path = dir.filePath(QStringLiteral("KORINTE.$$$"));
};

TEST_F(FileRequestsTest, PayloadsAreLaidOutAsTheDeviceExpects) {
    // The lengths are given because the payloads contain zero bytes, at which a plain literal
    // would end. Here 3 bytes of tag, 3 more, 8 of drive and name and the closing zero make 15;
    // the other requests have no bytes between tag and drive.
    EXPECT_EQ(rfv_payload("S1:", "A.TXT"), QByteArray("RFV\xA0\0\0S1:A.TXT\0", 15));
    EXPECT_EQ(rff_payload("FM0:", "*.*"), QByteArray("RFFFM0:*.*\0", 11));
    EXPECT_EQ(rfc_payload("S1:", "A.TXT"), QByteArray("RFCS1:A.TXT\0", 12));
    EXPECT_EQ(rfu_payload("S1:", "A.TXT"), QByteArray("RFUS1:A.TXT\0", 12));
}

// The first frame ends in DIA without a line end, so that piece has to wait for the RY of the
// second. The DOK tag of each frame is taken off before joining; left in, it would stand in the
// middle of the name and in the response file.
TEST_F(FileRequestsTest, AListingOverSeveralFramesJoinsALineBrokenBetweenThem) {
    const QByteArray first = "MEMO    .TXT     1234 93-01-02\r\nDIA";
    const QByteArray second = "RY   .DAT       56 93-01-03\r\n";
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.*")),
                               device_frame(1, "DOK" + first));
    // The ACK for the first frame is what brings the second, so a request that did not acknowledge
    // would never see the rest.
    device.expect(kAck, device_frame(2, "DOK" + second));
    script_give_line_back(device);

    EXPECT_TRUE(request(FileRequest::kRff, "*.*"));
    expect_device_done();
    EXPECT_EQ(response_file(), first + second);
    EXPECT_EQ(bench.file_list_texts(),
              (QStringList{"MEMO    .TXT     1234 93-01-02", "DIARY   .DAT       56 93-01-03"}));
    EXPECT_EQ(bench.file_list[1].device_bytes, "DIARY   .DAT       56 93-01-03");
    // The display counts the frames, then shows -1 and at last the completion text, so the order
    // of these entries is checked as well as their content.
    EXPECT_EQ(bench.responses, (QStringList{" 1", " 2", "-1", "取得完了"}));
    EXPECT_EQ(bench.clears, 1);
}

// A line ends at CR, with an LF right after it belonging to the end; a lone LF stays inside its
// line, as the details window shows the same file.
TEST_F(FileRequestsTest, ListingLinesEndAtCrAndALoneLfDoesNotSplitALine) {
    // Four endings in turn: CR LF, a bare CR, an LF within the line, and no ending at all. The
    // last line must be listed although no CR closes it.
    const QByteArray listing = "A       .TXT        1\r\n"
                               "B       .TXT        2\r"
                               "C\nD     .TXT        3\r\n"
                               "E       .TXT        4";
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.*")),
                               device_frame(1, "DOK" + listing));
    device.expect(kAck, kEot).expect(kAck, kEnq);
    ASSERT_TRUE(request(FileRequest::kRff, "*.*"));
    expect_device_done();
    EXPECT_EQ(bench.file_list_texts(),
              (QStringList{"A       .TXT        1", "B       .TXT        2",
                           "C\nD     .TXT        3", "E       .TXT        4"}));
}

// The device sends EOT where the first frame would be. The request fails, the list shows a single
// Not Found entry, and the response file exists but is empty.
TEST_F(FileRequestsTest, APatternThatMatchesNothingGivesNotFound) {
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.XYZ")), kEot);
    device.expect(kAck, kEnq);
    EXPECT_FALSE(request(FileRequest::kRff, "*.XYZ"));
    expect_device_done();
    EXPECT_EQ(bench.file_list_texts(), QStringList{"Not Found"});
    EXPECT_EQ(response_file(), QByteArray());
}

// The CAN, the refusal, EOT and ENQ arrive together and are answered with ENQ, ACK, ACK. Those
// must be the last three bytes written: any further reply would push them away from the end.
TEST_F(FileRequestsTest, ACanMarkedRefusalOfAListingEndsWithoutTheLineBack) {
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.*")),
                               hex("18") + device_frame(1, "ANG") + kEot + kEnq);
    device.expect(hex("05 06 06"));
    EXPECT_FALSE(request(FileRequest::kRff, "*.*"));
    expect_device_done();
    EXPECT_EQ(w.port.written().right(3), hex("05 06 06"));
    EXPECT_EQ(bench.file_list_texts(), QStringList{"Not Found"});
}

TEST_F(FileRequestsTest, ShiftJisNamesRoundTripByteExact) {
    // 日記 and ﾃｽﾄ, as the device writes them.
    const QByteArray kanji_line("\x93\xFA\x8B\x4C    .TXT      100\r\n");
    // Three one-byte kana and five spaces fill the eight name columns, as the two kanji and four
    // spaces do above. The columns are counted in bytes, not in characters.
    const QByteArray kana_line("\xC3\xBD\xC4     .DAT       20\r\n");
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.*")),
                               device_frame(1, "DOK" + kanji_line + kana_line));
    device.expect(kAck, kEot).expect(kAck, kEnq);
    ASSERT_TRUE(request(FileRequest::kRff, "*.*"));
    ASSERT_EQ(bench.file_list.size(), 2);
    EXPECT_EQ(bench.file_list[0].text, QStringLiteral("日記    .TXT      100"));
    EXPECT_EQ(bench.file_list[1].text, QStringLiteral("ﾃｽﾄ     .DAT       20"));

    // Deleting the listed file sends the device's bytes back unchanged.
    const QByteArray name = dos_name(bench.file_list[0]);
    EXPECT_EQ(name, QByteArray("\x93\xFA\x8B\x4C.TXT"));
    // A second script on the same port keeps the check of the delete apart from that of the
    // listing.
    ScriptedDevice deleting(w.port);
    script_frame_and_hand_over(deleting, request_frame(rfc_payload("S1:", name)),
                               device_frame(1, "DOK"));
    script_give_line_back(deleting);
    EXPECT_TRUE(request(FileRequest::kRfc, name));
    EXPECT_TRUE(deleting.finished()) << deleting.error.toStdString();
    EXPECT_TRUE(deleting.error.isEmpty()) << deleting.error.toStdString();
}

struct AnswerCase {
    FileRequest request;
    QByteArray answer;
    const char* shown; // what the response display holds afterwards
};

// The result is true in every row, even for a refusal: for these requests it says that the
// exchange was completed, and the answer shows only in the response text. Rows that expect preset
// are answers the request does not know, which must leave the display as it was.
TEST_F(FileRequestsTest, CheckAndClearAnswersShowAsTheTablesSay) {
    const AnswerCase table[] = {
        {FileRequest::kRfv, "ANG", "Not Found"},
        {FileRequest::kRfv, "AFV S1:MEMO.TXT", "AFV S1:MEMO.TXT"},
        {FileRequest::kRfv, "afv lower", "afv lower"},
        {FileRequest::kRfv, "DOK", "preset"},
        {FileRequest::kRfc, "ANG", "BAD request"},
        {FileRequest::kRfc, "DER", "BAD request"},
        {FileRequest::kRfc, "AEX done", "AEX done"},
        {FileRequest::kRfc, "XYZ", "preset"},
    };
    for (const auto& row : table) {
        const FileRequest name = row.request;
        // The frame has to fit the request of the row, or the device would not recognise it and no
        // answer would be tested.
        const QByteArray payload = name == FileRequest::kRfv ? rfv_payload("S1:", "MEMO.TXT")
                                                             : rfc_payload("S1:", "MEMO.TXT");
        ScriptedDevice one(w.port);
        script_frame_and_hand_over(one, request_frame(payload), device_frame(1, row.answer));
        script_give_line_back(one);
        // Set anew for each row, so that a text left by the row before cannot pass for an
        // untouched display.
        bench.response = QStringLiteral("preset");
        EXPECT_TRUE(request(name, "MEMO.TXT"))
            << request_name(row.request) << row.answer.constData();
        EXPECT_TRUE(one.finished()) << request_name(row.request) << row.answer.constData();
        EXPECT_EQ(bench.response, QString::fromLatin1(row.shown))
            << request_name(row.request) << row.answer.constData();
    }
}

// The same refusal that makes a listing fail counts as a completed check here, so the request
// returns true and shows Not Found.
TEST_F(FileRequestsTest, ACanMarkedCheckAnswerIsNotFollowedByTheLineBack) {
    script_frame_and_hand_over(device, request_frame(rfv_payload("S1:", "A.TXT")),
                               hex("18") + device_frame(1, "ANG") + kEot + kEnq);
    device.expect(hex("05 06 06"));
    EXPECT_TRUE(request(FileRequest::kRfv, "A.TXT"));
    expect_device_done();
    EXPECT_EQ(bench.response, "Not Found");
}

TEST_F(FileRequestsTest, CancelDuringAListingClosesTheResponseFile) {
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.*")),
                               device_frame(1, "DOK" + QByteArray("A       .TXT        1\r\n")));
    // The next frame never comes; the user cancels.
    w.cancel_at(5000);
    EXPECT_FALSE(request(FileRequest::kRff, "*.*"));
    // The wait ends at the moment of the cancel, not at the silence limit.
    EXPECT_EQ(w.scheduler.now_ms(), 5000);
    // The frame that came in is already in the file, but the view gets its lines only from a
    // listing that ran to its end.
    EXPECT_TRUE(bench.file_list.isEmpty());
    // Closed, so it can be read and rewritten.
    EXPECT_EQ(response_file(), "A       .TXT        1\r\n");
    QFile again(response_path);
    EXPECT_TRUE(again.open(QIODevice::WriteOnly | QIODevice::Truncate));
}

// The ACK for the first frame goes out at 0 ms, so the EOT delayed by 1000 ms meets the cancel at
// 1000 ms exactly. The script expects nothing after that EOT.
TEST_F(FileRequestsTest, AStopThatComesWithTheListingsEndSendsNothingMore) {
    script_frame_and_hand_over(device, request_frame(rff_payload("S1:", "*.*")),
                               device_frame(1, "DOK" + QByteArray("A       .TXT        1\r\n")));
    // The end of the listing and the stop arrive in the same instant: the stop wins, and the
    // end is not answered.
    device.expect(kAck, kEot, 1000);
    w.cancel_at(1000);
    EXPECT_FALSE(request(FileRequest::kRff, "*.*"));
    expect_device_done();
    EXPECT_EQ(w.scheduler.now_ms(), 1000);
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kCancelled);
}

// The listing's file on the PC fails in a child process: a full disk while it is written (a file
// size limit), or a listing that arrives whole but cannot be read back (it takes the earlier
// file's write-only mode, and the child has given up root's rights). Either way the request
// fails and says so, and no list is shown as listed.
TEST_F(FileRequestsTest, AListingThePcCannotWriteOrReadBackFails) {
    const QByteArray line = "LONGNAME.TXT     1234 93-01-02\r\n";
    // Others may write in the folder so that the child can create the listing there after giving
    // up root's rights.
    const QFileDevice::Permissions open_folder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                 QFileDevice::WriteOther | QFileDevice::ExeOther;
    const struct {
        const char* what;
        bool full_disk;
        const char* said;
    } cases[] = {
        {"a full disk", true, "ファイルの保存でエラーが発生しました"},
        {"a file that cannot be read back", false, "ファイルの読み込みでエラーが発生しました"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file left by the case before would otherwise hand its content and mode on to this
        // one.
        QFile::remove(response_path);
        w.port.clear_written();
        ScriptedDevice listing_device{w.port};
        script_frame_and_hand_over(listing_device, request_frame(rff_payload("S1:", "*.*")),
                                   device_frame(1, "DOK" + line));
        script_give_line_back(listing_device);
        if (!c.full_disk) {
            QFile earlier(response_path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier\r\n");
            earlier.close();
            ASSERT_TRUE(QFile::setPermissions(response_path, QFileDevice::WriteOwner));
            ASSERT_TRUE(QFile::setPermissions(dir.path(), open_folder));
        }
        // One bit for each failed check, so the number from the child tells which of them failed;
        // 0 means that none did.
        constexpr int kSucceeded = 1, kShownAsListed = 2, kNotSaid = 4, kNotListed = 8;
        // The listing is 32 bytes long, well above the limit of 5, so in the first case the write
        // cannot be completed.
        const int outcome = run_in_child(c.full_disk ? file_size_limit(5) : without_root(), [&] {
            int result = request(FileRequest::kRff, "*.*") ? kSucceeded : 0;
            if (bench.response == QStringLiteral("取得完了") || !bench.file_list.isEmpty())
                result |= kShownAsListed;
            if (w.dialogs.messages().isEmpty() ||
                !w.dialogs.messages().last().startsWith(QString::fromUtf8(c.said)))
                result |= kNotSaid;
            // Only the second case has to reach the end of the script, since its error comes when
            // the whole listing is read back. A full disk may stop the exchange earlier.
            if (!c.full_disk && !listing_device.finished())
                result |= kNotListed;
            return result;
        });
        if (outcome == kChildSetupFailed)
            GTEST_SKIP() << "this system does not let a child give up root's rights";
        EXPECT_EQ(outcome, 0);
    }
}

// The device acknowledges the request frame at once, so no virtual time passes before the silence
// begins and the end falls exactly on the limit.
TEST_F(FileRequestsTest, ASilentDeviceEndsAListingAfterTheLimit) {
    device.expect(request_frame(rff_payload("S1:", "*.*")), kAck); // then silence
    EXPECT_FALSE(request(FileRequest::kRff, "*.*"));
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_EQ(w.scheduler.now_ms(), kPcLinkSilenceLimitMs);
}

} // namespace
} // namespace korinte
