// Every PC-link command of korinte-cli against every fault that applies to it, on korinte-sim over
// a pseudo-terminal. Each cell checks how the command ends (exit code and the cause it names),
// what it leaves on the PC and on the device (nothing short under a real name, no temporary but
// NAME.part), the backup's manifest, and that the next command on the same line succeeds.
#include "tests/cli/cli_process_fixture.h"

#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

namespace korinte::testing {
namespace {

enum class Command { List, Check, Get, Put, Delete, Backup, Continue, Restore };
enum class Fault { None, SilenceIn, Short, Refused, SlowAck, DiskFull, Sigint, Sigkill };
enum class Phase { None, Exchange, Transfer, LastBlock };

const char* command_name(Command c) {
    switch (c) {
    case Command::List:
        return "List";
    case Command::Check:
        return "Check";
    case Command::Get:
        return "Get";
    case Command::Put:
        return "Put";
    case Command::Delete:
        return "Delete";
    case Command::Backup:
        return "Backup";
    case Command::Continue:
        return "BackupContinue";
    case Command::Restore:
        return "Restore";
    }
    return "";
}

const char* fault_name(Fault f) {
    switch (f) {
    case Fault::None:
        return "NoFault";
    case Fault::SilenceIn:
        return "SilentMidFile";
    case Fault::Short:
        return "ShortFile";
    case Fault::Refused:
        return "Refused";
    case Fault::SlowAck:
        return "SlowAck";
    case Fault::DiskFull:
        return "DiskFull";
    case Fault::Sigint:
        return "Sigint";
    case Fault::Sigkill:
        return "Sigkill";
    }
    return "";
}

const char* phase_name(Phase p) {
    switch (p) {
    case Phase::None:
        return "";
    case Phase::Exchange:
        return "InCommandExchange";
    case Phase::Transfer:
        return "InTransfer";
    case Phase::LastBlock:
        return "AfterLastBlock";
    }
    return "";
}

constexpr int kKilled = -1; // the fixture's exit code for a process ended by a signal

// What the faulted file (B.DAT) is afterwards: on the PC for get and backup, on the device for
// put, delete and restore.
enum class Left {
    Earlier,        // exactly what was there before the command
    New,            // exactly what the command was to bring
    EarlierOrNew,   // one of the two, whole (a signal that races the end)
    Missing,        // not under its real name
    MissingOrWhole, // not under its real name, or whole (a backup stopped around it)
};

// How a backup's manifest ends: the final manifest with its end line, or only the one being
// written (a backup that was killed).
// A continued backup killed before it writes keeps the earlier run's record: unfinished.
enum class Record {
    None,
    Complete,
    Unfinished,
    Killed,
    UnfinishedOrComplete,
    KilledOrComplete,
    KilledOrUnfinished,
};

struct Cell {
    Command command;
    Fault fault;
    Phase phase;
    QList<int> exits;  // the exit codes a correct program may end with
    const char* cause; // text the message holds when the command fails
    Left left;
    Record record;
    bool next_is_continue; // the next command is backup --continue, which must complete
};

std::string cell_name(const ::testing::TestParamInfo<Cell>& info) {
    return std::string(command_name(info.param.command)) + "_" + fault_name(info.param.fault) +
           phase_name(info.param.phase);
}

void PrintTo(const Cell& c, std::ostream* out) {
    *out << command_name(c.command) << " " << fault_name(c.fault) << " " << phase_name(c.phase);
}

QByteArray pattern(qsizetype n, int seed) {
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<char>((i * seed + i / 251 + seed) & 0xFF);
    return data;
}

// B.DAT is the file every fault aims at: 24 frames of 253 bytes, long enough to be caught in
// the middle at 19200 bit/s.
const QByteArray kDeviceB = pattern(6000, 7);                   // on the device before the command
const QByteArray kNewB = pattern(6000, 13);                     // what put or restore brings
const QByteArray kEarlierB = "the earlier B.DAT, kept whole\n"; // on the PC before a get
const QByteArray kDeviceMemo = "memo on the device\r\n";
const QByteArray kBackedUpMemo = "memo as it was backed up\r\n";

// The sim's faults for a cell, and the line speed when a phase needs time.
QStringList sim_faults(const Cell& c) {
    switch (c.fault) {
    case Fault::SilenceIn:
        return {"--fault", "silence-in=B.DAT:1200"};
    case Fault::Short:
        return {"--fault", "short=B.DAT:600"};
    case Fault::Refused:
        // A listing of the whole drive names no file, so list meets a refused request.
        return {"--fault", c.command == Command::List ? "refuse=RFF" : "refuse-file=B.DAT"};
    case Fault::SlowAck:
        return {"--fault", "slow-ack=250"};
    case Fault::Sigint:
    case Fault::Sigkill:
        // The device holds its first ACK: the program is then inside the first command.
        if (c.phase == Phase::Exchange)
            return {"--fault", "slow-ack=1500:1"};
        return {};
    case Fault::None:
    case Fault::DiskFull:
        return {};
    }
    return {};
}

bool paced(const Cell& c) {
    return c.phase == Phase::Transfer || c.phase == Phase::LastBlock;
}

class CliFaultMatrixTest : public CliProcessTest, public ::testing::WithParamInterface<Cell> {
protected:
    void SetUp() override {
        CliProcessTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A small device: the two files the checks read, and a few small others.
        for (const char* big : {"FM0/PHOTO.DAT", "FM1/GAME.DAT"})
            ASSERT_TRUE(QFile::remove(device_file(QString::fromLatin1(big))));
        ASSERT_TRUE(write_all(device_file("S1/B.DAT"), kDeviceB));
        ASSERT_TRUE(write_all(device_file("S1/MEMO.TXT"), kDeviceMemo));
        out_folder = temp.filePath("out");
        backup_root = temp.filePath("backups");
        ASSERT_TRUE(QDir().mkpath(out_folder));
        ASSERT_TRUE(write_all(out_folder + "/B.DAT", kEarlierB));
        ASSERT_TRUE(write_all(out_folder + "/MEMO.TXT", kDeviceMemo));
        put_source = temp.filePath("put/B.DAT");
        ASSERT_TRUE(QDir().mkpath(temp.filePath("put")));
        ASSERT_TRUE(write_all(put_source, kNewB));
    }

    QStringList speed() const {
        return paced(GetParam()) ? QStringList{"--speed", "19200"} : QStringList{};
    }
    QStringList sim_options(const Cell& c) const {
        return QStringList{"--pace", paced(c) ? "auto" : "off"} + sim_faults(c);
    }

    void restart_sim(const QStringList& options) {
        if (sim.state() != QProcess::NotRunning) {
            sim.write("quit\n");
            if (!sim.waitForFinished(5000))
                sim.kill();
            sim.waitForFinished(2000);
        }
        QObject::disconnect(&sim, &QProcess::readyReadStandardError, nullptr, nullptr);
        earlier_log += sim_log;
        sim_log.clear();
        start_sim(options);
    }

    QStringList arguments(Command c) const {
        switch (c) {
        case Command::List:
            return {"list", "S1"};
        case Command::Check:
            return {"check", "S1", "B.DAT"};
        case Command::Get:
            return {"get", "S1", "B.DAT", "-o", out_folder};
        case Command::Put:
            return {"put", "S1", put_source};
        case Command::Delete:
            return {"delete", "S1", "B.DAT", "--yes"};
        case Command::Backup:
            return {"backup", "-o", backup_root};
        case Command::Continue:
            return {"backup", "--continue", "-o", backup_root};
        case Command::Restore:
            return {"restore", restore_folder, "--yes"};
        }
        return {};
    }

    // The backup folders below the root, oldest first.
    QStringList backup_folders() const {
        QStringList folders;
        for (const QString& name :
             QDir(backup_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            folders << backup_root + QLatin1Char('/') + name;
        return folders;
    }

    // What each command needs before it runs: an earlier backup to continue or to restore,
    // made on a sim of its own so the cell's faults do not touch it.
    void prepare_command(const Cell& c) {
        if (c.command == Command::Continue) {
            // An unfinished backup: B.DAT was refused, everything else was saved.
            restart_sim({"--pace", "off", "--fault", "refuse-file=B.DAT"});
            const CliResult first = run_cli({"backup", "-o", backup_root});
            ASSERT_EQ(first.exit_code, 1) << ::testing::PrintToString(first);
            ASSERT_EQ(backup_folders().size(), 1);
        }
        if (c.command == Command::Restore) {
            // A whole backup of the device as it was; the device has changed since.
            ASSERT_TRUE(write_all(device_file("S1/B.DAT"), kNewB));
            ASSERT_TRUE(write_all(device_file("S1/MEMO.TXT"), kBackedUpMemo));
            restart_sim({"--pace", "off"});
            const CliResult first = run_cli({"backup", "-o", backup_root});
            ASSERT_EQ(first.exit_code, 0) << ::testing::PrintToString(first);
            ASSERT_EQ(backup_folders().size(), 1);
            restore_folder = backup_folders().constFirst();
            ASSERT_TRUE(write_all(device_file("S1/B.DAT"), kDeviceB));
            ASSERT_TRUE(write_all(device_file("S1/MEMO.TXT"), kDeviceMemo));
        }
        restart_sim(sim_options(c));
    }

    // The sim's line that marks the phase a signal is sent in, and how long after it.
    std::pair<const char*, int> phase_mark(const Cell& c) const {
        const bool sends = c.command == Command::Put || c.command == Command::Restore;
        switch (c.phase) {
        case Phase::Exchange:
            return {"holds its ACK", 300};
        case Phase::Transfer:
            return {sends ? "download of S1:B.DAT begins" : "upload of S1:B.DAT begins", 700};
        case Phase::LastBlock:
            return {sends ? "download of S1:B.DAT: last block in" : "RFU S1:B.DAT: 6000 bytes in",
                    0};
        case Phase::None:
            break;
        }
        return {"", 0};
    }

    CliResult run_cell(const Cell& c) {
        QProcess cli;
        prepare(cli, speed() + arguments(c.command));
        if (c.fault == Fault::DiskFull) {
            // The PC's disk has room for 2 000 bytes a file: writing more fails with EFBIG
            // ("File too large") instead of killing the program with SIGXFSZ. A real ENOSPC
            // needs a small mount, which needs privileges the suite does not have.
            cli.setChildProcessModifier([] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{2000, 2000};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(99);
            });
        }
        QByteArray err;
        QObject::connect(&cli, &QProcess::readyReadStandardError,
                         [&] { err += cli.readAllStandardError(); });
        cli.start();
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000)) {
            ADD_FAILURE() << "korinte-cli did not start";
            return {};
        }
        if (c.fault == Fault::Sigint || c.fault == Fault::Sigkill) {
            const std::pair<const char*, int> phase = phase_mark(c);
            const char* mark = phase.first;
            const int delay_ms = phase.second;
            const bool seen = wait_for(
                [&] { return sim_log.contains(mark) || cli.state() == QProcess::NotRunning; },
                30000);
            EXPECT_TRUE(seen && sim_log.contains(mark)) << "the phase never came: " << mark << "\n"
                                                        << err.toStdString();
            if (delay_ms > 0)
                QThread::msleep(static_cast<unsigned long>(delay_ms));
            if (cli.state() != QProcess::NotRunning)
                ::kill(static_cast<pid_t>(cli.processId()),
                       c.fault == Fault::Sigint ? SIGINT : SIGKILL);
        }
        CliResult r = finish(cli, 60000);
        r.err = err + r.err;
        return r;
    }

    // B.DAT where the cell's command leaves it.
    QString faulted_file(const Cell& c) const {
        switch (c.command) {
        case Command::Get:
            return out_folder + "/B.DAT";
        case Command::Backup:
        case Command::Continue:
            return backup_folders().isEmpty() ? QString()
                                              : backup_folders().constLast() + "/S1/B.DAT";
        case Command::List:
        case Command::Check:
        case Command::Put:
        case Command::Delete:
        case Command::Restore:
            break;
        }
        return device_file("S1/B.DAT");
    }

    QByteArray before(const Cell& c) const {
        return c.command == Command::Get ? kEarlierB : kDeviceB;
    }
    QByteArray brought(const Cell& c) const {
        switch (c.command) {
        case Command::Get:
        case Command::Backup:
        case Command::Continue:
            return kDeviceB;
        case Command::Put:
        case Command::Restore:
            return kNewB;
        case Command::List:
        case Command::Check:
        case Command::Delete:
            break;
        }
        return {};
    }

    void check_left(const Cell& c) const {
        const QString path = faulted_file(c);
        const bool there = !path.isEmpty() && QFile::exists(path);
        const QByteArray now = there ? read_all(path) : QByteArray();
        const std::string shown =
            there ? "B.DAT holds " + std::to_string(now.size()) + " bytes" : "no B.DAT";
        switch (c.left) {
        case Left::Earlier:
            EXPECT_EQ(now, before(c)) << shown;
            break;
        case Left::New:
            EXPECT_EQ(now, brought(c)) << shown;
            break;
        case Left::EarlierOrNew:
            EXPECT_TRUE(now == before(c) || now == brought(c)) << shown;
            break;
        case Left::Missing:
            EXPECT_FALSE(there) << shown;
            break;
        case Left::MissingOrWhole:
            EXPECT_TRUE(!there || now == brought(c)) << shown;
            break;
        }
    }

    // In a folder the command writes in: every file is one it was meant to hold, whole, or the
    // NAME.part of one of them. A killed get may leave its private folder (.NAME.XXXXXX/), which
    // cannot be removed by a program that is killed; the next get of NAME removes it.
    void check_folder(const QString& folder, const QMap<QString, QByteArray>& whole,
                      bool killed_get = false) const {
        static const QRegularExpression private_folder(QStringLiteral("^\\.(.+)\\.[^./]{6}/"));
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(folder).relativeFilePath(path);
            const QRegularExpressionMatch staged = private_folder.match(relative);
            if (killed_get && staged.hasMatch() && whole.contains(staged.captured(1)))
                continue;
            if (relative.endsWith(QLatin1String(".part"))) {
                EXPECT_TRUE(whole.contains(relative.chopped(5)))
                    << "a stray temporary: " << relative.toStdString();
                continue;
            }
            if (!whole.contains(relative)) {
                ADD_FAILURE() << "a file nobody asked for: " << relative.toStdString();
                continue;
            }
            if (!whole.value(relative).isNull()) {
                EXPECT_EQ(read_all(path), whole.value(relative))
                    << relative.toStdString() << " is not whole";
            }
        }
    }

    // Every device file the backup can hold, as the device had it; null for the manifest and
    // the listings, checked apart.
    QMap<QString, QByteArray> backup_contents() const {
        QMap<QString, QByteArray> whole;
        QDirIterator it(device_folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(device_folder).relativeFilePath(it.next());
            if (!relative.startsWith(QLatin1String("datacomm/")) &&
                relative != QLatin1String("README.md"))
                whole.insert(relative, read_all(device_file(relative)));
        }
        whole.insert(QStringLiteral("S1/B.DAT"), kDeviceB);
        whole.insert(QStringLiteral("S1/MEMO.TXT"), kDeviceMemo);
        for (const char* drive : {"S1", "S2", "FM0", "FM1"})
            whole.insert(QStringLiteral("listing_%1.txt").arg(QLatin1String(drive)), QByteArray());
        whole.insert(QStringLiteral("manifest.tsv"), QByteArray());
        return whole;
    }

    void check_files(const Cell& c) const {
        check_left(c);
        QMap<QString, QByteArray> whole;
        switch (c.command) {
        case Command::Get:
            // The earlier file is whole or the new one is; never a part under the real name.
            whole.insert(QStringLiteral("B.DAT"), QByteArray());
            whole.insert(QStringLiteral("MEMO.TXT"), kDeviceMemo);
            check_folder(out_folder, whole, c.fault == Fault::Sigkill);
            break;
        case Command::Backup:
        case Command::Continue:
            for (const QString& folder : backup_folders())
                check_folder(folder, backup_contents());
            break;
        case Command::Put:
        case Command::Restore:
        case Command::List:
        case Command::Check:
        case Command::Delete:
            // The device keeps whole files only: each one as it was or as it was to become.
            EXPECT_TRUE(read_all(device_file("S1/MEMO.TXT")) == kDeviceMemo ||
                        read_all(device_file("S1/MEMO.TXT")) == kBackedUpMemo);
            EXPECT_EQ(QDir(temp.filePath("put")).entryList(QDir::Files), QStringList{"B.DAT"});
            EXPECT_EQ(read_all(put_source), kNewB);
            break;
        }
    }

    // The manifest of the newest backup, its end line and B.DAT's row.
    void check_record(const Cell& c) const {
        if (c.record == Record::None)
            return;
        ASSERT_FALSE(backup_folders().isEmpty());
        const QString folder = backup_folders().constLast();
        const QByteArray text = read_all(folder + "/manifest.tsv");
        const bool running = QFile::exists(folder + "/manifest.tsv.part");
        // A backup that ended renames its record: none is left being written.
        const bool complete = !running && text.contains("#end\tcomplete");
        const bool unfinished = !running && text.contains("#end\tunfinished");
        const bool killed = running && !read_all(folder + "/manifest.tsv.part").contains("#end");
        switch (c.record) {
        case Record::Complete:
            EXPECT_TRUE(complete) << text.toStdString();
            break;
        case Record::Unfinished:
            EXPECT_TRUE(unfinished) << text.toStdString();
            break;
        case Record::Killed:
            EXPECT_TRUE(killed) << text.toStdString();
            break;
        case Record::UnfinishedOrComplete:
            EXPECT_TRUE(unfinished || complete) << text.toStdString();
            break;
        case Record::KilledOrComplete:
            EXPECT_TRUE(killed || complete) << text.toStdString();
            break;
        case Record::KilledOrUnfinished:
            EXPECT_TRUE(killed || unfinished) << text.toStdString();
            break;
        case Record::None:
            break;
        }
        if (unfinished && c.fault != Fault::Sigint && c.fault != Fault::Sigkill) {
            // The file the fault hit is named in its row, as failed, and the row's note names
            // what arrived of it when that is kept beside it.
            const QList<QByteArray> lines = text.split('\n');
            const QList<QByteArray> header = lines.value(0).split('\t');
            const qsizetype name = header.indexOf(QByteArray("name"));
            const qsizetype state = header.indexOf(QByteArray("state"));
            const qsizetype note = header.indexOf(QByteArray("note"));
            ASSERT_GE(name, 0) << text.toStdString();
            ASSERT_GE(state, 0) << text.toStdString();
            ASSERT_GE(note, 0) << text.toStdString();
            const bool part_kept = QFile::exists(folder + "/S1/B.DAT.part");
            int rows = 0;
            for (const QByteArray& line : lines) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.value(0) != "S1" || fields.value(name) != "B.DAT")
                    continue;
                ++rows;
                EXPECT_EQ(fields.value(state), "failed") << line.toStdString();
                EXPECT_EQ(fields.value(note).contains("part=B.DAT.part"), part_kept)
                    << line.toStdString();
            }
            EXPECT_EQ(rows, 1) << text.toStdString();
        }
    }

    void check_next_command(const Cell& c) {
        if (c.next_is_continue) {
            const CliResult next = run_cli(speed() + arguments(Command::Continue));
            EXPECT_EQ(next.exit_code, 0) << "the next command: " << ::testing::PrintToString(next);
            ASSERT_FALSE(backup_folders().isEmpty());
            const QString folder = backup_folders().constLast();
            EXPECT_TRUE(read_all(folder + "/manifest.tsv").contains("#end\tcomplete"));
            EXPECT_EQ(read_all(folder + "/S1/B.DAT"), kDeviceB);
            check_folder(folder, backup_contents());
            return;
        }
        // A device that refuses every listing is asked something else.
        const bool listing_refused = c.command == Command::List && c.fault == Fault::Refused;
        const CliResult next =
            run_cli(speed() + (listing_refused ? QStringList{"check", "S1", "MEMO.TXT"}
                                               : QStringList{"list", "S1"}));
        EXPECT_EQ(next.exit_code, 0) << "the next command: " << ::testing::PrintToString(next);
        // check prints the file as list does.
        EXPECT_TRUE(next.out_text().contains(QStringLiteral("MEMO.TXT\t")))
            << next.out.toStdString();
    }

    // After a killed get, the next get of the same file brings it whole and removes the private
    // folder the killed one left.
    void check_next_get_cleans_up(const Cell& c) {
        if (c.command != Command::Get || c.fault != Fault::Sigkill)
            return;
        const CliResult next = run_cli(speed() + arguments(Command::Get));
        EXPECT_EQ(next.exit_code, 0) << "the next get: " << ::testing::PrintToString(next);
        EXPECT_EQ(read_all(out_folder + "/B.DAT"), kDeviceB);
        EXPECT_EQ(
            QDir(out_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"B.DAT", "MEMO.TXT"}));
    }

    QString out_folder, backup_root, put_source, restore_folder;
    QByteArray earlier_log;
};

TEST_P(CliFaultMatrixTest, EndsTruthfullyAndLeavesTheLineUsable) {
    const Cell& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare_command(c));
    const CliResult r = run_cell(c);
    EXPECT_TRUE(c.exits.contains(r.exit_code)) << "exit " << r.exit_code << "\n"
                                               << ::testing::PrintToString(r);
    if (r.exit_code != 0 && r.exit_code != kKilled) {
        for (const QString& cause : QString::fromUtf8(c.cause).split(QLatin1Char('|')))
            EXPECT_TRUE(r.err_text().contains(cause))
                << "the message does not say " << cause.toStdString() << ":\n"
                << r.err.toStdString();
    }
    if (r.exit_code == 0 && c.fault == Fault::None) {
        if (c.command == Command::List) {
            EXPECT_TRUE(r.out_text().contains(QStringLiteral("B.DAT\t6000\t")))
                << r.out_text().toStdString();
        }
        if (c.command == Command::Check) {
            // As list prints the file: name, size, date.
            EXPECT_TRUE(r.out_text().contains(QStringLiteral("B.DAT\t6000\t")))
                << r.out_text().toStdString();
        }
    }
    check_files(c);
    check_record(c);
    check_next_command(c);
    check_next_get_cleans_up(c);
}

// The table. Exit codes: 0 done, 1 refused or not found, 4 the device did not answer, 5 a file
// on the PC, 130 interrupted; kKilled for SIGKILL.
Cell cell(Command command, Fault fault, Phase phase, QList<int> exits, const char* cause, Left left,
          Record record = Record::None, bool next_is_continue = false) {
    return {command, fault, phase, std::move(exits), cause, left, record, next_is_continue};
}

std::vector<Cell> matrix() {
    using C = Command;
    using F = Fault;
    using P = Phase;
    using L = Left;
    using R = Record;
    const char* refused = "refused";
    const char* silent = "the device did not answer";
    const char* interrupted = "interrupted";
    const char* sizes = "600|6000"; // the short copy is named by both its sizes
    const char* too_large = "File too large";
    std::vector<Cell> cells;
    // No fault, and a device slow to ACK: everything is done.
    for (const F f : {F::None, F::SlowAck}) {
        cells.push_back(cell(C::List, f, P::None, {0}, "", L::Earlier));
        cells.push_back(cell(C::Check, f, P::None, {0}, "", L::Earlier));
        cells.push_back(cell(C::Get, f, P::None, {0}, "", L::New));
        cells.push_back(cell(C::Put, f, P::None, {0}, "", L::New));
        cells.push_back(cell(C::Delete, f, P::None, {0}, "", L::Missing));
        cells.push_back(cell(C::Backup, f, P::None, {0}, "", L::New, R::Complete));
        cells.push_back(cell(C::Continue, f, P::None, {0}, "", L::New, R::Complete));
        cells.push_back(cell(C::Restore, f, P::None, {0}, "", L::New));
    }
    // The device falls silent 1 200 bytes into B.DAT (once: the next upload is whole).
    cells.push_back(cell(C::Get, F::SilenceIn, P::None, {4}, silent, L::Earlier));
    cells.push_back(
        cell(C::Backup, F::SilenceIn, P::None, {4}, silent, L::Missing, R::Unfinished, true));
    cells.push_back(
        cell(C::Continue, F::SilenceIn, P::None, {4}, silent, L::Missing, R::Unfinished, true));
    // B.DAT is listed at 6 000 bytes but its upload ends after 600.
    cells.push_back(cell(C::Get, F::Short, P::None, {1}, sizes, L::Earlier));
    cells.push_back(cell(C::Backup, F::Short, P::None, {1}, sizes, L::Missing, R::Unfinished));
    cells.push_back(cell(C::Continue, F::Short, P::None, {1}, sizes, L::Missing, R::Unfinished));
    // Every request for B.DAT is refused (list: every listing).
    cells.push_back(cell(C::List, F::Refused, P::None, {1}, refused, L::Earlier));
    cells.push_back(cell(C::Check, F::Refused, P::None, {1}, refused, L::Earlier));
    cells.push_back(cell(C::Get, F::Refused, P::None, {1}, refused, L::Earlier));
    cells.push_back(cell(C::Put, F::Refused, P::None, {1}, refused, L::Earlier));
    cells.push_back(cell(C::Delete, F::Refused, P::None, {1}, refused, L::Earlier));
    cells.push_back(
        cell(C::Backup, F::Refused, P::None, {1}, "B.DAT|refused", L::Missing, R::Unfinished));
    cells.push_back(
        cell(C::Continue, F::Refused, P::None, {1}, "B.DAT|refused", L::Missing, R::Unfinished));
    cells.push_back(cell(C::Restore, F::Refused, P::None, {1}, "B.DAT|refused", L::Earlier));
    // The PC's disk takes no file larger than 2 000 bytes.
    cells.push_back(cell(C::Get, F::DiskFull, P::None, {5}, too_large, L::Earlier));
    cells.push_back(
        cell(C::Backup, F::DiskFull, P::None, {5}, too_large, L::Missing, R::Unfinished, true));
    cells.push_back(
        cell(C::Continue, F::DiskFull, P::None, {5}, too_large, L::Missing, R::Unfinished, true));
    // SIGINT and SIGKILL in each phase. A signal after the last block races the command's
    // end: it may end done, with the new file whole, or interrupted, with either file whole.
    for (const F f : {F::Sigint, F::Sigkill}) {
        const bool i = f == F::Sigint;
        const int stopped = i ? 130 : kKilled;
        const char* why = i ? interrupted : "";
        for (const C c : {C::List, C::Check, C::Get, C::Put, C::Delete, C::Restore})
            cells.push_back(cell(c, f, P::Exchange, {stopped}, why, L::Earlier));
        cells.push_back(cell(C::Backup, f, P::Exchange, {stopped}, why, L::Missing,
                             i ? R::Unfinished : R::Killed, true));
        cells.push_back(cell(C::Continue, f, P::Exchange, {stopped}, why, L::Missing,
                             i ? R::Unfinished : R::KilledOrUnfinished, true));
        for (const C c : {C::Get, C::Put, C::Restore}) {
            cells.push_back(cell(c, f, P::Transfer, {stopped}, why, L::Earlier));
            cells.push_back(cell(c, f, P::LastBlock, {0, stopped}, why, L::EarlierOrNew));
        }
        for (const C c : {C::Backup, C::Continue}) {
            cells.push_back(cell(c, f, P::Transfer, {stopped}, why, L::Missing,
                                 i ? R::Unfinished : R::Killed, true));
            cells.push_back(cell(c, f, P::LastBlock, {0, stopped}, why, L::MissingOrWhole,
                                 i ? R::UnfinishedOrComplete : R::KilledOrComplete, true));
        }
    }
    return cells;
}

INSTANTIATE_TEST_SUITE_P(Cells, CliFaultMatrixTest, ::testing::ValuesIn(matrix()), cell_name);

} // namespace
} // namespace korinte::testing
