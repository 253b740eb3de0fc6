// The bench's multi-file commands when the device fails part-way, with a device that answers
// from a table: where the command stops, what the monitor's status line says for each cause,
// and that the files after the failing one are never asked for.

#include "datacomm/data_wizard.h"
#include "link/failure.h"
#include "runner/command_runner.h"
#include "tests/soak/recording_window.h"
#include "tests/support/fake_device.h"
#include "tests/support/virtual_world.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korinte::testing {
namespace {

// A complete bench with three files on a FakeDevice, which records each call and fails where a
// fault was added. Tests build a new one for each case, so faults, calls and selections do not
// carry over.
struct FakeBench {
    FakeBench() {
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"})
            device.add_file({"S1:", name, QByteArray(name) + " contents"});
    }
    // The listing of S1 on the bench, every line selected.
    void list_and_select_all() {
        // Rows follow the order of the device's files, so rows 0, 1 and 2 are A, B and C.
        for (const FakeDevice::File& file : device.files()) {
            const QByteArray line = FakeDevice::listing_line(file);
            window.entries.append({QString::fromLatin1(line), line});
        }
        window.selected = {0, 1, 2};
    }
    // Three PC files on the bench's send list.
    void list_pc_files() {
        // Each file holds its own name as content, and its entry has a full PC path but no raw
        // listing line. The QFile closes at the end of each round, so the content is on disk
        // before a command reads it.
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(name);
            window.entries.append({path, {}});
        }
    }

    QTemporaryDir dir;
    VirtualWorld w;
    FakeDevice device{&w.monitor};
    RecordingWindow window;
    Paths paths = make_paths(dir.path(), dir.path());
    DataWizard wizard{w.channel, w.monitor, window, paths};
    // The runner gets the FakeDevice where other tests pass a PcLinkDevice, so what is tested is
    // its own order of steps and not the protocol.
    CommandRunner runner{w.channel, device, window,     w.monitor,
                         w.dialogs, paths,  w.settings, wizard};
};

// A cause the device reports, and the status line the user must then see.
struct FailureCase {
    FailureCause cause;
    QString status;
};

// The list is built at the first call, not at program start, so the status functions it uses do
// not run during static initialization. Refused and not found share one text, as the device turned
// the request down in both.
const QList<FailureCase>& failure_cases() {
    static const QList<FailureCase> cases = {
        {FailureCause::kTimedOut, no_answer_status()},
        {FailureCause::kCancelled, cancelled_status()},
        {FailureCause::kRefused, QStringLiteral("■ザウルスが要求を受け付けませんでした")},
        {FailureCause::kNotFound, QStringLiteral("■ザウルスが要求を受け付けませんでした")},
        {FailureCause::kPortFailed, QStringLiteral("■シリアルポートを開けません")},
    };
    return cases;
}

// With the fault on B, A is fetched, B is tried and C is never asked for. The exact call list
// proves both the stop and that B is not tried again.
TEST(RunnerFailures, AnUploadStopsAtTheFileThatFailsAndSaysWhy) {
    for (const FailureCase& c : failure_cases()) {
        SCOPED_TRACE(c.status.toStdString());
        FakeBench bench;
        bench.list_and_select_all();
        bench.device.add_fault({FakeDevice::Op::kFetch, "S1:", "B.TXT", c.cause});
        bench.runner.cmd_cmd_Click(button_index(CommandButton::kUpload));
        EXPECT_EQ(bench.device.calls(), QStringList({"open", "fetch S1:A.TXT", "fetch S1:B.TXT"}));
        EXPECT_EQ(bench.window.status, c.status);
        EXPECT_TRUE(bench.window.cancel_closing);
        // A file leaves the selection once it is received, so running the command again would take
        // up B and C only.
        EXPECT_EQ(bench.window.selected, QList<int>({1, 2})); // A was received
        EXPECT_TRUE(QFile::exists(bench.dir.filePath("A.TXT")));
        EXPECT_NE(bench.window.response, QStringLiteral("Receive OK"));
        EXPECT_TRUE(bench.window.commands_enabled);
    }
}

// The same stop in the other direction: A goes out, B fails, and C is not sent whatever the cause.
TEST(RunnerFailures, ASendStopsAtTheFileThatFailsAndSaysWhy) {
    for (const FailureCase& c : failure_cases()) {
        SCOPED_TRACE(c.status.toStdString());
        FakeBench bench;
        bench.list_pc_files();
        bench.device.add_fault({FakeDevice::Op::kSend, "S1:", "B.TXT", c.cause});
        bench.runner.cmd_cmd_Click(button_index(CommandButton::kDownload));
        EXPECT_EQ(bench.device.calls(), QStringList({"open", "send S1:A.TXT", "send S1:B.TXT"}));
        EXPECT_EQ(bench.window.status, c.status);
        EXPECT_NE(bench.window.response, QStringLiteral("Send OK"));
    }
}

// Goes through the six commands that need the port. A call list of just "open" shows that none
// goes on after the failure.
TEST(RunnerFailures, APortThatDoesNotOpenRunsNothing) {
    const QList<CommandButton> buttons = {CommandButton::kCle,    CommandButton::kCheck,
                                          CommandButton::kList,   CommandButton::kDownload,
                                          CommandButton::kDelete, CommandButton::kUpload};
    for (const CommandButton button : buttons) {
        SCOPED_TRACE(button_index(button));
        FakeBench bench;
        bench.list_and_select_all();
        // Delete asks first; without a yes it could end before it reaches the port, and the case
        // would show nothing.
        bench.w.dialogs.confirm_answers = {true};
        bench.device.add_fault({FakeDevice::Op::kOpen, {}, {}, FailureCause::kPortFailed});
        bench.runner.cmd_cmd_Click(button_index(button));
        EXPECT_EQ(bench.device.calls(), QStringList({"open"}));
        // The buttons must come back after a failure too, or the user could not try again.
        EXPECT_TRUE(bench.window.commands_enabled);
    }
}

// A is deleted and leaves the selection, B is refused and C is not tried, so rows 1 and 2 stay
// selected. The last two checks confirm that the device's files agree with that.
TEST(RunnerFailures, ARefusedDeleteLeavesTheRestSelected) {
    FakeBench bench;
    bench.list_and_select_all();
    bench.w.dialogs.confirm_answers = {true};
    bench.device.add_fault({FakeDevice::Op::kRemove, "S1:", "B.TXT", FailureCause::kRefused});
    bench.runner.cmd_cmd_Click(button_index(CommandButton::kDelete));
    EXPECT_EQ(bench.device.calls(), QStringList({"open", "remove S1:A.TXT", "remove S1:B.TXT"}));
    EXPECT_EQ(bench.window.selected, QList<int>({1, 2}));
    EXPECT_NE(bench.window.response, QStringLiteral("Delete OK"));
    EXPECT_FALSE(bench.device.file("S1:", "A.TXT"));
    EXPECT_TRUE(bench.device.file("S1:", "B.TXT"));
}

} // namespace
} // namespace korinte::testing
