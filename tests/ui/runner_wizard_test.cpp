/*
 * Runs complete cable and infrared transfers by clicking bench command 17 to send or 18 to
 * receive, then checks the instructions, the port, the files and the verdict on the monitor. The
 * click returns only when the wizard is finished, so whatever has to happen meanwhile is queued
 * first: the file dialog's answer, the action for the dispatch panel, or an event on the simulated
 * clock. Behind the window stand a simulated port, device and host, and a test arranges their
 * behaviour just before the start button is pressed. The checks after the click then read the
 * settled result.
 */
#include "tests/ui/runner_fixture.h"

#include <QStringList>

namespace korinte::testing {
namespace {

const QString kStep2 =
    QStringLiteral("２．ザウルスのメニューキーに３回タッチして【オプション】にタッチして下さい。");
const QString kCableStep = QStringLiteral("３．ｵﾌﾟｼｮﾝﾎﾟｰﾄ15での通信にタッチして下さい。");
const QString kInfraredStep = QStringLiteral("３．光通信にタッチして下さい。");
const QStringList kDeviceReceives = {QStringLiteral("４．受信選択（追加受信）にタッチして下さい。"),
                                     QStringLiteral("５．実行にタッチして下さい。"),
                                     QStringLiteral("６．開始(G)をクリックして下さい。")};
const QStringList kDeviceSends = {
    QStringLiteral("４．送信選択で送信したい範囲にタッチして下さい。"),
    QStringLiteral("５．開始(G)をクリックした後、ザウルスの実行にタッチして下さい。")};

// Adds to the runner fixture a small file ready for sending and the instruction text last seen on
// the dispatch panel.
class WizardTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        send_path = temp.filePath(QStringLiteral("DATA.TXT"));
        // The cable test compares what the device received with these exact bytes, so a change
        // here has to be made there too.
        write_file(send_path, "SCHEDULE\r\nLINE 2\r\n");
    }
    // Presses a cmd_start button as soon as the confirmation panel is up, after running before.
    void on_dispatch(int button, std::function<void()> before = {}) {
        // Has to be armed before the click that opens the panel, because that click does not
        // return while the panel waits. The action is moved into the lambda, which runs after this
        // function has returned.
        when([this] { return showing("DISPATCH"); },
             [this, button, before = std::move(before)] {
                 // Copied before the button is pressed, so tests can check the text after the
                 // wizard has left the panel. Button 0 starts the transfer and button 1 cancels
                 // it.
                 instructions = window->dispatch_panel()->p_message()->text();
                 if (before)
                     before();
                 window->dispatch_panel()->cmd_start(button)->click();
             });
    }
    void press_send() {
        // Queued ahead of the click, since the dialog opens inside it. Without an answer the
        // dialog counts as cancelled, which the first test below relies on.
        world.dialogs.open_answers.push_back(send_path);
        bench->cmd_cmd(17)->click();
    }
    QString rec_data_path() const { return working_folder + QStringLiteral("rec_data.txt"); }
    QString verdict() const { return monitor->lbl_status()->text(); }

    QString send_path;
    QString instructions;
};

// No dialog answer is queued, so the wizard stops before its dispatch panel. The single port
// opening belongs to the common start that precedes it, and nothing is written to the port.
TEST_F(WizardTest, SendWithTheDialogCancelledDoesOnlyTheCommonStart) {
    bench->cmd_cmd(17)->click();
    ASSERT_EQ(world.dialogs.open_requests.size(), 1);
    const OpenFileRequest& request = world.dialogs.open_requests[0];
    ASSERT_EQ(request.filters.size(), 2);
    EXPECT_EQ(request.filters[0].description, QStringLiteral("ZRS TEXT File (*.ZRS;*.TXT)"));
    EXPECT_EQ(request.filters[0].patterns, (QStringList{"*.ZRS", "*.TXT"}));
    EXPECT_EQ(request.initial_filter, 0);
    EXPECT_EQ(world.port.opened_ports.size(), 1);
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_EQ(monitor->lbl_file_name()->text(), QStringLiteral("ﾌｧｲﾙ名："));
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

// Steps 3 and later depend on two choices: the connection picks step 3, the direction picks the
// rest. For {18, 1} that means the infrared line followed by the two device-sends lines, five
// lines in all; a sending row has six.
TEST_F(WizardTest, InstructionsFitTheDirectionAndTheConnection) {
    const struct {
        int index;
        qint16 type;
        QString step3;
        QStringList last_steps;
    } cases[] = {
        {17, 0, kCableStep, kDeviceReceives},    // mode 1
        {18, 0, kCableStep, kDeviceSends},       // mode 2
        {17, 1, kInfraredStep, kDeviceReceives}, // mode 5
        {18, 1, kInfraredStep, kDeviceSends},    // mode 6
    };
    for (const auto& c : cases) {
        window->settings().TYPE = c.type;
        // Button 1 cancels, so each row yields its text without a transfer taking place.
        on_dispatch(1);
        // Only sending asks for a file. An answer queued for a receiving row would stay unused and
        // be left for a later dialog.
        if (c.index == 17)
            world.dialogs.open_answers.push_back(send_path);
        bench->cmd_cmd(c.index)->click();
        const QStringList lines = instructions.split(QStringLiteral("\r\n"));
        // Stops the test on a wrong count, because the lines are indexed below.
        ASSERT_EQ(lines.size(), 3 + c.last_steps.size()) << c.index << c.type;
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("１．ザウルスの画面を【")));
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("にして下さい。")));
        EXPECT_EQ(lines[1], kStep2);
        EXPECT_EQ(lines[2], c.step3) << c.index << c.type;
        EXPECT_EQ(lines.mid(3), c.last_steps) << c.index << c.type;
    }
    // Receiving names the function whose data the device is to send.
    EXPECT_EQ(instructions.split(QStringLiteral("\r\n"))[0],
              QStringLiteral("１．ザウルスの画面を【送信したい機能】にして下さい。"));
}

// Calls the wizard directly with a lower-case kind, which still has to name the schedule screen in
// step 1. The result is false because the panel is cancelled.
TEST_F(WizardTest, TheKindIsComparedWithoutRegardToCase) {
    on_dispatch(1);
    commands->wizard().set_transfer_mode(kTextSend);
    EXPECT_FALSE(commands->wizard().run_data_wizard(send_path, QStringLiteral("s")));
    EXPECT_EQ(instructions.split(QStringLiteral("\r\n"))[0],
              QStringLiteral("１．ザウルスの画面を【スケジュール】にして下さい。"));
}

TEST_F(WizardTest, CancelReturnsToTheBenchAndLeavesTheMonitorAlone) {
    // Read before the wizard runs, so the later comparison shows that cancelling wrote no verdict.
    const QString status = verdict();
    on_dispatch(1);
    press_send();
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
    EXPECT_EQ(world.port.opened_ports.size(), 1); // the common start only
    EXPECT_EQ(window->channel().failure().cause, FailureCause::kCancelled);
    EXPECT_TRUE(world.port.writes.isEmpty());
    EXPECT_EQ(verdict(), status);
    EXPECT_EQ(monitor->cmd_cancel()->text(), MonitorPanel::cancel_caption());
    // The command buttons have to be usable after a cancel, apart from 11 and 20, which are
    // expected to be disabled.
    for (int i = 0; i < kCommandButtonCount; ++i)
        EXPECT_EQ(bench->cmd_cmd(i)->isEnabled(), i != 11 && i != 20) << i;
}

TEST_F(WizardTest, ClosingTheWindowWhileTheWizardWaitsEndsTheWaitAndKeepsItClosed) {
    // The window is closed from inside the wait, while the send click is still running. That
    // press_send returns at all is therefore part of the check.
    when([this] { return showing("DISPATCH"); }, [this] { window->close(); });
    press_send();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(world.port.opened_ports.size(), 1); // the common start only
    EXPECT_TRUE(world.port.writes.isEmpty());
}

TEST_F(WizardTest, ClosingTheWindowDuringAReceiveEndsTheTransfer) {
    on_dispatch(0);
    // Scheduled before the click, as the receive blocks until something ends it.
    world.scheduler.schedule_at(world.scheduler.now_ms() + 5000, [this] { window->close(); });
    bench->cmd_cmd(18)->click(); // the device never sends: only the close ends the wait
    EXPECT_TRUE(window->flags().cancel_requested);
    EXPECT_EQ(verdict(), QStringLiteral("転送を中断しました"));
    // The simulated clock starts at 0, so 5000 means the wait ended at the very moment of the
    // close, not at some later timeout.
    EXPECT_EQ(world.scheduler.now_ms(), 5000);
    EXPECT_FALSE(world.port.is_open());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WizardTest, SendOverTheCableDeliversTheFile) {
    // The device has to be in its receiving mode before the start button is pressed, or nobody
    // takes the data.
    on_dispatch(0, [this] { host->execute(sim::DeviceMode::TextReceive); });
    press_send();
    settle(100); // the Ctrl-Z is still on the line
    EXPECT_EQ(device->last_received(), QByteArray("SCHEDULE\r\nLINE 2\r\n"));
    EXPECT_EQ(monitor->lbl_file_name()->text(), QStringLiteral("送信ファイル名：") + send_path);
    EXPECT_EQ(verdict(), QStringLiteral("転送は正常に終了しました"));
    EXPECT_TRUE(monitor->cancel_is_closing());
    EXPECT_EQ(visible_panels(), QStringList{"MON"});
}

TEST_F(WizardTest, ReceiveOverTheCableStoresRecData) {
    device->set_send_data("TEL 03-1234\r\nTEL 06-9876\r\n");
    // The device begins 50 ms after the panel action, which leaves time for the start button to be
    // pressed and the receive to begin first.
    on_dispatch(
        0, [this] { host->execute_at(world.scheduler.now_ms() + 50, sim::DeviceMode::TextSend); });
    bench->cmd_cmd(18)->click();
    EXPECT_EQ(read_file(rec_data_path()), QByteArray("TEL 03-1234\r\nTEL 06-9876\r\n"));
    EXPECT_EQ(monitor->lbl_file_name()->text(),
              QStringLiteral("受信後保存ファイル名：") + rec_data_path());
    EXPECT_EQ(verdict(), QStringLiteral("転送は正常に終了しました"));
    EXPECT_FALSE(monitor->lbl_status()->isHidden());
    // The receive had no total and hid the bar, in whose box the verdict is drawn.
    EXPECT_TRUE(monitor->lbl_status()->isVisibleTo(monitor));
    EXPECT_TRUE(monitor->cancel_is_closing());
    // After a finished transfer the cancel button acts as a close button and leads back to the
    // bench.
    monitor->cmd_cancel()->click();
    EXPECT_EQ(visible_panels(), QStringList{"BENCH"});
}

// Each row sets up one ending of a transfer and names the verdict it must leave on the monitor.
// Silence gives the same verdict whether the device stops partway or never answers, while damaged
// blocks and a user's cancel each have their own.
TEST_F(WizardTest, EveryVerdictRow) {
    const struct {
        const char* name;
        int index;
        qint16 type;
        std::function<void()> at_start;
        QString verdict;
    } cases[] = {
        {"device falls silent in a block", 18, 1,
         [this] {
             device->faults().silence_after_bytes = 20;
             host->execute_at(world.scheduler.now_ms() + 50, sim::DeviceMode::FramedSend);
         },
         QStringLiteral("パソコンとザウルスの間で通信ができません")},
        {"cancelled", 18, 0, [this] { press_cancel_at(world.scheduler.now_ms() + 5000); },
         QStringLiteral("転送を中断しました")},
        {"device never answers the send", 17, 1, [] {},
         QStringLiteral("パソコンとザウルスの間で通信ができません")},
        {"every block arrives damaged", 18, 1,
         [this] {
             device->faults().bad_checksum = {1, 0};
             host->execute_at(world.scheduler.now_ms() + 50, sim::DeviceMode::FramedSend);
         },
         QStringLiteral("通信異常が発生しました")},
        {"received", 18, 1,
         [this] { host->execute_at(world.scheduler.now_ms() + 50, sim::DeviceMode::FramedSend); },
         QStringLiteral("転送は正常に終了しました")},
    };
    for (const auto& c : cases) {
        // Every row gets a fresh device, so faults set by one row, such as the silence after 20
        // bytes, cannot spoil a later one like the successful receive at the end.
        new_device();
        device->set_send_data("MEMO 1\r\n");
        window->settings().TYPE = c.type;
        on_dispatch(0, c.at_start);
        if (c.index == 17)
            world.dialogs.open_answers.push_back(send_path);
        bench->cmd_cmd(c.index)->click();
        EXPECT_EQ(verdict(), c.verdict) << c.name;
        EXPECT_TRUE(monitor->cancel_is_closing()) << c.name;
        // Closes the monitor so the next row starts from the bench.
        monitor->cmd_cancel()->click();
    }
}

TEST_F(WizardTest, APortThatWillNotOpenForTheTransferIsNoSuccess) {
    on_dispatch(0, [this] {
        // Entry 1 stands for the second opening. The common start has already made the first by
        // the time the panel is up, so only the transfer's own opening fails.
        world.port.open_results[1] = OpenResult{OpenResult::Kind::MissingOrBusy, 0, {}};
    });
    press_send();
    ASSERT_EQ(world.dialogs.messages().size(), 1);
    EXPECT_TRUE(world.dialogs.messages()[0].startsWith(QStringLiteral("シリアルポート Com1")));
    // The failed opening has to reach the monitor as well as the message box, otherwise the user
    // could take the closed transfer for a finished one.
    EXPECT_EQ(verdict(), QStringLiteral("通信異常が発生しました"));
    EXPECT_TRUE(monitor->cancel_is_closing());
}

} // namespace
} // namespace korinte::testing
