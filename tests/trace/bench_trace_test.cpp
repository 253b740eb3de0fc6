// Every bench command, run through a session against the virtual device, with every byte that
// crosses the line recorded in turn. The recording must match the one kept beside this test
// byte for byte: a change inside the program may move code, never the wire.
//
// To record it anew (only when the wire is meant to change), run this test with
// KORINTE_BENCH_TRACE_OUT set to a path and copy that file over bench_commands.trace.

#include "backup/backup_macros.h"
#include "backup/backup_view.h"
#include "runner/command_runner.h"
#include "session/session.h"
#include "sim/core/virtual_device.h"
#include "tests/sim/device_on_fake_port.h"
#include "tests/soak/recording_window.h"
#include "tests/support/virtual_world.h"
#include "ui/macro_words.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace korinte::testing {
namespace {

// The bytes of both directions in the order they crossed, a run of one direction kept as one.
class LineTrace {
public:
    // Ends the open run first, so bytes sent before the marker stay above it even when the next
    // command starts in the same direction.
    void mark(const QString& what) {
        close_run();
        text_ += QStringLiteral("# ") + what + QLatin1Char('\n');
    }
    // Calls in one direction pile up in run_ until the direction turns, so the trace does not
    // depend on how a sender splits its writes: writes of 3 and 5 bytes give the same line as one
    // of 8.
    void add(char direction, const QByteArray& bytes) {
        if (direction != direction_)
            close_run();
        direction_ = direction;
        run_ += bytes;
    }
    // Closes the last run, which no later turn of direction would write out. Called in the middle
    // of a run, it would split that run in two.
    QString text() {
        close_run();
        return text_;
    }

private:
    // Writes the run as lines of up to 32 bytes in hex, each led by its direction: 70 bytes give
    // lines of 32, 32 and 6. An empty run writes nothing, which lets mark() and the first add()
    // call it freely.
    void close_run() {
        for (qsizetype at = 0; at < run_.size(); at += 32)
            text_ += QString::fromLatin1(QByteArray(1, direction_) + ' ' +
                                         run_.mid(at, 32).toHex(' ') + '\n');
        run_.clear();
        direction_ = 0;
    }
    QString text_;
    QByteArray run_;
    char direction_ = 0;
};

// Answers the backup macros without a user, the same way on each run: yes to questions, and the
// first folder offered.
class ChosenBackupView : public BackupView {
public:
    const MacroWords& macro_words() const override { return words_; }
    QStringList drive_items() const override {
        // S2 is offered here though sample_files() gives the device only S1 and FM0. The names
        // carry a colon here and none in the device's own store.
        return {QStringLiteral("S1:"), QStringLiteral("S2:"), QStringLiteral("FM0:")};
    }
    bool ask_yes_by_default(const QString&, const QString&) override { return true; }
    std::optional<QString> choose_backup_folder(const QString&,
                                                const QStringList& candidates) override {
        // With no candidates the choice is empty; first() on an empty list is not allowed.
        if (candidates.isEmpty())
            return std::nullopt;
        return candidates.first();
    }
    void show_details(const QStringList&) override {}

private:
    WindowMacroWords words_;
};

// Repeatable contents that are not the same in each 256 bytes: the i / 256 term moves every
// further stretch on by one. With seed 37, byte 0 is 0, byte 7 is 259 & 0xFF = 3, and byte 256 is
// 1 where the product alone would give 0 again.
QByteArray binary(qsizetype n, int seed) {
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<char>((i * seed + i / 256) & 0xFF);
    return data;
}

sim::DeviceFiles sample_files() {
    sim::DeviceFiles files;
    // A fixed time for new files, so that no date on the line can come from the day the test runs.
    files.now_for_new_files = QDateTime(QDate(2024, 1, 2), QTime(3, 4));
    files.add_drive(QStringLiteral("S1"));
    files.add_drive(QStringLiteral("FM0"));
    files.store(QStringLiteral("S1"), QStringLiteral("MEMO.TXT"), "hello\r\n");
    files.store(QStringLiteral("S1"), QStringLiteral("GAME.BAS"), binary(600, 37));
    files.store(QStringLiteral("S1"), QStringLiteral("予定表.TXT"), "\x97\x5C\x92\xE8\r\n");
    files.store(QStringLiteral("FM0"), QStringLiteral("PHOTO.DAT"), binary(900, 11));
    return files;
}

// Joins a session and a virtual device through the fake port, with the trace tapped into both
// directions. Time is virtual and the dates are fixed, so two runs can be compared byte for byte.
class BenchTrace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        session = std::make_unique<Session>(SessionServices{world.port, world.pump, world.clock,
                                                            world.timer, world.dialogs, work.path(),
                                                            work.path()},
                                            world.view, world.dialogs, SettingsAccess::ReadOnly);
        ASSERT_FALSE(session->load_settings());
        session->attach_views(window, window, world.monitor, &backup_view);
        // The backup macros are fetched after attach_views(), which hands the session the backup
        // view.
        ASSERT_NE(session->backup_macros(), nullptr);
        session->backup_macros()->set_clock(
            [] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });

        // The host has to exist before the taps below: they save the handlers in place at that
        // moment and pass the bytes on to them, and calling an empty std::function throws.
        host = std::make_unique<DeviceOnFakePort>(world, device);
        host->set_line_rate({9600, 10});
        const std::function<void(const QByteArray&)> to_device = world.port.on_write;
        world.port.on_write = [this, to_device](const QByteArray& bytes) {
            // Recorded before it is passed on, since the device may answer inside that call and
            // its reply would then stand ahead of the bytes it answers.
            trace.add('>', bytes);
            to_device(bytes);
        };
        const std::function<void(const QByteArray&)> to_pc = device.on_output;
        device.on_output = [this, to_pc](const QByteArray& bytes) {
            trace.add('<', bytes);
            to_pc(bytes);
        };
    }
    // The host goes while the trace, the device and the world are all still alive; by member order
    // alone the trace would be destroyed before it.
    void TearDown() override { host.reset(); }

    // Runs one command under its own marker. The text in what is part of the trace, so changing a
    // label also changes the comparison with the kept file.
    void press(int index, const QString& what) {
        trace.mark(QStringLiteral("cmd_cmd %1: %2").arg(index).arg(what));
        window.clear_shown();
        session->runner()->cmd_cmd_Click(index);
        // Whatever the device still says after the command belongs to it.
        const qint64 until = world.scheduler.now_ms() + 3000;
        // A wait can end early at an event, so the loop asks again for what is left: after an
        // event at 400 ms, for 2600 ms more.
        while (world.scheduler.now_ms() < until)
            world.pump.wait_for_activity(static_cast<int>(until - world.scheduler.now_ms()));
    }
    // Selects rows by the start of their text, in row order whatever the order of names. It reads
    // window.entries, so a listing must have filled them; a name without a row selects nothing.
    void select_listed(const QStringList& names) {
        window.selected.clear();
        for (int row = 0; row < window.entries.size(); ++row)
            for (const QString& name : names)
                if (window.entries[row].text.startsWith(name))
                    window.selected.append(row);
    }
    QString pc_file(const QString& name, const QByteArray& contents) {
        const QString path = QDir(work.path()).filePath(QStringLiteral("send/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    QTemporaryDir work;
    VirtualWorld world;
    RecordingWindow window;
    ChosenBackupView backup_view;
    // Declared after the world, the window and the backup view it is given, so it is destroyed
    // before them.
    std::unique_ptr<Session> session;
    sim::VirtualDevice device{sample_files()};
    std::unique_ptr<DeviceOnFakePort> host;
    LineTrace trace;
};

TEST_F(BenchTrace, EveryBenchCommandPutsTheRecordedBytesOnTheLine) {
    const char* const singles[] = {"CFV", "CFF", "CFD", "CFC", "CFU", "CLE"};
    for (int index = 0; index < 6; ++index)
        press(index, QString::fromLatin1(singles[index]));

    window.pattern = QStringLiteral("MEMO.TXT");
    press(6, QStringLiteral("check MEMO.TXT"));
    window.pattern = QStringLiteral("NONE.TXT");
    press(6, QStringLiteral("check of a missing file"));
    window.pattern = QStringLiteral("*.ZZZ");
    press(7, QStringLiteral("listing of nothing"));
    window.pattern = QStringLiteral("*.*");
    press(7, QStringLiteral("listing of S1"));

    select_listed({QStringLiteral("MEMO"), QStringLiteral("GAME")});
    press(10, QStringLiteral("upload of two listed files"));

    window.entries = {{pc_file(QStringLiteral("NEW.TXT"), "new file\r\n"), {}},
                      {pc_file(QStringLiteral("BIG.DAT"), binary(1000, 5)), {}}};
    // The selected rows belonged to the device listing that the PC files have just replaced.
    window.selected.clear();
    press(8, QStringLiteral("download of the send list"));

    window.entries.clear();
    window.file_to_pick = pc_file(QStringLiteral("PICKED.BAS"), "10 PRINT\r\n");
    press(13, QStringLiteral("chosen file downloaded"));

    // The entries were emptied above, and the files just sent need rows before they can be
    // selected for deletion.
    press(7, QStringLiteral("listing of S1 again"));
    // The recording dialogs answer No when no answer is queued, so the delete needs this Yes.
    world.dialogs.confirm_answers = {true};
    select_listed({QStringLiteral("NEW"), QStringLiteral("PICKED")});
    press(9, QStringLiteral("delete of two listed files"));

    press(11, QStringLiteral("the common start alone"));
    press(12, QStringLiteral("every drive listed"));
    window.drive = QStringLiteral("S1:");
    press(14, QStringLiteral("drive S1 copied"));
    press(15, QStringLiteral("full backup"));
    // Taken straight out of the device's store after the full backup, so the restore starts with a
    // file absent from the device.
    device.files().remove(QStringLiteral("S1"), QStringLiteral("MEMO.TXT"));
    world.dialogs.confirm_answers = {true};
    press(16, QStringLiteral("full restore"));

    host->execute(sim::DeviceMode::TextReceive);
    window.file_to_pick = pc_file(QStringLiteral("DATA.TXT"), "SCHEDULE\r\nLINE 2\r\n");
    press(17, QStringLiteral("text sent over the cable"));
    device.set_send_data("TEL 03-1234\r\nTEL 06-9876\r\n");
    // The device starts 50 ms later in virtual time, once press() has set its marker and begun the
    // receive, so its bytes fall under the right command.
    host->execute_at(world.scheduler.now_ms() + 50, sim::DeviceMode::TextSend);
    press(18, QStringLiteral("text received over the cable"));
    session->settings().TYPE = 1; // infrared: the transfers go in numbered frames
    host->execute(sim::DeviceMode::FramedReceive);
    press(17, QStringLiteral("framed send over infrared"));
    device.set_send_data("MEMO 1\r\nMEMO 2\r\n");
    host->execute_at(world.scheduler.now_ms() + 50, sim::DeviceMode::FramedSend);
    press(18, QStringLiteral("framed receive over infrared"));
    session->settings().TYPE = 0;
    host->execute(sim::DeviceMode::PcLink);

    press(19, QStringLiteral("close"));
    press(20, QStringLiteral("no action"));

    const QString recorded = trace.text();
    // Written before the comparison, so a run whose bytes differ from the kept trace still leaves
    // the new recording behind.
    if (const QString out = qEnvironmentVariable("KORINTE_BENCH_TRACE_OUT"); !out.isEmpty()) {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(recorded.toUtf8());
    }
    // QStringLiteral needs KORINTE_BENCH_TRACE to be a string literal, set by the build.
    QFile golden(QStringLiteral(KORINTE_BENCH_TRACE));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << KORINTE_BENCH_TRACE;
    const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'));
    const QStringList got = recorded.split(QLatin1Char('\n'));
    // The first line that differs, with the command it belongs to, says more than the whole.
    QString command;
    // Goes to the end of the longer list, with "(end)" for lines past the shorter one, so a trace
    // that merely stops early does not pass.
    for (qsizetype i = 0; i < std::max(expected.size(), got.size()); ++i) {
        const QString want = expected.value(i, QStringLiteral("(end)"));
        const QString have = got.value(i, QStringLiteral("(end)"));
        // Updated before the check, so a difference in a marker line is reported under that
        // marker, in the kept trace's words.
        if (want.startsWith(QLatin1Char('#')))
            command = want;
        ASSERT_EQ(have.toStdString(), want.toStdString())
            << "line " << i + 1 << " of the trace, in " << command.toStdString();
    }
}

} // namespace
} // namespace korinte::testing
