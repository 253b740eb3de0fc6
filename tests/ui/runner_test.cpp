/*
 * Clicks the bench's command buttons against a virtual device and checks what reaches the device,
 * the disk, the monitor panel and the dialogs. A click runs its whole command before returning,
 * while the fixture's pump moves virtual time on, so a test sets faults, dialog answers and pump
 * hooks beforehand and reads the outcome afterwards. Each command passes a common start that
 * clears the response line and opens the port. Downloads, deletes and uploads then work through
 * the rows of one shared file list, which holds either PC paths or lines of a device listing. The
 * last tests check the hint for a silent device without a window.
 */
#include "pclink/device_names.h"
#include "platform/folder_port_setup.h"
#include "tests/ui/runner_fixture.h"
#include "ui/failure_text.h"
#include "ui/no_answer_hint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace korinte::testing {
namespace {

// Shown by both delete and upload when the file list is empty.
const QString kSelectFromListing =
    QStringLiteral("■RFF でザウルス内部ファイル一覧を取得して下さい。\n"
                   "　ファイル一覧で削除したいファイルを選択して下さい。\n"
                   "　Ctrlキーを押しながらファイルを指定すると、複数ファイル指定ができます。");

// These three lines match the fixture's sample files: the name padded to eight columns, the
// extension, the size right-aligned in eight columns, and the fixed time 2024-01-02 03:04. The
// sizes are 7 for "hello" with its line end, 10 for the BASIC line and 600 for the binary file.
const QString kMemoLine = QStringLiteral("MEMO     TXT       7 24-01-02 03:04");
const QString kProgLine = QStringLiteral("PROG     BAS      10 24-01-02 03:04");
const QString kGameLine = QStringLiteral("GAME     BAS     600 24-01-02 03:04");

// --- common start and the single commands -----------------------------------------------------

TEST_F(RunnerTest, SingleCommandsShowTheDevicesAnswer) {
    const struct {
        int index;
        const char* command;
    } cases[] = {{0, "CFV"}, {1, "CFF"}, {2, "CFD"}, {3, "CFC"}, {4, "CFU"}, {5, "CLE"}};
    for (const auto& c : cases) {
        events.clear();
        QStringList shown;
        // Notes each new text of the response line while the command runs. The command name is
        // replaced by the answer before the click returns, so only this hook can see it.
        world.pump.on_pump = [&] {
            if (shown.isEmpty() || shown.last() != bench->lbl_response()->text())
                shown << bench->lbl_response()->text();
        };
        bench->cmd_cmd(c.index)->click();
        world.pump.on_pump = nullptr;
        ASSERT_FALSE(shown.isEmpty()) << c.index;
        EXPECT_EQ(shown.first(), QString::fromLatin1(c.command)) << c.index;
        EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("DOK")) << c.index;
        EXPECT_TRUE(saw(QString::fromLatin1(c.command) + QStringLiteral(": DOK"))) << c.index;
    }
    // Every click opens the port again, so six commands make six openings.
    EXPECT_EQ(world.port.opened_ports.size(), 6);
    EXPECT_TRUE(world.port.is_open()); // stays open until the next command or close
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
}

TEST_F(RunnerTest, ARefusedCommandShowsTheRefusalAsReceived) {
    device->faults().can_refusal = {1, 2};
    bench->cmd_cmd(5)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("ANG"));
}

TEST_F(RunnerTest, APortThatWillNotOpenStopsAtTheCommonStart) {
    // The results are keyed by COM number, and the window uses COM1 here.
    world.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    // An old answer is put there so that its clearing can be seen: the line is emptied even when
    // the port then fails to open.
    bench->lbl_response()->setText(QStringLiteral("old"));
    bench->cmd_cmd(7)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QString());
    ASSERT_EQ(world.dialogs.messages().size(), 1);
    EXPECT_TRUE(world.dialogs.messages()[0].startsWith(QStringLiteral("シリアルポート Com1")));
    EXPECT_TRUE(world.port.writes.isEmpty());
}

TEST_F(RunnerTest, FlagsLeftByAnEarlierTransferAreClearedAtEveryStart) {
    // Raised by hand, as an interrupted transfer would leave them; the complete listing shows that
    // the new command was not stopped by them.
    window->flags().cancel_requested = true;
    window->flags().timed_out = true;
    window->flags().link_failed = true;
    list_device_files();
    // The list is in name order, not in the order the files were stored. Later tests rely on this
    // when they select rows: 0 is GAME.BAS, 1 is MEMO.TXT and 2 is PROG.BAS.
    EXPECT_EQ(items_of(bench->lst_file()), (QStringList{kGameLine, kMemoLine, kProgLine}));
    EXPECT_FALSE(window->flags().cancel_requested);
    EXPECT_FALSE(window->flags().timed_out);
}

TEST_F(RunnerTest, ButtonsWithoutAnActionOnlyReopenThePortAndClearTheResponse) {
    for (int index : {11, 20}) { // 12 to 16 are the macros, tested with them
        bench->lbl_response()->setText(QStringLiteral("old"));
        // The count is taken afresh for each index, since openings add up over the test.
        const auto opened = world.port.opened_ports.size();
        window->cmd_cmd_Click(index); // both are disabled buttons; the handler is reached directly
        EXPECT_EQ(world.port.opened_ports.size(), opened + 1) << index;
        EXPECT_EQ(bench->lbl_response()->text(), QString()) << index;
    }
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(RunnerTest, CloseClosesThePortAndReturnsToMainEvenWhenThePortIsGone) {
    bench->cmd_cmd(0)->click();
    ASSERT_TRUE(world.port.is_open());
    QTest::mouseClick(bench->cmd_cmd(19), Qt::LeftButton);
    EXPECT_FALSE(world.port.is_open());
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});

    window->show_panel(QStringLiteral("BENCH"));
    // From here COM1 cannot be opened. Other commands report that in a dialog, but close must
    // still lead back to the main panel and say nothing.
    world.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    bench->cmd_cmd(19)->click();
    EXPECT_EQ(visible_panels(), QStringList{"MAIN"});
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
}

TEST_F(RunnerTest, WhileACommandRunsNoOtherCanStartButCancelStaysLive) {
    QList<bool> command_enabled, close_enabled, select_enabled, cancel_enabled;
    bool tried = false;
    // Samples the buttons each time the pump runs events, so the lists show their state throughout
    // the command and not just at its ends.
    world.pump.on_pump = [&] {
        command_enabled << bench->cmd_cmd(6)->isEnabled();
        close_enabled << bench->cmd_cmd(19)->isEnabled();
        select_enabled << bench->cmd_select_file()->isEnabled();
        cancel_enabled << monitor->cmd_cancel()->isEnabled();
        // Set before the nested call, so that the second command is tried once and not again on
        // every later pump.
        if (!tried) {
            tried = true;
            window->cmd_cmd_Click(6); // reaches the runner even though the button is off
        }
    };
    list_device_files();
    world.pump.on_pump = nullptr;
    ASSERT_FALSE(command_enabled.isEmpty());
    EXPECT_FALSE(command_enabled.contains(true));
    EXPECT_FALSE(close_enabled.contains(true));
    EXPECT_FALSE(select_enabled.contains(true));
    EXPECT_FALSE(cancel_enabled.contains(false));
    EXPECT_FALSE(saw(QStringLiteral("CFV"))); // the second command never started
    // The refused command did not even reach the common start, which would have opened the port a
    // second time.
    EXPECT_EQ(world.port.opened_ports.size(), 1);
    // When the command ends every button comes back except 11 and 20, which have no action and
    // stay disabled.
    for (int i = 0; i < kCommandButtonCount; ++i)
        EXPECT_EQ(bench->cmd_cmd(i)->isEnabled(), i != 11 && i != 20) << i;
    EXPECT_TRUE(bench->cmd_select_file()->isEnabled());
}

// --- check and list -------------------------------------------------------------------------

TEST_F(RunnerTest, ListFillsTheFileListAndTheResponseFileForAnUpperCasedPattern) {
    type_pattern(QStringLiteral("*.ba*"));
    bench->cmd_cmd(7)->click();
    EXPECT_EQ(items_of(bench->lst_file()), (QStringList{kGameLine, kProgLine}));
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("取得完了"));
    // The response file holds the same lines as the list, each ended by a carriage return and line
    // feed.
    EXPECT_EQ(read_file(response_path()), (kGameLine + "\r\n" + kProgLine + "\r\n").toLatin1());
    // The pattern was typed in lower case but reaches the device in capitals.
    EXPECT_TRUE(saw(QStringLiteral("*.BA*")));
}

TEST_F(RunnerTest, CheckShowsTheFilesLineOrNotFound) {
    type_pattern(QStringLiteral("memo.txt"));
    bench->cmd_cmd(6)->click();
    // A hit shows the device's answer as received, with its AFV prefix in front of the listing
    // line.
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("AFV") + kMemoLine);
    type_pattern(QStringLiteral("NONE.TXT"));
    bench->cmd_cmd(6)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Not Found"));
}

TEST_F(RunnerTest, ADriveWithoutADeviceFormIsRefusedBeforeAnythingIsSent) {
    // The accented letter has no code page 932 form, so the drive name cannot be put into a
    // command.
    bench->cmb_drive()->setEditText(QStringLiteral("S1:\u00e9"));
    bench->cmd_cmd(7)->click();
    ASSERT_EQ(world.dialogs.messages().size(), 1);
    EXPECT_TRUE(world.dialogs.messages()[0].contains(QStringLiteral("S1:\u00e9")));
    EXPECT_TRUE(world.port.writes.isEmpty());
}

// --- index 8: download the send list --------------------------------------------------------

class DownloadTest : public RunnerTest {
protected:
    // Creates a real file in the test's temporary folder and returns its full path, the form in
    // which the send list holds it.
    QString pc_file(const QString& name, const QByteArray& data) {
        const QString path = temp.filePath(name);
        write_file(path, data);
        return path;
    }
};

TEST_F(DownloadTest, AnEmptyListAsksForFiles) {
    bench->cmd_cmd(8)->click();
    EXPECT_EQ(world.dialogs.messages(), QStringList{"■転送するファイルを選択して下さい"});
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(DownloadTest, ADeviceListingIsNotFoundAndNothingIsSent) {
    list_device_files();
    // Forgets the bytes the listing sent, so that the check below sees only what the download
    // writes.
    world.port.clear_written();
    bench->cmd_cmd(8)->click();
    // The list holds device lines at this point, and the download takes them as PC paths; the
    // first one, GAME.BAS, is the one reported.
    EXPECT_EQ(world.dialogs.messages(),
              QStringList{QStringLiteral("■選択されたファイルが見つかりません ") + kGameLine});
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(DownloadTest, AVanishedSecondFileIsNamedBeforeAnythingIsSent) {
    bench->add_send_path(pc_file("A.BAS", "a"));
    const QString vanished = pc_file("B.BAS", "b");
    bench->add_send_path(vanished);
    bench->add_send_path(pc_file("C.BAS", "c"));
    // Removed after it was added to the list, so only the command's own check can notice it.
    QFile::remove(vanished);
    bench->cmd_cmd(8)->click();
    EXPECT_EQ(world.dialogs.messages(),
              QStringList{QStringLiteral("■選択されたファイルが見つかりません ") + vanished});
    EXPECT_TRUE(world.port.writes.isEmpty());
    // The first file exists and could have gone, but the whole list is checked before any transfer
    // starts.
    EXPECT_EQ(device->files().find("S1", "A.BAS"), nullptr);
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(DownloadTest, ThreeFilesAreSentWithTheMonitorsTotals) {
    // A short file, a longer binary one and an empty one: 5 + 700 + 0 gives the 705 bytes expected
    // on the monitor, and the empty file still counts as one of the three.
    const QByteArray data[] = {"first", binary(700), QByteArray()};
    bench->add_send_path(pc_file("ONE.BAS", data[0]));
    bench->add_send_path(pc_file("TWO.BIN", data[1]));
    bench->add_send_path(pc_file("ZERO.TXT", data[2]));
    QStringList file_lines;
    // Collects the successive file name lines during the transfer, since afterwards only the last
    // one would be left.
    world.pump.on_pump = [&] {
        const QString line = monitor->lbl_file_name()->text();
        if (file_lines.isEmpty() || file_lines.last() != line)
            file_lines << line;
    };
    bench->cmd_cmd(8)->click();
    world.pump.on_pump = nullptr;

    EXPECT_EQ(device->files().find("S1", "ONE.BAS")->data, data[0]);
    EXPECT_EQ(device->files().find("S1", "TWO.BIN")->data, data[1]);
    EXPECT_EQ(device->files().find("S1", "ZERO.TXT")->data, data[2]);
    EXPECT_TRUE(file_lines.contains(QStringLiteral("送信ファイル名：") + temp.filePath("TWO.BIN")));
    EXPECT_EQ(monitor->lbl_send_size()->text(), QStringLiteral("705"));
    EXPECT_EQ(monitor->lbl_total_size()->text(), QStringLiteral("705"));
    EXPECT_EQ(monitor->lbl_send_num()->text(), QStringLiteral("3"));
    EXPECT_EQ(monitor->lbl_total_num()->text(), QStringLiteral("3"));
    EXPECT_EQ(monitor->p_guage()->value(), 100);
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("■送信は正常に完了しました"));
    EXPECT_FALSE(monitor->lbl_status()->isHidden());
    EXPECT_TRUE(monitor->cancel_is_closing());
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Send OK"));
    // All three rows of the send list end up selected.
    EXPECT_EQ(selected_texts().size(), 3);
    EXPECT_EQ(visible_panels(), QStringList{"MON"});
    // After the end the same button closes the monitor instead of cancelling, which brings the
    // bench back.
    monitor->cmd_cancel()->click();
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

// A multi-file command that stops on a failure says why and offers the way back.
TEST_F(DownloadTest, AStoppedDownloadSaysWhyOnTheMonitor) {
    bench->add_send_path(pc_file("ONE.BAS", binary(3000)));
    bench->add_send_path(pc_file("TWO.BAS", "two"));
    const struct {
        const char* name;
        std::function<void()> fault;
        QString status;
    } cases[] = {
        {"silent device", [this] { device->faults().silence_after_bytes = 40; },
         QStringLiteral("パソコンとザウルスの間で通信ができません")},
        {"cancelled", [this] { press_cancel_at(world.scheduler.now_ms() + 5); },
         QStringLiteral("転送を中断しました")},
        {"refused",
         [this] {
             device->faults().can_refusal = {1, 2};
         },
         QStringLiteral("■ザウルスが要求を受け付けませんでした")},
    };
    for (const auto& c : cases) {
        // A new device carries over neither faults nor files. It must come before the fault is
        // set, since the fault is applied to the current device.
        new_device();
        c.fault();
        bench->cmd_cmd(8)->click();
        EXPECT_EQ(monitor->lbl_status()->text(), c.status) << c.name;
        EXPECT_FALSE(monitor->lbl_status()->isHidden()) << c.name;
        EXPECT_TRUE(monitor->cancel_is_closing()) << c.name;
        EXPECT_NE(bench->lbl_response()->text(), QStringLiteral("Send OK")) << c.name;
        // A failure ends the command, so the second file is not tried.
        EXPECT_EQ(device->files().find("S1", "TWO.BAS"), nullptr) << c.name;
        monitor->cmd_cancel()->click();
        EXPECT_EQ(visible_panels(), QStringList{"BENCH"}) << c.name;
    }
}

// A name without a code page 932 form cannot reach the device: it is found with the other
// checks, before the first file goes.
TEST_F(DownloadTest, AThirdFileWithoutADeviceFormStopsTheCommandBeforeAnythingIsSent) {
    bench->add_send_path(pc_file("A.BAS", "a"));
    bench->add_send_path(pc_file("B.BAS", "b"));
    bench->add_send_path(pc_file(QStringLiteral("\u00e9.BAS"), "no device form"));
    bench->cmd_cmd(8)->click();
    // The message gives the bare file name, not the path, since the name is what goes to the
    // device.
    EXPECT_EQ(world.dialogs.messages(),
              QStringList{file_problem_message(
                  {FileAction::kEncodeName, QStringLiteral("\u00e9.BAS"), {}})});
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_EQ(device->files().find("S1", "A.BAS"), nullptr);
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

// --- index 9: delete the selected device files ----------------------------------------------

TEST_F(RunnerTest, DeleteAnsweredNoDoesNothingAfterTheCommonStart) {
    bench->cmd_cmd(9)->click(); // the list is empty, yet no message follows the No
    // No answer was prepared, and the dialog counts as answered No. One entry means that the empty
    // list was not complained about as well.
    ASSERT_EQ(world.dialogs.shown.size(), 1);
    const auto& question = world.dialogs.shown[0];
    EXPECT_EQ(question.kind, QStringLiteral("confirm"));
    EXPECT_EQ(question.text,
              QStringLiteral("■削除したファイルは元に戻りません\n本当に削除しますか？"));
    EXPECT_EQ(question.title, QStringLiteral("削除の確認"));
    // The port is opened before the question is asked, so even a No leaves one opening behind.
    EXPECT_EQ(world.port.opened_ports.size(), 1);
    EXPECT_TRUE(world.port.writes.isEmpty());
}

TEST_F(RunnerTest, DeleteWithAnEmptyListAsksForAListing) {
    world.dialogs.confirm_answers = {true};
    bench->cmd_cmd(9)->click();
    EXPECT_EQ(world.dialogs.messages(), QStringList{kSelectFromListing});
    EXPECT_TRUE(world.port.writes.isEmpty());
}

TEST_F(RunnerTest, DeleteWithNothingSelectedSendsNothing) {
    list_device_files();
    world.port.clear_written();
    world.dialogs.confirm_answers = {true};
    bench->cmd_cmd(9)->click();
    EXPECT_TRUE(world.port.writes.isEmpty());
    // A pass over the list that finds nothing selected still counts as a success.
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Delete OK"));
}

TEST_F(RunnerTest, DeleteRemovesTheTwoSelectedFilesAndKeepsTheirLines) {
    list_device_files({0, 2}); // GAME.BAS and PROG.BAS
    world.dialogs.confirm_answers = {true};
    bench->cmd_cmd(9)->click();
    EXPECT_EQ(device->files().find("S1", "GAME.BAS"), nullptr);
    EXPECT_EQ(device->files().find("S1", "PROG.BAS"), nullptr);
    EXPECT_NE(device->files().find("S1", "MEMO.TXT"), nullptr);
    // The list is not fetched again: the lines of deleted files stay, and only their selection is
    // taken away.
    EXPECT_EQ(items_of(bench->lst_file()), (QStringList{kGameLine, kMemoLine, kProgLine}));
    EXPECT_TRUE(selected_texts().isEmpty());
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Delete OK"));
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(RunnerTest, ADeleteTheDeviceRefusesStopsWithTheLineStillSelected) {
    list_device_files({1});
    // Set only after the listing has been answered, so the refusal meets the delete.
    device->faults().can_refusal = {2, 2}; // the listing's CFF was the first command
    world.dialogs.confirm_answers = {true};
    bench->cmd_cmd(9)->click();
    EXPECT_NE(device->files().find("S1", "MEMO.TXT"), nullptr);
    // The selection is cleared only for a file that was really deleted, so the user can see what
    // is left and try again.
    EXPECT_EQ(selected_texts(), QStringList{kMemoLine});
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("ANG_ret"));
}

TEST_F(RunnerTest, ADeleteAnsweredDerShowsBadRequestAndNeverDeleteOk) {
    list_device_files({0, 2});                             // GAME.BAS and PROG.BAS
    ASSERT_TRUE(device->files().remove("S1", "GAME.BAS")); // gone before the delete
    world.dialogs.confirm_answers = {true};
    bench->cmd_cmd(9)->click();
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("BAD request"));
    // Rows are worked from the top. GAME.BAS fails first, so both lines are still selected and
    // PROG.BAS is left on the device.
    EXPECT_EQ(selected_texts(), (QStringList{kGameLine, kProgLine}));
    EXPECT_NE(device->files().find("S1", "PROG.BAS"), nullptr); // not reached
}

// --- index 10: upload the selected device files ---------------------------------------------

TEST_F(RunnerTest, UploadWithAnEmptyListAsksForAListing) {
    bench->cmd_cmd(10)->click();
    EXPECT_EQ(world.dialogs.messages(), QStringList{kSelectFromListing});
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

TEST_F(RunnerTest, UploadWithNothingSelectedFinishesAtOnce) {
    list_device_files();
    world.port.clear_written();
    bench->cmd_cmd(10)->click();
    EXPECT_TRUE(world.port.writes.isEmpty());
    // The monitor is shown even though no file was transferred, and it waits to be closed as after
    // a real receive.
    EXPECT_EQ(visible_panels(), QStringList{"MON"});
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Receive OK"));
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("■受信は正常に完了しました"));
    // A receive without a byte total hid the bar; the closing line inside it is shown again.
    EXPECT_TRUE(monitor->lbl_status()->isVisibleTo(monitor));
    EXPECT_TRUE(monitor->cancel_is_closing());
}

TEST_F(RunnerTest, UploadReceivesTheTwoSelectedFilesByteForByte) {
    list_device_files({0, 1}); // GAME.BAS, MEMO.TXT
    bench->cmd_cmd(10)->click();
    EXPECT_EQ(read_file(working_folder + "GAME.BAS"), binary(600));
    EXPECT_EQ(read_file(working_folder + "MEMO.TXT"), QByteArray("hello\r\n"));
    EXPECT_FALSE(QFile::exists(working_folder + "PROG.BAS"));
    // 600 + 7 bytes in two files. The totals carry a leading space and the running counts do not,
    // so the texts are compared exactly.
    EXPECT_EQ(monitor->lbl_total_size()->text(), QStringLiteral(" 607"));
    EXPECT_EQ(monitor->lbl_total_num()->text(), QStringLiteral(" 2"));
    EXPECT_EQ(monitor->lbl_send_size()->text(), QStringLiteral("607"));
    EXPECT_EQ(monitor->lbl_send_num()->text(), QStringLiteral("2"));
    // The name of the last file received stays on the panel.
    EXPECT_EQ(monitor->lbl_file_name()->text(), QStringLiteral("受信ファイル名：MEMO.TXT"));
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("■受信は正常に完了しました"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    EXPECT_EQ(bench->lbl_response()->text(), QStringLiteral("Receive OK"));
    EXPECT_TRUE(selected_texts().isEmpty());
    EXPECT_TRUE(world.dialogs.shown.isEmpty());
}

TEST_F(RunnerTest, ANameThePcCannotUseIsAskedForAgainAndTheDeviceStillGetsItsOwn) {
    ASSERT_TRUE(QDir(working_folder).mkdir("MEMO.TXT")); // a folder stands in the way
    list_device_files({1});
    // Three answers for one file: an empty one, one that leaves the working folder, and one that
    // can be used.
    world.dialogs.input_answers = {QString(), QStringLiteral("../OUT.TXT"),
                                   QStringLiteral("MEMO2.TXT")};
    bench->cmd_cmd(10)->click();
    ASSERT_EQ(world.dialogs.shown.size(), 3); // empty and escaping answers are asked again
    for (const auto& asked : world.dialogs.shown) {
        EXPECT_EQ(asked.kind, QStringLiteral("input"));
        EXPECT_EQ(
            asked.text,
            QStringLiteral("■保存用ファイル名が適切ではありません\n　ファイル名を変更して下さい"));
        EXPECT_EQ(asked.title, QStringLiteral("保存用ファイル名の入力"));
        // The preset is the device's name every time, not the answer just rejected.
        EXPECT_EQ(asked.preset, QStringLiteral("MEMO.TXT"));
    }
    EXPECT_EQ(read_file(working_folder + "MEMO2.TXT"), QByteArray("hello\r\n"));
    // This is where the second answer would have landed.
    EXPECT_FALSE(QFile::exists(temp.filePath("data/OUT.TXT")));
    // The changed name applies to the PC side only; the request still names the file as the device
    // knows it.
    EXPECT_TRUE(saw(QStringLiteral("RFU S1:MEMO.TXT")));
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("■受信は正常に完了しました"));
}

TEST_F(RunnerTest, AnUnsafeDeviceNameIsAskedForAndCancelStopsTheCommand) {
    // The line is put into the list directly, as no sample file has such a name. The preset
    // expected below is that name with its padding removed and the extension joined by a dot.
    window->pclink_view().add_file_list_line(
        {QStringLiteral("..\\EVIL  TXT       5"), QByteArray("..\\EVIL  TXT       5")});
    bench->lst_file()->item(0)->setSelected(true);
    bench->cmd_cmd(10)->click(); // the input box answers Cancel
    ASSERT_EQ(world.dialogs.shown.size(), 1);
    EXPECT_EQ(world.dialogs.shown[0].preset, QStringLiteral("..\\EVIL.TXT"));
    // The question comes before the request, so on Cancel the device has not been asked for
    // anything.
    EXPECT_FALSE(saw(QStringLiteral("RFU")));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("転送を中断しました"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    EXPECT_EQ(selected_texts().size(), 1);
}

TEST_F(RunnerTest, AnExistingFileIsReplacedOnlyByAWholeUpload) {
    write_file(working_folder + "GAME.BAS", "earlier");
    list_device_files({0});
    // Set after the listing, so that only the upload is cut short.
    device->faults().silence_after_bytes = 200; // the upload breaks off part-way
    bench->cmd_cmd(10)->click();
    // The partial data must not touch the file already there; it is replaced only once the upload
    // is complete.
    EXPECT_EQ(read_file(working_folder + "GAME.BAS"), QByteArray("earlier"));
    EXPECT_EQ(monitor->lbl_status()->text(),
              QStringLiteral("パソコンとザウルスの間で通信ができません"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    monitor->cmd_cancel()->click();

    new_device();
    // Makes sure that old bytes really are waiting. The next upload has to get past them and not
    // take them as its own data.
    ASSERT_FALSE(world.port.pending_inbound().isEmpty()); // the rest of the broken frame
    bench->cmd_cmd(10)->click();                          // the line is still selected
    EXPECT_EQ(read_file(working_folder + "GAME.BAS"), binary(600));
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("■受信は正常に完了しました"));
}

// The closing line for a silent device stays the window's own; the line under it says what to
// check, with the connection the environment panel has set, until the next transfer starts.
TEST_F(RunnerTest, ASilentDeviceIsFollowedByWhatToCheckUntilTheNextTransfer) {
    // PORT counts from zero, so 2 stands for COM3. SPEED 4 is shown as 4800bps and TYPE 0 as a
    // cable.
    window->settings().PORT = 2;
    window->settings().SPEED = 4;
    window->settings().TYPE = 0;
    list_device_files({0});
    // A command that succeeds leaves the hint hidden.
    EXPECT_TRUE(monitor->lbl_status_hint()->isHidden());
    device->faults().silence_after_bytes = 200;
    bench->cmd_cmd(10)->click();
    EXPECT_EQ(monitor->lbl_status()->text(),
              QStringLiteral("パソコンとザウルスの間で通信ができません"));
    EXPECT_FALSE(monitor->lbl_status_hint()->isHidden());
    const QString hint = monitor->lbl_status_hint()->text();
    EXPECT_TRUE(hint.contains(QStringLiteral("PCリンク"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("環境設定の接続（COM3、ケーブル、4800bps）")))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("korinte-cli doctor"))) << hint.toStdString();
    monitor->cmd_cancel()->click();

    // The device answers again and the row is still selected, so the same click now succeeds and
    // takes the old hint away.
    new_device();
    bench->cmd_cmd(10)->click();
    EXPECT_EQ(monitor->lbl_status()->text(), QStringLiteral("■受信は正常に完了しました"));
    EXPECT_TRUE(monitor->lbl_status_hint()->isHidden());
}

TEST(NoAnswerHintTest, NamesTheConnectionTheEnvironmentPanelSet) {
    Settings settings;
    settings.PORT = 0;
    // TYPE 1 is named as the optical link and TYPE 0, below, as the cable.
    settings.TYPE = 1;
    EXPECT_TRUE(no_answer_hint(settings).contains(QStringLiteral("（COM1、光通信、9600bps）")))
        << no_answer_hint(settings).toStdString();
    settings.TYPE = 0;
    // SPEED 6 is shown as 19200bps.
    settings.SPEED = 6;
    EXPECT_TRUE(no_answer_hint(settings).contains(QStringLiteral("（COM1、ケーブル、19200bps）")));
}

TEST(NoAnswerHintTest, AComPortWithoutALinkOfItsOwnIsSaidToBeThisMachinesSerialPort) {
    Settings settings;
    settings.PORT = 0;
    // Without a device path as second argument the hint does not mention a machine port at all.
    EXPECT_FALSE(no_answer_hint(settings).contains(QStringLiteral("/dev/ttyS")));
    const QString hint = no_answer_hint(settings, QStringLiteral("/dev/ttyS0"));
    EXPECT_TRUE(hint.contains(QStringLiteral("COM1には割り当てがないため、このパソコンのシリアル"
                                             "ポート/dev/ttyS0")))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("（シリアルポートの割り当て）")))
        << hint.toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // COM1 without a link opens the machine's first UART; COM5 a USB adapter; a linked COM1
    // opens what its link names, never called the machine's port.
    const FolderPortSetup setup(folder.path());
    EXPECT_EQ(unlinked_machine_uart(1, setup), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(unlinked_machine_uart(5, setup), QString());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("dosdevices")));
    // The link's target does not exist. The link alone decides: COM1 counts as assigned, so the
    // empty result keeps the hint from calling it the machine's own port.
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("missing")),
                            folder.filePath(QStringLiteral("dosdevices/com1"))));
    EXPECT_EQ(unlinked_machine_uart(1, setup), QString());
}

} // namespace
} // namespace korinte::testing
