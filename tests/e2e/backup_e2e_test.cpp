// 完全ﾊﾞｯｸｱｯﾌﾟ then 完全ﾚｽﾄｱ end to end: the bench's macro buttons on the real window, the real
// serial port layer and korinte-sim on a pseudo-terminal, paced at 19200 bit/s like the cable.

#include "tests/e2e/sim_window_fixture.h"

namespace korinte::testing {
namespace {

// Every test here starts with the simulator serving its device folder and the window open on the
// bench, so a test body can go straight to pressing buttons.
class BackupE2eTest : public SimWindowTest {
protected:
    // A skip or fatal failure in the base SetUp returns from that function alone, so it is asked
    // about here before going on. The simulator starts before the window opens on its port.
    void SetUp() override {
        SimWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        start_sim();
        open_window();
    }
    // The device's files, drive folder and name, with their bytes.
    std::map<QString, QByteArray> device_files() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(device_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(device_folder).relativeFilePath(path);
            // Keys are paths such as S1/MEMO.TXT. A file lying directly in the device folder has
            // no slash and is left out, as is what lies under datacomm/, so the map holds drive
            // contents and can be compared as a whole.
            if (relative.contains(QLatin1Char('/')) &&
                !relative.startsWith(QLatin1String("datacomm/")))
                files[relative] = read_all(path);
        }
        return files;
    }
    // Swaps the device for an empty one while the window stays open. The old process must have
    // ended before its folder is removed, and the new one starts after the drive folders are back.
    // mkpath also recreates the device folder itself.
    void restart_sim_on_empty_device(const QStringList& drives) {
        sim.terminate();
        ASSERT_TRUE(sim.waitForFinished(5000));
        sim_log.clear();
        ASSERT_TRUE(QDir(device_folder).removeRecursively());
        for (const QString& drive : drives)
            ASSERT_TRUE(QDir().mkpath(device_folder + QLatin1Char('/') + drive));
        start_sim();
    }
};

TEST_F(BackupE2eTest, AWholeDeviceBackedUpThenRestoredOntoAnEmptyOne) {
    const std::map<QString, QByteArray> original = device_files();
    QStringList drives;
    // The part before the first slash is the drive: S1/MEMO.TXT gives S1, and further files on S1
    // add nothing.
    for (const auto& [path, data] : original)
        if (!drives.contains(path.section('/', 0, 0)))
            drives.append(path.section('/', 0, 0));
    ASSERT_GE(drives.size(), 3) << "the sample device has several drives";

    // click() returns after the button's handler has run, so the verdict and the files can be read
    // on the next lines without waiting.
    bench->cmd_cmd(15)->click();
    EXPECT_TRUE(verdict().startsWith(
        QStringLiteral("■完全ﾊﾞｯｸｱｯﾌﾟ完了　保存 %1 ファイル").arg(original.size())))
        << verdict().toStdString();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Backup OK"));
    ASSERT_FALSE(dialogs.messages().isEmpty());
    const QStringList backups = QDir(working_folder + QStringLiteral("backup"))
                                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The folder's name is not known beforehand, so it is taken from the listing; exactly one
    // entry makes backups[0] both valid and unambiguous.
    ASSERT_EQ(backups.size(), 1);
    const QString folder = working_folder + QStringLiteral("backup/") + backups[0];
    for (const auto& [path, data] : original)
        EXPECT_EQ(read_all(folder + QLatin1Char('/') + path), data) << path.toStdString();
    EXPECT_TRUE(read_all(folder + QStringLiteral("/manifest.tsv")).endsWith("#end\tcomplete\n"));
    monitor->cmd_cancel()->click(); // 閉じる(&C)
    ASSERT_TRUE(showing("BENCH"));

    restart_sim_on_empty_device(drives);
    // Forgetting the backup's dialogs makes entries 0 and 1 below the restore's own. The answers
    // are queued before the click because the dialogs come up inside it.
    dialogs.shown.clear();
    dialogs.folder_answers = {folder};
    dialogs.confirm_answers = {true};
    bench->cmd_cmd(16)->click();
    ASSERT_GE(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(dialogs.folder_candidates.value(0), QDir(folder).absolutePath());
    EXPECT_EQ(dialogs.shown[1].kind, QStringLiteral("confirm"));
    EXPECT_TRUE(verdict().startsWith(
        QStringLiteral("■完全ﾚｽﾄｱ完了　復元 %1　失敗 0　不一致 0").arg(original.size())))
        << verdict().toStdString();
    // Comparing whole maps catches a file that is missing, extra, changed or on the wrong drive,
    // which the counts in the verdict would not show.
    EXPECT_EQ(device_files(), original);
}

TEST_F(BackupE2eTest, TheMacroWithoutAKnownPurposeIsDisabledAndSaysSo) {
    EXPECT_FALSE(bench->cmd_cmd(20)->isEnabled());
    EXPECT_FALSE(bench->cmd_cmd(20)->toolTip().isEmpty());
    for (int index : {12, 13, 14, 15, 16})
        EXPECT_TRUE(bench->cmd_cmd(index)->isEnabled()) << index;
}

TEST_F(BackupE2eTest, EveryDriveListedIntoTheDetailsWindow) {
    bench->cmd_cmd(12)->click();
    ASSERT_NE(window->details_window(), nullptr);
    QStringList lines;
    for (int row = 0; row < window->details_window()->lst_list()->count(); ++row)
        lines << window->details_window()->lst_list()->item(row)->text();
    // One line per file and no headings or blank lines: the count must equal that of the files on
    // the drives.
    EXPECT_EQ(lines.size(), static_cast<qsizetype>(device_files().size()))
        << lines.join('\n').toStdString();
    // The name is padded to nine columns before the extension, so MEMO is followed by five spaces
    // and PHOTO by four. Finding exactly one match also rules out a drive listed twice.
    EXPECT_TRUE(lines.filter(QStringLiteral("S1: MEMO     TXT")).size() == 1)
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("FM0: PHOTO    DAT")).size() == 1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("取得完了"));
}

TEST_F(BackupE2eTest, ZauToPcCopiesTheChosenDriveIntoADatedFolder) {
    bench->cmb_drive()->setEditText(QStringLiteral("FM0:"));
    bench->cmd_cmd(14)->click();
    const QStringList copies =
        QDir(working_folder + QStringLiteral("copy")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(copies.size(), 1);
    // The drive's colon is dropped and an underscore follows, so FM0: gives a folder whose name
    // begins with FM0_.
    EXPECT_TRUE(copies[0].startsWith(QStringLiteral("FM0_")));
    const QString folder = working_folder + QStringLiteral("copy/") + copies[0];
    EXPECT_EQ(read_all(folder + QStringLiteral("/PHOTO.DAT")),
              read_all(device_file(QStringLiteral("FM0/PHOTO.DAT"))));
    EXPECT_EQ(read_all(folder + QStringLiteral("/ADDRESS.TXT")),
              read_all(device_file(QStringLiteral("FM0/ADDRESS.TXT"))));
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Receive OK"));
}

TEST_F(BackupE2eTest, PcToZauChoosesAFileAndSendsIt) {
    const QString path = temp.filePath(QStringLiteral("NEW.BAS"));
    ASSERT_TRUE(write_all(path, "10 PRINT \"NEW\"\r\n"));
    // The path must be queued before the click, which asks for the file. The device then keeps it
    // under the name without the PC's folder, on the drive typed in the box.
    dialogs.open_answers = {path};
    bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
    bench->cmd_cmd(13)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Send OK"));
    EXPECT_EQ(read_all(device_file(QStringLiteral("S1/NEW.BAS"))), "10 PRINT \"NEW\"\r\n");
}

} // namespace
} // namespace korinte::testing
