// The PC-link file service end to end: the bench's buttons on the real window, the real serial
// port layer and korinte-sim on a pseudo-terminal, paced at 19200 bit/s like the cable.

#include "tests/e2e/sim_window_fixture.h"

namespace korinte::testing {
namespace {

// Kept as Unicode text, since the same value is looked for in the window and used in file paths on
// both sides.
const QString kJapaneseName = QString::fromUtf8("予定表");

// Tests that need a healthy device with the sample files and nothing added; those with a long file
// or a fault have fixtures of their own below.
class PcLinkE2eTest : public SimWindowTest {
protected:
    void SetUp() override {
        SimWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        start_sim();
        open_window();
    }
};

TEST_F(PcLinkE2eTest, ListsTheFilesOfS1AndFm0) {
    list_drive(QStringLiteral("S1:"));
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("取得完了"));
    const QStringList s1 = listed();
    // The count is asserted, not merely expected, because the lines below index into the list.
    ASSERT_EQ(s1.size(), 3) << s1.join('\n').toStdString();
    // The list is sorted; each line carries the name, the extension and the size in columns.
    EXPECT_TRUE(s1[0].startsWith(QStringLiteral("MEMO     TXT      63 "))) << s1[0].toStdString();
    EXPECT_TRUE(s1[1].startsWith(QStringLiteral("PROGRAM  BAS      78 "))) << s1[1].toStdString();
    EXPECT_TRUE(s1[2].startsWith(kJapaneseName)) << s1[2].toStdString();
    // Name and extension are looked for separately, so the test does not fix how many spaces pad a
    // Japanese name.
    EXPECT_TRUE(s1[2].contains(QStringLiteral(" TXT      85 "))) << s1[2].toStdString();

    list_drive(QStringLiteral("FM0:"));
    const QStringList fm0 = listed();
    // Two lines, not five: the second listing replaces the first in the list box.
    ASSERT_EQ(fm0.size(), 2) << fm0.join('\n').toStdString();
    EXPECT_TRUE(fm0[0].startsWith(QStringLiteral("ADDRESS  TXT      86 ")));
    // The size is right aligned in eight characters after the extension: 3000 has four spaces
    // before it, where 63 and 85 have six.
    EXPECT_TRUE(fm0[1].startsWith(QStringLiteral("PHOTO    DAT    3000 ")));
    // The details window's file holds the last listing only.
    const QByteArray response = read_all(working_folder + QStringLiteral("KORINTE.$$$"));
    EXPECT_TRUE(response.startsWith("ADDRESS  TXT")) << response.constData();
    EXPECT_FALSE(response.contains("MEMO"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(PcLinkE2eTest, ChecksAFileByItsJapaneseNameAndReportsAMissingOne) {
    bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
    bench->cmb_file()->setEditText(kJapaneseName + QStringLiteral(".TXT"));
    bench->cmd_cmd(6)->click();
    const QString answer = bench->lbl_response()->text();
    // The device's answer is shown as it came, with the name directly after AFV, so a name damaged
    // on its way through the code page would show here.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("AFV") + kJapaneseName)) << answer.toStdString();
    EXPECT_TRUE(answer.contains(QStringLiteral(" 85 "))) << answer.toStdString();

    // The response label still holds the first answer, so the second query must overwrite it for
    // the test to pass.
    bench->cmb_file()->setEditText(QStringLiteral("NONE.TXT"));
    bench->cmd_cmd(6)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Not Found"));
}

TEST_F(PcLinkE2eTest, DeletesTheTwoSelectedFiles) {
    list_drive(QStringLiteral("S1:"));
    // select_listed matches a name followed by a space, so MEMO would not select a longer name
    // that merely begins with it. PROGRAM stays unselected and must survive the deletion.
    select_listed({QStringLiteral("MEMO"), kJapaneseName});
    dialogs.confirm_answers = {true};
    bench->cmd_cmd(9)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Delete OK"));
    EXPECT_FALSE(QFile::exists(device_file(QStringLiteral("S1/MEMO.TXT"))));
    EXPECT_FALSE(QFile::exists(device_file(QStringLiteral("S1/") + kJapaneseName + ".TXT")));
    EXPECT_TRUE(QFile::exists(device_file(QStringLiteral("S1/PROGRAM.BAS"))));

    // Asks the device again, so the result does not rest on what the list box held after the
    // deletion.
    list_drive(QStringLiteral("S1:"));
    ASSERT_EQ(listed().size(), 1);
    EXPECT_TRUE(listed()[0].startsWith(QStringLiteral("PROGRAM  BAS")));
}

// Upload: device files onto the PC, into the program's working folder.
TEST_F(PcLinkE2eTest, UploadsThreeFilesByteForByte) {
    list_drive(QStringLiteral("S1:"));
    select_listed({QStringLiteral("MEMO"), QStringLiteral("PROGRAM"), kJapaneseName});
    bench->cmd_cmd(10)->click();
    EXPECT_EQ(verdict(), QStringLiteral("■受信は正常に完了しました"));
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Receive OK"));
    for (const QString& name :
         {QStringLiteral("MEMO.TXT"), QStringLiteral("PROGRAM.BAS"), kJapaneseName + ".TXT"}) {
        const QByteArray original = read_all(device_file(QStringLiteral("S1/") + name));
        // Without this, two empty results would compare equal and the check below would prove
        // nothing.
        ASSERT_FALSE(original.isEmpty()) << name.toStdString();
        EXPECT_EQ(read_all(working_folder + name), original) << name.toStdString();
    }
    EXPECT_EQ(monitor->lbl_send_num()->text().trimmed(), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The transfer has ended, so the same button that cancels during a transfer now closes the
    // monitor and brings the bench back.
    monitor->cmd_cancel()->click();
    EXPECT_TRUE(showing("BENCH"));
}

// Download: PC files into the device, under their names in code page 932.
TEST_F(PcLinkE2eTest, DownloadsThreeFilesByteForByte) {
    // The three files cover plain text, a name and contents in Japanese, and binary data much
    // longer than the other two.
    const struct {
        QString name;
        QByteArray data;
    } files[] = {
        {QStringLiteral("NOTE.TXT"), "note\r\n"},
        {QString::fromUtf8("日記.TXT"), to_cp932(QString::fromUtf8("今日は晴れ\r\n")).value()},
        {QStringLiteral("BIG.BIN"), patterned(3000, 1)},
    };
    for (const auto& f : files) {
        const QString path = temp.filePath(f.name);
        ASSERT_TRUE(write_all(path, f.data));
        // The files to send are gathered on the bench first; the one click below sends them
        // together to the drive in the box.
        bench->add_send_path(path);
    }
    bench->cmb_drive()->setEditText(QStringLiteral("FM0:"));
    bench->cmd_cmd(8)->click();
    EXPECT_EQ(verdict(), QStringLiteral("■送信は正常に完了しました"));
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Send OK"));
    for (const auto& f : files)
        EXPECT_EQ(read_all(device_file(QStringLiteral("FM0/") + f.name)), f.data)
            << f.name.toStdString();
    // The total counts bytes in code page 932: 6 for the note, 12 for the diary (five characters
    // of two bytes, then CR LF) and 3000 for the binary file make 3018.
    EXPECT_EQ(monitor->lbl_total_size()->text().trimmed(), QStringLiteral("3018"));
    EXPECT_EQ(monitor->p_guage()->value(), 100);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A file long enough to be cancelled in the middle (16 s at 19200 bit/s).
class CancelE2eTest : public SimWindowTest {
protected:
    void SetUp() override {
        SimWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The long file is put on the device before the simulator starts, beside the sample files.
        ASSERT_TRUE(write_all(device_file(QStringLiteral("S1/LONG.DAT")), long_data));
        start_sim();
        open_window();
    }
    // Set when the fixture is constructed, so SetUp can already write it. The bytes do not repeat
    // a short pattern, which lets startsWith show that a partial file really is the beginning.
    const QByteArray long_data = patterned(30000, 2);
};

TEST_F(CancelE2eTest, CancelStopsAnUploadPartWay) {
    list_drive(QStringLiteral("S1:"), QStringLiteral("LONG.DAT"));
    select_listed({QStringLiteral("LONG")});
    // With nothing selected the upload could not reach the cancel, so a failed listing is stopped
    // here, where the cause is plain.
    ASSERT_EQ(bench->lst_file()->selectedItems().size(), 1);
    // Must be armed before the click, which does not return until the transfer is over; the timer
    // fires from the event loop that runs meanwhile.
    cancel_after_bytes(2000);
    bench->cmd_cmd(10)->click();
    // bytes_at_cancel starts at -1, so this also fails when the cancel was never pressed.
    ASSERT_GE(bytes_at_cancel, 2000);
    EXPECT_EQ(verdict(), QStringLiteral("転送を中断しました"));
    EXPECT_NE(bench->lbl_response()->text(), QStringLiteral("Receive OK"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    // What arrived before the cancel stays, and it is only the beginning of the file.
    const QByteArray got = read_all(working_folder + QStringLiteral("LONG.DAT"));
    EXPECT_GE(got.size(), 2000);
    EXPECT_LT(got.size(), long_data.size());
    EXPECT_TRUE(long_data.startsWith(got));
}

TEST_F(CancelE2eTest, CancelStopsADownloadPartWay) {
    const QString path = temp.filePath(QStringLiteral("SENT.DAT"));
    ASSERT_TRUE(write_all(path, long_data));
    bench->add_send_path(path);
    bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
    cancel_after_bytes(2000);
    bench->cmd_cmd(8)->click();
    ASSERT_GE(bytes_at_cancel, 2000);
    // The count shown after the cancel must stay short of the 30000 bytes, or the transfer ran to
    // its end regardless.
    EXPECT_LT(shown_bytes(), long_data.size());
    EXPECT_EQ(verdict(), QStringLiteral("転送を中断しました"));
    EXPECT_NE(bench->lbl_response()->text(), QStringLiteral("Send OK"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    // Inequality is enough here: the test leaves open whether the device keeps a part of the file
    // or nothing.
    EXPECT_NE(read_all(device_file(QStringLiteral("S1/SENT.DAT"))), long_data);
}

// Devices started with a fault.
class RefusingDeviceTest : public SimWindowTest {};

TEST_F(RefusingDeviceTest, OneCanMarkedRefusalIsRetriedAndTheListingStillComes) {
    start_sim({"--fault", "can-ang@1"});
    open_window();
    list_drive(QStringLiteral("S1:"));
    // The retry leaves no trace once it succeeds: the usual final text and the three files of S1
    // appear.
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("取得完了"));
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(RefusingDeviceTest, ADeviceThatKeepsRefusingIsShownAsRefusing) {
    start_sim({"--fault", "can-ang@1x0"});
    open_window();
    list_drive(QStringLiteral("S1:"));
    // Refused twice, with the pause between: the retry's mark stays on the display.
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("ANG_ret"));
    EXPECT_TRUE(listed().isEmpty());

    bench->cmd_cmd(5)->click(); // CLE
    // This command shows the plain refusal, without the mark that the listing's retry left, so the
    // label has been written anew.
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("ANG"));
}

TEST_F(RefusingDeviceTest, ADeviceThatFallsSilentMidUploadIsReported) {
    // The listing's exchange takes about 150 bytes from the device; the upload's first frame
    // breaks off.
    start_sim({"--fault", "silence-after=400"});
    open_window();
    // Listing one file keeps the exchange short: about 150 of the 400 bytes go here, and the 250
    // or so left cannot carry the 3000 bytes of PHOTO.DAT.
    list_drive(QStringLiteral("FM0:"), QStringLiteral("PHOTO.DAT"));
    select_listed({QStringLiteral("PHOTO")});
    // Had the silence already begun during the listing, there would be no line to select, so the
    // test stops here and prints the simulator's log.
    ASSERT_EQ(bench->lst_file()->selectedItems().size(), 1) << sim_log.constData();
    bench->cmd_cmd(10)->click();
    EXPECT_EQ(verdict(), QStringLiteral("パソコンとザウルスの間で通信ができません"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    EXPECT_NE(bench->lbl_response()->text(), QStringLiteral("Receive OK"));
    const QByteArray original = read_all(device_file(QStringLiteral("FM0/PHOTO.DAT")));
    const QByteArray got = read_all(working_folder + QStringLiteral("PHOTO.DAT"));
    // A received part of length zero passes as well; what must not happen is a full-length file or
    // one with wrong bytes in it.
    EXPECT_LT(got.size(), original.size());
    EXPECT_TRUE(original.startsWith(got));
}

} // namespace
} // namespace korinte::testing
