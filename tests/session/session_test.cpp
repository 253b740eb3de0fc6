/*
 * Runs a Session on simulated port, clock and dialogs, with a temporary folder for its files. The
 * first tests cover settings with and without write access, the response file and the port test,
 * none of which needs views. The last two attach RecordingViews, which turns what the session's
 * wizard and runner show into plain text. Wizard and runner exist only between attach_views and
 * detach_views, and the views need their session pointer set before the wizard runs.
 */
#include "datacomm/data_wizard.h"
#include "datacomm/wizard_view.h"
#include "pclink/bench_view.h"
#include "runner/command_runner.h"
#include "session/session.h"
#include "tests/support/virtual_world.h"
#include "ui/bench_response_text.h"
#include "ui/failure_text.h"
#include "ui/wizard_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::testing {
namespace {

// The bench and the wizard's panel as plain records.
class RecordingViews : public BenchView, public WizardView {
public:
    // Keeps only the latest response, as the text the user would read, so tests compare wording
    // and not the record's fields.
    void show_response(const BenchResponse& shown) override {
        response = bench_response_text(shown);
    }
    void clear_file_list() override { lines.clear(); }
    void add_file_list_line(const FileListEntry& entry) override { lines << entry.text; }
    void add_not_found_line() override { lines << not_found_line_text(); }
    // Fixed answers for a bench that points at all files of S1 but has no rows and no selection.
    QString drive_text() const override { return QStringLiteral("S1:"); }
    QString pattern_text() const override { return QStringLiteral("*.*"); }
    QList<FileListEntry> file_entries() const override { return {}; }
    QList<int> selected_rows() const override { return {}; }
    void move_to_row(int) override {}
    void set_row_selected(int, bool) override {}
    void show_step(TransferStep, const QString&) override {}
    // Reports that no file was chosen and leaves the last argument unchanged.
    bool pick_file(const QString&, qint16, QString&) override { return false; }
    void set_commands_enabled(bool) override {}
    // Adds to a list where the status is overwritten, so a test can check the order in which
    // panels appeared.
    void show_panel(Panel panel) override { panels << panel_name(panel); }
    void show_status(const QString& text) override { status = text; }
    // Shares the status field with show_status and show_verdict; whichever was called last is what
    // a test sees.
    void show_failure_status(const Failure& failure) override {
        status = bench_failure_status(failure);
    }
    void set_cancel_closing() override {}
    void show_steps(const WizardSteps& steps) override {
        instructions = wizard_instructions(steps);
    }
    void show_verdict(WizardVerdict verdict, int undecodable) override {
        status = wizard_verdict_text(verdict, undecodable);
    }
    // The answer is kept in the session and not here, so view and session cannot disagree about
    // it. Both methods need the session pointer to be set.
    int wizard_answer() const override { return session->wizard_answer(); }
    void set_wizard_answer(int answer) override { session->set_wizard_answer(answer); }

    // Not owned; each test sets it after creating its session.
    Session* session = nullptr;
    QString response, status, instructions;
    QStringList lines, panels;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // Both folders handed to the session are the same temporary one, so settings and response file
    // land side by side. Settings are not loaded yet; a test does that itself. The world is a
    // member and so outlives the session returned here.
    std::unique_ptr<Session> open(SettingsAccess access) {
        return std::make_unique<Session>(SessionServices{world.port, world.pump, world.clock,
                                                         world.timer, world.dialogs, temp.path(),
                                                         temp.path()},
                                         world.view, world.dialogs, access);
    }
    QString settings_path() const { return temp.filePath(QStringLiteral("KORINTE2.INI")); }
    // A missing file reads as empty, so tests that care about existence ask QFile::exists instead.
    QByteArray read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // ASSERT_TRUE leaves only this function, not the test that called it.
    void write(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir temp;
    VirtualWorld world;
};

TEST_F(SessionTest, ReadWriteCreatesAMissingSettingsFileWithTheDefaults) {
    auto session = open(SettingsAccess::ReadWrite);
    // False is the result of a load that went well, here even though the file had to be created
    // first.
    EXPECT_FALSE(session->load_settings());
    // Compared byte for byte: the order of the keys, the two spaces before each number and the CR
    // LF ends are all part of the format.
    EXPECT_EQ(read(settings_path()),
              QByteArray("TYPE =  0\r\nPORT =  0\r\nSPEED =  5\r\nIR =  0\r\n"));
    EXPECT_EQ(session->paths().settings_path, settings_path());
}

TEST_F(SessionTest, ReadOnlyUsesTheDefaultsAndWritesNothing) {
    auto session = open(SettingsAccess::ReadOnly);
    EXPECT_FALSE(session->load_settings());
    EXPECT_EQ(session->settings(), (Settings{0, 0, 5, 0}));
    // Gives the save something to write, so that the missing file proves the access mode held it
    // back and not a lack of changes.
    session->settings().PORT = 3;
    EXPECT_FALSE(session->save_settings());
    EXPECT_FALSE(QFile::exists(settings_path()));
}

TEST_F(SessionTest, ReadOnlyReadsAnExistingFileAndNeverRewritesIt) {
    // Keys in another order, uneven spacing and a comment line: any rewrite in the program's own
    // format would change these bytes.
    const QByteArray text = "SPEED=6\r\nTYPE = 1\r\n; a line of the user's own\r\n";
    write(settings_path(), text);
    auto session = open(SettingsAccess::ReadOnly);
    EXPECT_FALSE(session->load_settings());
    // Read-only access still takes values from the file: 6 here, where the default is 5.
    EXPECT_EQ(session->settings().SPEED, 6);
    EXPECT_EQ(session->settings().TYPE, 1);
    EXPECT_FALSE(session->save_settings());
    EXPECT_EQ(read(settings_path()), text);
}

TEST_F(SessionTest, ResponseFileMissingIsNoErrorAndLinesAreDecoded) {
    auto session = open(SettingsAccess::ReadOnly);
    EXPECT_FALSE(session->read_response_file().exists);
    // "予定表" in code page 932, then a second line.
    write(session->paths().response_path, "\x97\x5C\x92\xE8\x95\x5C TXT\r\nMEMO     TXT\r\n");
    // In code page 932 the first and third characters end in byte 0x5C, which is a backslash in
    // ASCII. Decoding must take the bytes in pairs to get them right. The line end after the
    // second line must not add an empty third one.
    const ResponseFileRead listing = session->read_response_file();
    EXPECT_TRUE(listing.exists);
    EXPECT_TRUE(listing.error.isEmpty());
    EXPECT_EQ(listing.lines,
              (QStringList{QStringLiteral("予定表 TXT"), QStringLiteral("MEMO     TXT")}));
}

TEST_F(SessionTest, PortTestReportsEveryTestedPort) {
    auto session = open(SettingsAccess::ReadOnly);
    QStringList lines;
    session->run_port_test([&lines](const QString& line) { lines << line; });
    // Six ports are tried in ascending order and each gives exactly one line, the first naming
    // COM1.
    EXPECT_EQ(world.port.opened_ports, (QList<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), QStringLiteral("COM1 はｻﾞｳﾙｽ/Wizとの接続に利用可能です"));
}

TEST_F(SessionTest, AbandoningEndsAWizardThatWaitsForItsAnswer) {
    auto session = open(SettingsAccess::ReadOnly);
    RecordingViews views;
    views.session = session.get();
    EXPECT_EQ(session->runner(), nullptr);
    session->attach_views(views, views, world.monitor);
    ASSERT_NE(session->wizard(), nullptr);
    ASSERT_NE(session->runner(), nullptr);
    // Must be scheduled before run_data_wizard, which does not return until the wizard ends. At
    // 500 ms of virtual time the wizard is waiting for an answer that no one gives.
    world.scheduler.schedule_at(500, [&session] { session->abandon(); });
    session->wizard()->set_transfer_mode(kTextReceive);
    EXPECT_FALSE(session->wizard()->run_data_wizard(temp.filePath(QStringLiteral("rec.txt")),
                                                    QStringLiteral("receive")));
    EXPECT_TRUE(session->flags().cancel_requested);
    // The wizard's panel appeared and the bench came back, so abandoning still goes through the
    // normal way out.
    EXPECT_EQ(views.panels, (QStringList{QStringLiteral("DISPATCH"), QStringLiteral("BENCH")}));
    // The receive was given up before it began, so not even an empty target file may exist.
    EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("rec.txt"))));
    // Detaching takes the runner away again, as it was before attach_views, so nothing is left
    // that could call the views.
    session->detach_views();
    EXPECT_EQ(session->runner(), nullptr);
}

TEST_F(SessionTest, AttachedRunnerWorksThroughTheGivenViews) {
    auto session = open(SettingsAccess::ReadOnly);
    ASSERT_FALSE(session->load_settings());
    RecordingViews views;
    views.session = session.get();
    session->attach_views(views, views, world.monitor);
    // Index 19 leaves the bench without touching the device.
    session->runner()->cmd_cmd_Click(19);
    EXPECT_EQ(views.panels, QStringList{QStringLiteral("MAIN")});
    // No port was opened, so the command did its work through the views alone.
    EXPECT_TRUE(world.port.opened_ports.isEmpty());
}

} // namespace
} // namespace korinte::testing
