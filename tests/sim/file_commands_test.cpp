// The device operations of pclink/file_commands.h against the virtual device: what each gives
// back when the device does what was asked, and the cause when it does not.

#include "link/cp932.h"
#include "link/frames.h"
#include "pclink/command_exchange.h"
#include "pclink/file_commands.h"
#include "pclink/file_requests.h"
#include "pclink/upload.h"
#include "tests/pclink/recording_pclink_view.h"
#include "tests/sim/device_on_fake_port.h"
#include "ui/failure_text.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace korinte::sim {
namespace {

using korinte::testing::DeviceOnFakePort;
using korinte::testing::RecordingPcLinkView;
using korinte::testing::VirtualWorld;

QByteArray cp932(const char* utf8) {
    return to_cp932(QString::fromUtf8(utf8)).value();
}

DeviceFiles sample_files() {
    DeviceFiles files;
    // Has to be set before the files are stored, because they take this as their date. It is what
    // makes the listing's "24-01-02 03:04" predictable.
    files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
    files.add_drive("S1");
    files.add_drive("FM0");
    files.store("S1", "MEMO.TXT", "hello\r\n");
    files.store("S1", QString::fromUtf8("予定表.TXT"), cp932("会議 10:00\r\n"));
    files.store("S1", "PROG.BAS", "10 PRINT\r\n");
    return files;
}

// The PC with its port open, the virtual device at the far end.
struct DeviceLine {
    DeviceLine() { w.open_port(); }

    DeviceResult<QList<ListedFile>> list(const QByteArray& drive, const QByteArray& pattern) {
        return list_files(w.channel, bench, w.monitor, response_path, drive, pattern);
    }
    DeviceResult<DeviceAnswer> check(const QByteArray& drive, const QByteArray& name) {
        return check_file(w.channel, bench, w.monitor, drive, name);
    }
    DeviceResult<DeviceAnswer> erase(const QByteArray& drive, const QByteArray& name) {
        return delete_file(w.channel, bench, w.monitor, drive, name);
    }
    QByteArray read_local(const QString& path) const {
        QFile f(path);
        // A marker instead of an empty array, so that a file that was never written can't pass for
        // one that was written empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    // The world and the device must outlive `host`, which is bound to both, and `dir` must exist
    // before the response path is made from it. Keep this order when adding members.
    VirtualWorld w;
    VirtualDevice device{sample_files()};
    DeviceOnFakePort host{w, device};
    RecordingPcLinkView bench;
    QTemporaryDir dir;
    QString response_path = dir.filePath("KORINTE.$$$");
};

TEST(FileCommands, AListingComesBackParsedAndAlsoFillsTheBenchAndTheResponseFile) {
    DeviceLine line;
    const auto listed = line.list("S1:", "*.*");
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(listed.failure.cause, FailureCause::kNone);
    ASSERT_EQ(listed.value.size(), 3);
    ASSERT_EQ(line.bench.file_list.size(), 3);
    QByteArray lines;
    for (int i = 0; i < listed.value.size(); ++i) {
        const ListedFile& file = listed.value[i];
        // The same listing reaches three places: the returned value, the bench and the response
        // file. The loop compares the first two line by line and collects the lines to compare
        // with the third, where each ends in CR LF.
        EXPECT_EQ(line.bench.file_list[i].device_bytes, file.line);
        EXPECT_EQ(file.date, QStringLiteral("24-01-02 03:04"));
        lines += file.line + "\r\n";
    }
    EXPECT_EQ(line.read_local(line.response_path), lines);
    // Looked up by name, so the test doesn't depend on the order in which the device lists its
    // files. The size of 7 is "hello" plus CR LF.
    const auto memo = std::find_if(listed.value.begin(), listed.value.end(),
                                   [](const ListedFile& f) { return f.device_name == "MEMO.TXT"; });
    ASSERT_NE(memo, listed.value.end());
    EXPECT_EQ(memo->size, 7);
    EXPECT_EQ(line.bench.response, QStringLiteral("取得完了"));
}

TEST(FileCommands, AListingWithNothingToShowIsNotFound) {
    DeviceLine line;
    // A pattern that matches nothing and a drive that doesn't exist look the same to the caller.
    // Both runs use one bench, so finding a single "Not Found" line after the second also shows
    // that the list is cleared in between.
    for (const auto& [drive, pattern] : {std::pair<QByteArray, QByteArray>{"S1:", "*.XYZ"},
                                         std::pair<QByteArray, QByteArray>{"S7:", "*.*"}}) {
        const auto listed = line.list(drive, pattern);
        EXPECT_FALSE(listed.ok) << drive.toStdString();
        EXPECT_TRUE(listed.value.isEmpty());
        EXPECT_EQ(listed.failure.cause, FailureCause::kNotFound) << drive.toStdString();
        EXPECT_EQ(line.bench.file_list_texts(), QStringList{"Not Found"});
    }
}

// Each operation's failure is its own, whatever an earlier one on the same open port recorded.
TEST(FileCommands, EachOperationReportsItsOwnCause) {
    DeviceLine line;
    // Leaves a refusal recorded on the channel, which the listing that follows must replace with
    // its own cause.
    ASSERT_EQ(line.erase("S1:", "NONE.TXT").failure.cause, FailureCause::kRefused);
    const auto listed = line.list("S7:", "*.*");
    EXPECT_FALSE(listed.ok);
    EXPECT_EQ(listed.failure.cause, FailureCause::kNotFound);
    EXPECT_EQ(line.w.channel.failure().cause, FailureCause::kNotFound);

    // A file that cannot be written after a drive that was not found is a PC file error.
    const QString unwritable = line.dir.filePath("no-such-folder/MEMO.TXT");
    EXPECT_FALSE(
        upload_file(line.w.channel, line.bench, line.w.monitor, "S1:", "MEMO.TXT", unwritable));
    const Failure written = line.w.channel.failure();
    EXPECT_EQ(written.cause, FailureCause::kFileError);
    EXPECT_TRUE(
        failure_message(written).startsWith(QStringLiteral("ファイルの保存でエラーが発生しました")))
        << failure_message(written).toStdString();
}

TEST(FileCommands, CheckGivesTheDevicesAnswerAndNotFoundForAMissingFile) {
    DeviceLine line;
    const auto found = line.check("S1:", cp932("予定表.TXT"));
    EXPECT_TRUE(found.ok);
    EXPECT_TRUE(found.value.received);
    // The name takes six bytes and three spaces, then comes the extension, then the size in its
    // right-aligned field. The size is 12: four bytes for 会議, one space, five for the time and two
    // for CR LF.
    EXPECT_TRUE(found.value.payload.startsWith("AFV" + cp932("予定表   TXT      12")))
        << found.value.payload.toStdString();

    const auto missing = line.check("S1:", "NONE.TXT");
    EXPECT_FALSE(missing.ok);
    // The two flags are separate: the device did answer, but its answer was that the file isn't
    // there.
    EXPECT_TRUE(missing.value.received);
    EXPECT_EQ(missing.failure.cause, FailureCause::kNotFound);
    EXPECT_EQ(line.bench.response, QStringLiteral("Not Found"));
}

// A CAN-marked "ANG" is the device refusing the request; a plain one, or a listing with
// nothing in it, says the file is not there. The bench shows "Not Found" for both.
TEST(FileCommands, ARefusedRequestIsRefusedAndAMissingFileIsNotFound) {
    // Brings the three operations to one form. The upload returns only a bool, so its cause is
    // read from the channel afterwards, while the other two carry it in their result.
    const struct {
        const char* name;
        std::function<Failure(DeviceLine&, const QByteArray&)> run;
    } operations[] = {
        {"list", [](DeviceLine& l, const QByteArray& name) { return l.list("S1:", name).failure; }},
        {"check",
         [](DeviceLine& l, const QByteArray& name) { return l.check("S1:", name).failure; }},
        {"upload",
         [](DeviceLine& l, const QByteArray& name) {
             EXPECT_FALSE(upload_file(l.w.channel, l.bench, l.w.monitor, "S1:", name,
                                      l.dir.filePath("COPY")));
             return l.w.channel.failure();
         }},
    };
    for (const auto& op : operations) {
        for (const bool refused : {true, false}) {
            // A new device for each case, so that neither the fault nor a recorded failure carries
            // over.
            DeviceLine line;
            if (refused)
                line.device.faults().refused_file = QStringLiteral("MEMO.TXT");
            // The refused name is a file that exists on the device, so a refusal can't be mistaken
            // for a missing file.
            const Failure failure = op.run(line, refused ? "MEMO.TXT" : "NONE.TXT");
            EXPECT_EQ(failure.cause, refused ? FailureCause::kRefused : FailureCause::kNotFound)
                << op.name << (refused ? ", refused" : ", missing");
            // A listing puts the text in the file list and the other operations put it in the
            // response field, so either place will do.
            const bool shown = line.bench.file_list_texts().contains(QStringLiteral("Not Found")) ||
                               line.bench.response == QStringLiteral("Not Found");
            EXPECT_TRUE(shown) << op.name << (refused ? ", refused" : ", missing");
        }
    }
}

TEST(FileCommands, DeleteRemovesTheFileAndASecondDeleteIsRefused) {
    DeviceLine line;
    const auto deleted = line.erase("S1:", "MEMO.TXT");
    EXPECT_TRUE(deleted.ok);
    EXPECT_EQ(answer_code(deleted.value.payload), "AEX");
    EXPECT_FALSE(line.device.files().find("S1", "MEMO.TXT"));

    // The file is gone by now, yet the device answers with an error code instead of saying that
    // nothing was found. A missing file therefore counts as refused for a delete, unlike for a
    // check.
    const auto again = line.erase("S1:", "MEMO.TXT");
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.value.received);
    EXPECT_EQ(answer_code(again.value.payload), "DER");
    EXPECT_EQ(again.failure.cause, FailureCause::kRefused);
    EXPECT_EQ(line.w.channel.failure().cause, FailureCause::kRefused);
    EXPECT_EQ(line.bench.response, QStringLiteral("BAD request"));
}

TEST(FileCommands, AnUploadRequestAfterItsCommandReceivesTheFile) {
    DeviceLine line;
    QByteArray answer;
    // Carries out the two steps of an upload by hand: the command first, then the request that
    // names the file. The request relies on the device having accepted the command.
    ASSERT_TRUE(send_command(line.w.channel, line.bench, wire_packets().cfu, answer));
    const QString local = line.dir.filePath("MEMO.TXT");
    EXPECT_TRUE(file_request(line.w.channel, line.bench, line.w.monitor, {}, FileRequest::kRfu,
                             "S1:", local, "MEMO.TXT"));
    EXPECT_EQ(line.read_local(local), "hello\r\n");
    EXPECT_EQ(line.bench.response, QStringLiteral("OK"));
}

// Each operation under each way of failing: the cause it gives back, and whether the device's
// answer to the request came at all.
TEST(FileCommands, EveryFailureComesBackWithItsCause) {
    // A common form for results of different types, so that one loop can judge them all.
    struct Outcome {
        bool ok;
        bool answered;
        Failure failure;
    };
    const struct {
        const char* name;
        std::function<Outcome(DeviceLine&)> run;
    } operations[] = {
        {"list",
         [](DeviceLine& l) {
             const auto r = l.list("S1:", "*.*");
             // A listing's result holds the parsed files and not the raw answer, so there is no
             // received flag to pass on; false is what the loop expects.
             return Outcome{r.ok, false, r.failure};
         }},
        {"check",
         [](DeviceLine& l) {
             const auto r = l.check("S1:", "MEMO.TXT");
             return Outcome{r.ok, r.value.received, r.failure};
         }},
        {"delete",
         [](DeviceLine& l) {
             const auto r = l.erase("S1:", "MEMO.TXT");
             return Outcome{r.ok, r.value.received, r.failure};
         }},
    };
    // Each entry prepares the device before the operation starts. With a silence after 0 bytes
    // nothing is ever heard from it; the larger limit lets the reply to the command through but
    // not the answer to the request.
    const struct {
        const char* what;
        std::function<void(DeviceLine&)> make;
        FailureCause cause;
    } faults[] = {
        {"a silent device", [](DeviceLine& l) { l.device.faults().silence_after_bytes = 0; },
         FailureCause::kTimedOut},
        {"a device that stops after its DOK",
         [](DeviceLine& l) { l.device.faults().silence_after_bytes = 14; },
         FailureCause::kTimedOut},
        {"every command refused",
         [](DeviceLine& l) {
             // From the first occurrence on and without end, so that repeating the command doesn't
             // get past the refusal.
             l.device.faults().can_refusal = {1, 0};
         },
         FailureCause::kRefused},
        {"a cancel while the device is silent",
         [](DeviceLine& l) {
             l.device.faults().silence_after_bytes = 0;
             // The device is as silent as in the first entry, and only the cancel at 2000 ms of
             // virtual time makes the difference. It has to come before the operation gives up by
             // itself, or the cause would be a timeout.
             l.w.cancel_at(2000);
         },
         FailureCause::kCancelled},
    };
    for (const auto& op : operations) {
        for (const auto& fault : faults) {
            DeviceLine line;
            fault.make(line);
            const Outcome outcome = op.run(line);
            EXPECT_FALSE(outcome.ok) << op.name << ", " << fault.what;
            // Holds for the refusal as well: it meets the command, so the request that would bring
            // an answer is never answered.
            EXPECT_FALSE(outcome.answered) << op.name << ", " << fault.what;
            EXPECT_EQ(outcome.failure.cause, fault.cause) << op.name << ", " << fault.what;
        }
    }
}

} // namespace
} // namespace korinte::sim
