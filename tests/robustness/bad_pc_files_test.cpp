// PC files that vanish, cannot be read or cannot be written: each ends with a clear message and
// nothing that looks like success.

#include "datacomm/data_wizard.h"
#include "pclink/pclink_device.h"
#include "runner/command_runner.h"
#include "settings/paths.h"
#include "sim/core/device_name.h"
#include "sim/core/virtual_device.h"
#include "tests/sim/device_on_fake_port.h"
#include "tests/soak/recording_window.h"
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::testing {
namespace {

// The status text of a completed transfer; the failing sends below are checked not to end with it.
const QString kDone = QStringLiteral("転送は正常に終了しました");

// Runs the real runner, wizard and PcLinkDevice against a virtual device on a fake port, with one
// temporary folder for all PC files. Members are built top to bottom and destroyed in reverse, so
// the runner goes before the wizard it was given, and host before the device and world it
// connects.
class BadPcFilesTest : public ::testing::Test {
protected:
    BadPcFilesTest() { use_paths(make_paths(dir.path(), dir.path())); }
    // The wizard is built before the runner because the runner's constructor is given *wizard.
    // Both are built anew, so a test can switch to other paths half-way without either part still
    // working with the earlier ones; the channel, window and device stay as they are.
    void use_paths(const Paths& p) {
        paths = p;
        wizard = std::make_unique<DataWizard>(w.channel, w.monitor, window, paths);
        runner = std::make_unique<CommandRunner>(w.channel, pclink, window, w.monitor, w.dialogs,
                                                 paths, w.settings, *wizard);
    }
    // One drive with one file of 7 bytes ("hello" plus CR LF), the size that the listing lines in
    // the upload tests carry.
    static sim::DeviceFiles sample() {
        sim::DeviceFiles files;
        files.add_drive(QStringLiteral("S1"));
        files.store(QStringLiteral("S1"), QStringLiteral("MEMO.TXT"), "hello\r\n");
        return files;
    }
    // A file that cannot be opened gives "(missing)", so a comparison can tell it from an empty
    // file.
    QByteArray read_file(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // WriteOnly empties an existing file first. The QFile closes when the function returns, so the
    // bytes are on disk before the caller uses the returned full path.
    QString write_file(const QString& name, const QByteArray& bytes) const {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Joins the dialogs' messages, so that contains() finds a text whichever dialog showed it.
    QString messages() const { return w.dialogs.messages().join(QLatin1Char('|')); }

    QTemporaryDir dir;
    Paths paths;
    VirtualWorld w;
    RecordingWindow window;
    PcLinkDevice pclink{w.channel, w.monitor, &window};
    std::unique_ptr<DataWizard> wizard;
    std::unique_ptr<CommandRunner> runner;
    sim::VirtualDevice device{sample()};
    DeviceOnFakePort host{w, device};
};

// A file the system lets us open but not read.
const QString kUnreadable = QStringLiteral("/proc/self/mem");

TEST_F(BadPcFilesTest, ADownloadOfAFileThatCannotBeReadNamesItAndStoresNothing) {
    // Opening /proc/self/mem succeeds, but reading from its start fails because address 0 is
    // normally not mapped. The error therefore comes from the read and not from the open.
    window.entries = {{kUnreadable, {}}};
    runner->cmd_cmd_Click(8);
    EXPECT_TRUE(messages().contains(kUnreadable)) << messages().toStdString();
    EXPECT_TRUE(window.status.startsWith(QStringLiteral("■ファイルの読み込みでエラー")))
        << window.status.toStdString();
    // MEM is the device name that /proc/self/mem would get. A null result shows that not even an
    // empty file was left on the device.
    EXPECT_EQ(device.files().find(QStringLiteral("S1"), QStringLiteral("MEM")), nullptr);
    EXPECT_NE(window.response, QStringLiteral("Send OK"));
}

struct SendCase {
    const char* name;
    // Copied to settings.TYPE: 0 sends plain text, 1 sends framed blocks.
    qint16 type;
    bool vanished; // else unreadable
};

// Combines the fixture with the case table, so each of the two send types meets both a vanished
// and an unreadable file.
class BadSendFile : public BadPcFilesTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(BadSendFile, IsReportedAndNoEndMarkReachesTheDevice) {
    const SendCase& c = GetParam();
    w.settings.TYPE = c.type;
    const QString listing = QByteArray("MEMO     TXT       7 24-01-02 03:04\r\n");
    // An earlier listing in the response file. The send must fail before it overwrites this file,
    // which the last check compares byte for byte.
    write_file(QStringLiteral("KORINTE.$$$"), listing.toLatin1());
    QString chosen = kUnreadable;
    if (c.vanished) {
        chosen = write_file(QStringLiteral("send.txt"), "data\r\n");
        QFile::remove(chosen); // gone between the dialog and the start button
    }
    // The path the window hands over as the user's choice; for a vanished file it names something
    // that existed when it was chosen.
    window.file_to_pick = chosen;
    // The device already waits in the receive mode that matches TYPE, so a failure can only come
    // from the PC file and not from a device that does not listen.
    host.execute(c.type == 0 ? sim::DeviceMode::TextReceive : sim::DeviceMode::FramedReceive);
    runner->cmd_cmd_Click(17);
    EXPECT_TRUE(messages().contains(chosen)) << messages().toStdString();
    EXPECT_NE(window.status, kDone);
    // 0x1A, the DOS end-of-file character, is the end mark. Sending it after a failed read would
    // present an empty or cut text as a complete one.
    EXPECT_FALSE(w.port.written().contains('\x1A'));
    // The last listing, kept in the response file, is not lost to a send that never began.
    EXPECT_EQ(read_file(paths.response_path), listing.toLatin1());
}

INSTANTIATE_TEST_SUITE_P(Sends, BadSendFile,
                         ::testing::Values(SendCase{"TextVanished", 0, true},
                                           SendCase{"TextUnreadable", 0, false},
                                           SendCase{"FramedVanished", 1, true},
                                           SendCase{"FramedUnreadable", 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(BadPcFilesTest, AnUploadIntoAWorkingFolderThatCannotBeCreatedAsksThenStopsBeforeSending) {
    const QString blocker = write_file(QStringLiteral("blocker"), "a file, not a folder");
    // The parent of this folder is a regular file, so creating it fails for every user, root
    // included. Permissions alone would not stop root.
    Paths bad = make_paths(dir.path(), blocker + QStringLiteral("/work"));
    use_paths(bad);
    const QByteArray line = sim::listing_line(QStringLiteral("MEMO.TXT"), 7, {});
    // The entry holds the listing line as shown text and as raw bytes, both without the two bytes
    // of its line end.
    window.entries = {
        {QString::fromLatin1(line.left(line.size() - 2)), line.left(line.size() - 2)}};
    window.selected = {0};
    // The first answer tries another name, which fails in the same folder; the second, nullopt,
    // gives up. That ends the questions and leads to the "interrupted" status.
    w.dialogs.input_answers = {QStringLiteral("OTHER.TXT"), std::nullopt};
    runner->cmd_cmd_Click(10);
    EXPECT_EQ(w.port.written(), QByteArray()); // no CFU went out
    EXPECT_EQ(window.status, QStringLiteral("転送を中断しました"));
    EXPECT_TRUE(window.cancel_closing);
    EXPECT_NE(window.response, QStringLiteral("Receive OK"));
}

// An earlier file that could be written is not enough: the upload writes a new file beside it.
// A working folder that takes no new file is found before anything is sent. (In a child process
// without root's rights, so that the folder's permissions hold.)
TEST_F(BadPcFilesTest, AnUploadBesideAWritableFileInAFolderThatTakesNoNewFileSendsNothing) {
    const QString earlier = write_file(QStringLiteral("MEMO.TXT"), "earlier");
    // No write bit for anyone, so no new file can be made in the folder. The execute bits stay,
    // because without them even the existing file inside could not be reached.
    const auto read_only = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                           QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // Others may write the file, since the child may run as a user who does not own it. Only the
    // folder then stands in the upload's way.
    ASSERT_TRUE(QFile::setPermissions(earlier, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadOther |
                                                   QFileDevice::WriteOther));
    // Must come after the earlier file is written, as the folder takes no new file from here on.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), read_only));
    const QByteArray line = sim::listing_line(QStringLiteral("MEMO.TXT"), 7, {});
    window.entries = {
        {QString::fromLatin1(line.left(line.size() - 2)), line.left(line.size() - 2)}};
    window.selected = {0};
    w.dialogs.input_answers = {QStringLiteral("OTHER.TXT"), std::nullopt};
    // One bit for each failed check, so the child's single number can report several: 5 would mean
    // that something was sent and that the question did not come twice.
    constexpr int kSomethingSent = 1;
    constexpr int kWrongStatus = 2;
    constexpr int kNotAskedTwice = 4;
    // What the command changes in memory stays in the child, so port, status and dialogs are
    // checked inside it and only the number comes back.
    const int outcome = run_in_child(without_root(), [&] {
        runner->cmd_cmd_Click(10);
        int result = 0;
        if (!w.port.written().isEmpty())
            result |= kSomethingSent;
        if (window.status != QStringLiteral("転送を中断しました"))
            result |= kWrongStatus;
        // Two input dialogs are expected: one for the first failure and one after OTHER.TXT fails
        // as well.
        int asked = 0;
        for (const auto& shown : w.dialogs.shown)
            asked += shown.kind == QLatin1String("input") ? 1 : 0;
        if (asked != 2)
            result |= kNotAskedTwice;
        return result;
    });
    // Gives the owner write permission back so that the temporary folder can be removed. It stands
    // before the skip, so that path restores it too.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), read_only | QFileDevice::WriteOwner));
    if (outcome == kChildSetupFailed)
        GTEST_SKIP() << "this system does not let a child give up root's rights";
    EXPECT_EQ(outcome, 0);
    // Files, unlike memory, are shared with the child, so the parent can check here that the
    // upload left the earlier one alone.
    EXPECT_EQ(read_file(earlier), QByteArray("earlier"));
}

// A full disk while a listing arrives, as a file size limit in a child process: the last listing
// stays in the response file, the failure is shown and no list is.
TEST_F(BadPcFilesTest, AListingOntoAFullDiskKeepsTheLastListing) {
    const QByteArray last_listing = "OLD     .TXT        1\r\n";
    // Written by the parent, before the child's size limit applies, so all 23 bytes are in place.
    write_file(QStringLiteral("KORINTE.$$$"), last_listing);
    constexpr int kNoMessage = 1;
    constexpr int kListShown = 2;
    const int outcome = run_in_child(file_size_limit(5), [&] {
        runner->cmd_cmd_Click(7);
        int result = 0;
        if (!messages().contains(QStringLiteral("ファイルの保存でエラーが発生しました")))
            result |= kNoMessage;
        // Either sign counts as a shown list: the "done" response or entries in the window. A
        // result of 3 would mean that the message was missing too.
        if (window.response == QStringLiteral("取得完了") || !window.entries.isEmpty())
            result |= kListShown;
        return result;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(read_file(paths.response_path), last_listing);
}

TEST_F(BadPcFilesTest, AListingWhoseResponseFileCannotBeWrittenSaysSoAndShowsNoList) {
    const QString blocker = write_file(QStringLiteral("blocker"), "a file, not a folder");
    Paths bad = paths;
    // A path below a regular file cannot be opened at all, whereas in the full disk test it is the
    // writing that hits a limit.
    bad.response_path = blocker + QStringLiteral("/KORINTE.$$$");
    use_paths(bad);
    runner->cmd_cmd_Click(7);
    EXPECT_TRUE(messages().contains(QStringLiteral("ファイルの保存でエラーが発生しました")))
        << messages().toStdString();
    EXPECT_NE(window.response, QStringLiteral("取得完了"));
    EXPECT_TRUE(window.entries.isEmpty());
    // The next command is served normally.
    use_paths(make_paths(dir.path(), dir.path()));
    // Device, channel and port are the same as in the failed command, so this also shows that the
    // failure left no half-finished exchange behind.
    runner->cmd_cmd_Click(7);
    EXPECT_EQ(window.response, QStringLiteral("取得完了"));
}

} // namespace
} // namespace korinte::testing
