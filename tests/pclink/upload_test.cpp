/*
 * Runs upload_file against a scripted device on a virtual port and clock, then checks the local
 * file, the bench's lines, the progress calls and the failure cause. A test first sets the names
 * and puts any earlier file in place, then queues the device's side of the exchange, and only then
 * calls upload. The names must come first because the script takes device_name as it stands when
 * queued. Several tests turn on what the folder holds afterwards: a whole upload replaces an
 * earlier file, while a cancelled or refused one leaves it as it was.
 */
#include "pclink/command_exchange.h"
#include "pclink/device_names.h"
#include "pclink/file_requests.h"
#include "pclink/upload.h"
#include "tests/pclink/pclink_script.h"
#include "tests/pclink/recording_pclink_view.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte {
namespace {

using namespace testing;

class UploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        w.open_port();
    }

    // CFU accepted, RFU taken, then one data frame per chunk and the end mark.
    void script_upload(const QList<QByteArray>& chunks, qint64 frame_delay_ms = 0,
                       const QByteArray& code = "DOK") {
        script_accepted_command(device, wire_packets().cfu);
        device.expect(request_frame(rfu_payload("S1:", device_name)), kAck).expect(kEot, kAck);
        int block = 1;
        // The first frame answers the PC's ENQ, and each later one answers the ACK of the frame
        // before it. With no chunks the trigger is still ENQ, so the end mark answers that
        // directly.
        QByteArray trigger = kEnq;
        for (const QByteArray& chunk : chunks) {
            device.expect(trigger, device_frame(block++, code + chunk), frame_delay_ms);
            trigger = kAck;
        }
        device.expect(trigger, kEot, frame_delay_ms).expect(kAck, kEnq);
    }
    bool upload() {
        return upload_file(w.channel, bench, w.monitor, "S1:", device_name, local_path);
    }
    // A missing file reads as a marker text, so a test that expects an empty file fails when no
    // file was made at all.
    QByteArray local_file() const {
        QFile file(local_path);
        if (!file.open(QIODevice::ReadOnly))
            return "(missing)";
        return file.readAll();
    }
    void write_earlier_file(const QByteArray& content) const {
        QFile file(local_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Hidden and system entries are included so that a working file left beside the target would
    // show up in the comparison.
    QStringList folder_entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    // The order of these members matters: device is built on w.port and local_path from dir, and
    // members are initialised in the order they stand here.
    VirtualWorld w;
    ScriptedDevice device{w.port};
    RecordingPcLinkView bench;
    QTemporaryDir dir;
    QByteArray device_name = "MEMO.TXT";
    QString local_path = dir.filePath(QStringLiteral("MEMO.TXT"));
};

TEST_F(UploadTest, AFileOverManyFramesArrivesByteForByte) {
    QByteArray data;
    // Since 37 is odd, each run of 256 steps gives all 256 byte values once. Adding i / 256 shifts
    // the next run by one, so swapped or repeated stretches would not compare equal.
    for (int i = 0; i < 5000; ++i)
        data.append(
            static_cast<char>((i * 37 + i / 256) & 0xFF)); // every byte value, CR and LF too
    QList<QByteArray> chunks;
    // With the three letters of the answer code in front, 253 bytes of data make a payload of 256.
    for (qsizetype at = 0; at < data.size(); at += 253)
        chunks.append(data.mid(at, 253));
    script_upload(chunks);

    EXPECT_TRUE(upload());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_EQ(local_file(), data);
    EXPECT_EQ(bench.response, "OK");
    // One progress call per frame: 5000 bytes in chunks of 253 are 19 full frames and a last one
    // of 193, so 20 calls. The counts cover file data only, without the answer code.
    ASSERT_EQ(w.monitor.calls.size(), chunks.size());
    EXPECT_EQ(w.monitor.calls.first().mode, 4);
    EXPECT_EQ(w.monitor.calls.first().bytes, 253);
    EXPECT_EQ(w.monitor.done_bytes, 5000);
}

TEST_F(UploadTest, AnEndMarkAtOnceGivesAnEmptyFile) {
    script_upload({});
    EXPECT_TRUE(upload());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_EQ(local_file(), QByteArray());
    EXPECT_EQ(bench.response, "OK");
}

TEST_F(UploadTest, AnAngInLowerCaseIsARefusal) {
    // One empty chunk gives a frame that holds the code alone, followed by the usual end mark and
    // the line back. The PC has to play that through to the end, or device.finished() is false.
    script_upload({""}, 0, "ang");
    EXPECT_FALSE(upload());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_EQ(bench.file_list_texts(), QStringList{"Not Found"});
    EXPECT_NE(bench.response, "OK");
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kNotFound);
}

TEST_F(UploadTest, ACanMarkedRefusalEndsWithoutTheLineBack) {
    script_accepted_command(device, wire_packets().cfu);
    // Here the whole answer comes as one burst: CAN, the refusal frame, EOT and ENQ. The PC closes
    // with ENQ and two ACKs, to which the script gives no reply.
    script_frame_and_hand_over(device, request_frame(rfu_payload("S1:", device_name)),
                               hex("18") + device_frame(1, "ANG") + kEot + kEnq);
    device.expect(hex("05 06 06"));
    EXPECT_FALSE(upload());
    EXPECT_TRUE(device.finished()) << device.error.toStdString();
    EXPECT_TRUE(device.error.isEmpty()) << device.error.toStdString();
    EXPECT_EQ(bench.file_list_texts(), QStringList{"Not Found"});
    // The window says "Not Found" either way; the cause kept is the refusal.
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kRefused);
}

TEST_F(UploadTest, CancelKeepsThePartialFileWhenThereWasNoEarlierOne) {
    script_upload({"one", "two", "three", "four", "five"}, 100);
    // Frames come 100 ms apart, so those at 100, 200 and 300 ms are in when the cancel falls at
    // 350, and the fourth, due at 400, is not. Hence "onetwothree".
    w.cancel_at(350);
    EXPECT_FALSE(upload());
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kCancelled);
    EXPECT_EQ(local_file(), "onetwothree");
    EXPECT_EQ(folder_entries(), QStringList{"MEMO.TXT"});
}

// The same cancel as in the test before, but with a file already in place: now the three frames
// received are dropped and no second file stays behind.
TEST_F(UploadTest, AnEarlierFileSurvivesACancelledUpload) {
    write_earlier_file("the earlier file");
    script_upload({"one", "two", "three", "four", "five"}, 100);
    w.cancel_at(350);
    EXPECT_FALSE(upload());
    EXPECT_EQ(local_file(), "the earlier file");
    EXPECT_EQ(folder_entries(), QStringList{"MEMO.TXT"});
}

TEST_F(UploadTest, AnEarlierFileSurvivesARefusal) {
    write_earlier_file("the earlier file");
    script_upload({""}, 0, "ANG");
    EXPECT_FALSE(upload());
    EXPECT_EQ(local_file(), "the earlier file");
    EXPECT_EQ(folder_entries(), QStringList{"MEMO.TXT"});
}

TEST_F(UploadTest, AWholeUploadReplacesTheEarlierFile) {
    // Longer than the new content on purpose: writing over it without cutting it short would leave
    // its tail in the result.
    write_earlier_file("the earlier file, longer than the new one");
    script_upload({"new ", "content"});
    EXPECT_TRUE(upload());
    EXPECT_EQ(local_file(), "new content");
    EXPECT_EQ(folder_entries(), QStringList{"MEMO.TXT"});
}

TEST_F(UploadTest, AnEarlierSymbolicLinkIsReplacedNotFollowed) {
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("outside.txt"));
    {
        // The block closes the file, so its text is on disk before the upload starts.
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("outside");
    }
    ASSERT_TRUE(QFile::link(outside, local_path));
    script_upload({"inside"});
    EXPECT_TRUE(upload());
    EXPECT_EQ(local_file(), "inside");
    EXPECT_FALSE(QFileInfo(local_path).isSymLink());
    // The link's target must still hold its own text, which shows that the new data did not go
    // through the link.
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "outside");
}

TEST_F(UploadTest, ASilentDeviceEndsTheUploadAfterTheLimit) {
    script_accepted_command(device, wire_packets().cfu);
    script_frame_and_hand_over(device, request_frame(rfu_payload("S1:", device_name)),
                               device_frame(1, "DOKabc"));
    // No further frame and no end mark.
    EXPECT_FALSE(upload());
    EXPECT_TRUE(w.flags.timed_out);
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kTimedOut);
    // The scripted replies before the silence have no delay, so the clock stands at exactly one
    // limit. The data that did arrive is kept, as no earlier file was there.
    EXPECT_EQ(w.scheduler.now_ms(), kPcLinkSilenceLimitMs);
    EXPECT_EQ(local_file(), "abc");
}

TEST_F(UploadTest, AFileThatCannotBeCreatedIsReportedWithItsCause) {
    local_path = dir.filePath(QStringLiteral("no-such-folder/MEMO.TXT"));
    script_accepted_command(device, wire_packets().cfu);
    // The script ends once the request is handed over, with no data frame queued, because the
    // parent folder does not exist and there is nowhere to write.
    device.expect(request_frame(rfu_payload("S1:", device_name)), kAck).expect(kEot, kAck);
    EXPECT_FALSE(upload());
    ASSERT_EQ(w.dialogs.messages().size(), 1);
    EXPECT_TRUE(w.dialogs.messages()[0].startsWith(
        QStringLiteral("ファイルの保存でエラーが発生しました\n　要因 = ")));
    EXPECT_EQ(w.channel.failure().cause, FailureCause::kFileError);
    EXPECT_EQ(failure_message(w.channel.failure()), w.dialogs.messages()[0]);
}

TEST_F(UploadTest, HostileDeviceNamesNeverReachAPathOutsideTheFolder) {
    // The listing line, as a hostile device could send it, gives a name with separators.
    for (const QByteArray& line :
         {QByteArray("../X    .TXT       3"), QByteArray("A/B     .TXT  3")}) {
        const QByteArray name = dos_name(line);
        EXPECT_FALSE(local_name_for_device_name(name).has_value()) << name.constData();
        EXPECT_FALSE(local_path_in(dir.path(), QString::fromLatin1(name)).has_value())
            << name.constData();
    }
    // A name the user gives instead is used inside the folder, while the device is asked for
    // its own name.
    device_name = "../X.TXT";
    // The two names part here: device_name, separators included, goes into the request as it is,
    // while the path written to is built from the user's name alone.
    const std::optional<QString> path = local_path_in(dir.path(), QStringLiteral("X.TXT"));
    ASSERT_TRUE(path.has_value());
    local_path = *path;
    script_upload({"data"});
    EXPECT_TRUE(upload());
    EXPECT_EQ(local_file(), "data");
    EXPECT_EQ(folder_entries(), QStringList{"X.TXT"});
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).absoluteFilePath(QStringLiteral("../X.TXT"))));
}

} // namespace
} // namespace korinte
