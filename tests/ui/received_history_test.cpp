// Every receive that arrived whole is kept beside rec_data.txt, which the next one replaces.

#include "datacomm/received_history.h"
#include "tests/ui/runner_fixture.h"
#include "ui/failure_text.h"

#include <QDir>

namespace korinte::testing {
namespace {

// Drives a whole receive through the window, using the runner fixture's virtual device, and then
// looks in the received folder for what was kept.
class ReceivedHistoryTest : public RunnerTest {
protected:
    // Runs one receive to its end. The hook is set before the click on button 18, because the
    // whole transfer runs inside that click: once the DISPATCH panel shows, the hook starts the
    // device and presses the panel's start button. Type 0 pairs with a device sending plain text,
    // and other types pair with a framed send.
    void receive(qint16 type, const QByteArray& data) {
        new_device();
        device->set_send_data(data);
        window->settings().TYPE = type;
        const sim::DeviceMode mode =
            type == 0 ? sim::DeviceMode::TextSend : sim::DeviceMode::FramedSend;
        when([this] { return showing("DISPATCH"); },
             [this, mode] {
                 // The device begins 50 ms of virtual time later, so the start button is pressed
                 // before its first byte is sent.
                 host->execute_at(world.scheduler.now_ms() + 50, mode);
                 window->dispatch_panel()->cmd_start(0)->click();
             });
        bench->cmd_cmd(18)->click();
    }
    QDir history() const { return QDir(working_folder + QStringLiteral("received")); }
    // Sorted by name. "*_text.txt" does not match the "_text.utf8.txt" companion, so raw copies
    // and decoded texts can be counted apart.
    QStringList kept(const char* pattern) const {
        return history().entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name);
    }
};

TEST_F(ReceivedHistoryTest, TwoReceivesAreBothKeptWithTheirUtf8Text) {
    receive(0, *to_cp932(QStringLiteral("予定 1\r\n")));
    receive(1, "TEL 03-1234\r\n");
    // Only the first 13 bytes, 11 characters and the line end, are compared, since the framed data
    // is followed by its end mark.
    EXPECT_EQ(read_file(working_folder + QStringLiteral("rec_data.txt")).left(13),
              "TEL 03-1234\r\n");

    const QStringList text = kept("*_text.txt");
    const QStringList framed = kept("*_framed.txt");
    ASSERT_EQ(text.size(), 1) << history().entryList().join(' ').toStdString();
    ASSERT_EQ(framed.size(), 1);
    EXPECT_EQ(read_file(history().filePath(text[0])), *to_cp932(QStringLiteral("予定 1\r\n")));
    EXPECT_EQ(QString::fromUtf8(read_file(history().filePath(kept("*_text.utf8.txt").value(0)))),
              QStringLiteral("予定 1\r\n"));
    // The framed receive keeps what arrived, end mark and all, exactly as rec_data.txt holds it.
    EXPECT_EQ(read_file(history().filePath(framed[0])),
              read_file(working_folder + QStringLiteral("rec_data.txt")));
    // One decoded text for each of the two receives.
    EXPECT_EQ(kept("*.utf8.txt").size(), 2);
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("転送は正常に終了しました"));
}

TEST_F(ReceivedHistoryTest, UndecodableBytesAreShownAsReplacementsAndCounted) {
    // The length 7 counts three plain bytes, the two undecodable ones and the line end.
    receive(0, QByteArray("OK \x85\x40\r\n", 7)); // a row code page 932 leaves unassigned
    const QString text =
        QString::fromUtf8(read_file(history().filePath(kept("*.utf8.txt").value(0))));
    EXPECT_TRUE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
    EXPECT_EQ(monitor->lbl_status()->text(),
              QStringLiteral("転送は正常に終了しました　変換できない文字 1"));
}

TEST_F(ReceivedHistoryTest, ACancelledReceiveIsNotKept) {
    new_device();
    when([this] { return showing("DISPATCH"); },
         [this] {
             // The device is never told to send, so the receive is still waiting when cancel is
             // pressed 5 virtual seconds later.
             press_cancel_at(world.scheduler.now_ms() + 5000);
             window->dispatch_panel()->cmd_start(0)->click();
         });
    bench->cmd_cmd(18)->click();
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("転送を中断しました"));
    EXPECT_TRUE(kept("*").isEmpty());
}

TEST(ReceivedHistory, ASecondReceiveInTheSameSecondGetsItsOwnName) {
    QTemporaryDir dir;
    const QString source = dir.filePath("rec_data.txt");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("A\r\n");
    f.close();
    // A fixed time puts both calls in the same second, whatever the real clock does.
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    FileProblem error;
    const auto first = keep_received_data(dir.path() + "/", source, "text", at, &error);
    const auto second = keep_received_data(dir.path() + "/", source, "text", at, &error);
    ASSERT_TRUE(first && second) << file_problem_message(error).toStdString();
    EXPECT_TRUE(first->raw_path.endsWith("received/2024-05-06_070809_text.txt"));
    // The number goes between the time and the kind, and the raw copy and its text share it.
    EXPECT_TRUE(second->raw_path.endsWith("received/2024-05-06_070809_2_text.txt"));
    EXPECT_TRUE(second->text_path.endsWith("received/2024-05-06_070809_2_text.utf8.txt"));
}

// Returns a marker instead of nothing on failure, so a missing copy cannot pass for the copy of an
// empty input.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Read a few bytes at a time, the copy and its text are those of the whole file read at once,
// whichever byte a piece ends on: inside a two-byte character, after a lead byte that has no
// second byte, at the end of the file.
TEST(ReceivedHistory, ReadingInPiecesGivesTheTextOfTheWholeFile) {
    const QByteArray yotei = *to_cp932(QStringLiteral("予定表\r\n会議室 ｱｲｳ\r\n"));
    // In the fourth input 0x9F is both a valid second byte and a valid lead byte, so a piece's
    // last byte alone does not tell whether a character is cut. Pieces of 3 end first after 88 9F
    // 88, inside the second character.
    const QList<QByteArray> inputs = {
        yotei,
        yotei + yotei + "TAIL",
        QByteArray("\x81\r\n\x82\xA0 \x85\x40 end\x81"), // lone leads, an unassigned row
        QByteArray("\x88\x9F\x88\x9F\x88\x9F\x88\x9F"),  // no byte below 0x40 at all
        QByteArray(),
    };
    QTemporaryDir dir;
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    int n = 0;
    for (const QByteArray& input : inputs) {
        const QString source = dir.filePath(QStringLiteral("in%1.txt").arg(n++));
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(input);
        f.close();
        // The reference is the whole input decoded in one go.
        const QString whole = from_cp932(input);
        // The last size is larger than every input, so it reads each in a single piece. All 25
        // calls share one folder and one time, so each must also find a name not yet taken.
        for (const qsizetype piece : {1, 2, 3, 5, 64 * 1024}) {
            SCOPED_TRACE(
                QStringLiteral("input %1, pieces of %2").arg(n - 1).arg(piece).toStdString());
            FileProblem error;
            const auto copy =
                keep_received_data(dir.path() + "/", source, "text", at, &error, piece);
            ASSERT_TRUE(copy) << file_problem_message(error).toStdString();
            EXPECT_EQ(contents(copy->raw_path), input);
            EXPECT_EQ(contents(copy->text_path), whole.toUtf8());
            // The count must agree with the replacement characters in the text, also when a bad
            // sequence straddles two pieces.
            EXPECT_EQ(copy->undecodable, whole.count(QChar::ReplacementCharacter));
        }
    }
}

TEST(ReceivedHistory, AMissingReceivedFileIsReportedWithItsCause) {
    QTemporaryDir dir;
    FileProblem error;
    const auto copy = keep_received_data(dir.path() + "/", dir.filePath("none.txt"), "text",
                                         QDateTime::currentDateTime(), &error);
    EXPECT_FALSE(copy);
    // The message must name the file that could not be read as well as carry a cause.
    EXPECT_TRUE(file_problem_message(error).contains(QStringLiteral("none.txt")))
        << file_problem_message(error).toStdString();
    EXPECT_TRUE(file_problem_message(error).contains(QStringLiteral("要因")))
        << file_problem_message(error).toStdString();
}

} // namespace
} // namespace korinte::testing
