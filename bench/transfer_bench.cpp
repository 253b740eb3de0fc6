// Measures the program's transfers end to end: the real window, driven by its bench buttons, on
// the real serial port layer, against korinte-sim on a pseudo-terminal. Prints one table.
//
//  - file bytes/s of a 50 KB upload and download over the cable (19200 8N1) and of a framed
//    infrared send and receive (9600 8O1), the device pacing the line, against the ceiling the
//    protocol's own bytes allow: every byte both sides put on the wire during the transfer (as
//    the device counts them), each taking its bits at the line rate, one after another, since
//    the two sides take turns;
//  - the same four unpaced, for a 1 MB file;
//  - the process's CPU time while a PC-link exchange waits out its 10 s silence limit;
//  - the median time from the device's last byte on the line to the PC's next byte (the device
//    measures it), over the paced and over the unpaced transfers, and beside it the same for a
//    bare echo on a pseudo-terminal with both ends asleep (pty_answer_floor), the floor under
//    the paced figures on this machine;
//  - the process's peak resident memory (VmHWM) after the 1 MB transfers;
//  - korinte-cli's get and put, each a whole run of the program (start-up included), 50 KB paced
//    at 19200 and 1 MB unpaced, against the same ceilings, and its start-up: from starting the
//    process to its first byte on the line, as its --trace stamps it;
//  - a whole-device backup (完全ﾊﾞｯｸｱｯﾌﾟ) of 3 drives, 40 files, 300 KB over the paced cable,
//    against the ceiling of every byte the backup put on the wire, listings included.
//
// Every figure is measured in 3 runs; the table gives the median and each run, and marks a figure
// that moved more than 25 % from its median. Also: the CPU share of a core during each transfer,
// the p99 answer time and the answers slower than 2 ms, and the cost per line of the window's
// log at 100 000 lines against the first 2 000.
//
// Usage: transfer_bench [--quick] [--backup] [--no-backup] [--no-cli] [--no-paced]
//                       [--no-unpaced]
// (--backup: the backup row alone; --no-backup, --no-cli, --no-paced, --no-unpaced: without the
// backup, korinte-cli, paced or unpaced window rows; --quick: 10 KB paced files, 200 KB unpaced
// ones and a 60 KB backup)

#include "bench/process_cpu.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "ui/frm_tevo.h"
#include "ui/window_views.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <sys/resource.h>

using namespace korinte;

namespace {

#ifdef KORINTE_SIM_PROGRAM
const char* const kSimProgram = KORINTE_SIM_PROGRAM;
#else
const char* const kSimProgram = "korinte-sim";
#endif
#ifdef KORINTE_CLI_PROGRAM
const char* const kCliProgram = KORINTE_CLI_PROGRAM;
#else
const char* const kCliProgram = "korinte-cli";
#endif

class ScriptedDialogs : public Dialogs {
public:
    void message(const QString& text, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool confirm(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> open_file(const OpenFileRequest&) override {
        if (open_answers.empty())
            return std::nullopt;
        QString path = open_answers.front();
        open_answers.pop_front();
        return path;
    }
    std::deque<QString> open_answers;
};

qint64 peak_resident_kb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

QByteArray text_data(qsizetype bytes) {
    QByteArray text;
    for (int n = 0; text.size() < bytes; ++n)
        text += QByteArray("1997/05/") + QByteArray::number(n % 28 + 10) +
                " 10:00-11:00 MEETING ROOM " + QByteArray::number(n) + "\r\n";
    text.truncate(bytes - 2);
    return text + "\r\n";
}

QByteArray binary_data(qsizetype bytes) {
    QByteArray data(bytes, '\0');
    quint32 x = 12345;
    for (qsizetype i = 0; i < bytes; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = static_cast<char>(x >> 16);
    }
    return data;
}

// Compares two files a piece at a time: the bench keeps its reference data on disk, not in
// memory, so that the peak memory is the window's.
bool same_file(const QString& path, const QString& reference) {
    QFile f(path);
    QFile r(reference);
    if (!f.open(QIODevice::ReadOnly) || !r.open(QIODevice::ReadOnly) || f.size() != r.size())
        return false;
    constexpr qint64 kPiece = 64 * 1024;
    for (;;) {
        const QByteArray piece = f.read(kPiece);
        if (piece != r.read(kPiece))
            return false;
        if (piece.isEmpty())
            return true;
    }
}

bool write_file(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

struct DeviceCounts {
    qint64 from_pc = 0;
    qint64 to_pc = 0;
    qint64 answers = 0;
    qint64 median_answer_us = 0;
    qint64 p99_answer_us = 0;
    qint64 slow_answers = 0; // over 2 ms
};

// One korinte-sim process and the window on COM1, in folders of their own.
class SimRun {
public:
    SimRun(const QString& root, const QStringList& sim_options) : root_(root) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
        settings_folder_ = root + "/config/korinte/";
        working_folder_ = root + "/data/korinte/";
        QDir().mkpath(settings_folder_ + "dosdevices");
        QDir().mkpath(working_folder_);
        QDir().mkpath(root + "/device/S1");
        for (int n = 2; n <= 8; ++n) // nothing but COM1 leads anywhere
            QFile::link(root + QStringLiteral("/absent/com%1").arg(n),
                        settings_folder_ + QStringLiteral("dosdevices/com%1").arg(n));
        sim_options_ = sim_options;
    }
    ~SimRun() {
        commands_.reset();
        window_.reset();
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            sim_.waitForFinished(5000);
        }
        // KORINTE_BENCH_SIM_LOGS=folder keeps every device's log there, to see what was slow.
        const QString logs = qEnvironmentVariable("KORINTE_BENCH_SIM_LOGS");
        if (!logs.isEmpty()) {
            QDir().mkpath(logs);
            QString name = root_;
            write_file(logs + "/" + name.replace('/', '_') + ".log", log_);
        }
    }

    QString device_path(const QString& name) const { return root_ + "/device/S1/" + name; }
    QString working_path(const QString& name) const { return working_folder_ + name; }
    QString root_path(const QString& name) const { return root_ + "/" + name; }

    bool start(int type, int speed) {
        sim_.setProgram(QString::fromLocal8Bit(kSimProgram));
        sim_.setArguments(QStringList{"--device", root_ + "/device", "--in-place", "--port", "1",
                                      "--settings-folder", settings_folder_} +
                          sim_options_);
        QObject::connect(&sim_, &QProcess::readyReadStandardError,
                         [this] { log_ += sim_.readAllStandardError(); });
        sim_.start();
        if (!sim_.waitForStarted(5000) || !wait_for_log("COM1 is", 5000)) {
            std::fprintf(stderr, "korinte-sim did not start: %s\n", log_.constData());
            return false;
        }
        port_ = std::make_unique<QtSerialPort>(pump_, settings_folder_);
        window_ = std::make_unique<frm_tevo>(WindowServices{
            *port_, pump_, clock_, tim_out_, dialogs_, settings_folder_, working_folder_});
        window_->set_end_handler([] {});
        commands_ = std::make_unique<BenchCommands>(*window_);
        window_->settings().TYPE = static_cast<qint16>(type);
        window_->settings().PORT = 0;
        window_->settings().SPEED = static_cast<qint16>(speed);
        window_->show_panel(QStringLiteral("BENCH"));
        // A user clicks once the window is on the screen: wait for it to be shown and for its
        // first paints, so that the first transfer does not race them.
        if (!wait_until(
                [this] { return window_->windowHandle() && window_->windowHandle()->isExposed(); },
                5000))
            std::fprintf(stderr, "the window was not shown within 5 s\n");
        wait_until([] { return false; }, 200);
        return true;
    }

    void tell_sim(const QByteArray& line) {
        if (qEnvironmentVariableIsSet("KORINTE_BENCH_SLOW_EVENTS"))
            std::fprintf(stderr, "device told: %s\n", line.constData());
        sim_.write(line + "\n");
    }

    DeviceCounts counts() {
        const qsizetype from = log_.size();
        tell_sim("status");
        static const QRegularExpression re(
            QStringLiteral("(\\d+) bytes from the PC, (\\d+) to it, (\\d+) answers, median "
                           "answer (\\d+) us, p99 (\\d+) us, (\\d+) over"));
        QRegularExpressionMatch m;
        wait_until(
            [&] {
                m = re.match(QString::fromUtf8(log_.mid(from)));
                return m.hasMatch();
            },
            5000);
        DeviceCounts c;
        if (m.hasMatch()) {
            c.from_pc = m.captured(1).toLongLong();
            c.to_pc = m.captured(2).toLongLong();
            c.answers = m.captured(3).toLongLong();
            c.median_answer_us = m.captured(4).toLongLong();
            c.p99_answer_us = m.captured(5).toLongLong();
            c.slow_answers = m.captured(6).toLongLong();
        }
        return c;
    }

    // Runs events, sleeping between them, until cond holds or ms have passed. (processEvents
    // with a time limit never sleeps: it would spin and count as the program's CPU time.)
    bool wait_until(const std::function<bool()>& cond, int ms) {
        const QDeadlineTimer deadline(ms);
        QTimer tick; // wakes the sleeping processEvents to look at cond again
        tick.start(10);
        while (!cond()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    bool wait_for_log(const char* text, int ms) {
        return wait_until([&] { return log_.contains(text); }, ms);
    }

    // Lists S1: and selects the line of name, ready for RFU.
    void list_and_select(const QString& name) {
        BenchPanel* bench = window_->bench_panel();
        bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
        bench->cmb_file()->setEditText(name);
        bench->cmd_cmd(7)->click();
        for (int row = 0; row < bench->lst_file()->count(); ++row)
            bench->lst_file()->item(row)->setSelected(true);
    }
    void upload() { window_->bench_panel()->cmd_cmd(10)->click(); }
    void press(int index) { window_->bench_panel()->cmd_cmd(index)->click(); }
    void check(const QString& name) {
        BenchPanel* bench = window_->bench_panel();
        bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
        bench->cmb_file()->setEditText(name);
        bench->cmd_cmd(6)->click();
    }
    void download(const QString& path) {
        BenchPanel* bench = window_->bench_panel();
        bench->cmd_lst_File()->click();
        bench->add_send_path(path);
        bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
        bench->cmd_cmd(8)->click();
    }
    // The data-communication buttons, with 開始(G) pressed as soon as the steps are shown and
    // the device's side started by `device_action` then (or before, for a send).
    // Returns the seconds from the start of both sides to the end of the transfer.
    double data_transfer(int index, const QByteArray& device_action) {
        QElapsedTimer since_start;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (window_->panel(QStringLiteral("DISPATCH"))->isHidden())
                return;
            timer.stop();
            window_->dispatch_panel()->cmd_start(0)->click();
            if (index == 18) {
                QTimer::singleShot(200, [this, device_action, &since_start] {
                    since_start.start();
                    tell_sim(device_action);
                });
            } else {
                since_start.start();
            }
        });
        timer.start(5);
        if (index == 17)
            tell_sim(device_action);
        window_->bench_panel()->cmd_cmd(index)->click();
        const double seconds = static_cast<double>(since_start.nsecsElapsed()) / 1e9;
        // The device's side may still be closing its last exchange.
        wait_until([] { return false; }, 300);
        return seconds;
    }
    // One run of korinte-cli on COM1 at 19200, in the same folders; true when it ended with 0.
    bool run_cli(const QStringList& arguments) {
        QProcess cli;
        cli.setProgram(QString::fromLocal8Bit(kCliProgram));
        cli.setArguments(QStringList{"--port", "COM1", "--speed", "19200", "-q"} + arguments);
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start();
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000) || !cli.waitForFinished(600000))
            return false;
        cli.readAllStandardOutput();
        return cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    }
    frm_tevo* window() const { return window_.get(); }
    void press_close() { window_->monitor_panel()->cmd_cancel()->click(); }
    QString verdict() const { return window_->monitor_panel()->lbl_status()->text(); }

    ScriptedDialogs dialogs_;

private:
    QString root_, settings_folder_, working_folder_;
    QStringList sim_options_;
    QProcess sim_;
    QByteArray log_;
    QtEventPump pump_;
    SystemClock clock_;
    QtOneShotTimer tim_out_;
    std::unique_ptr<QtSerialPort> port_;
    std::unique_ptr<frm_tevo> window_;
    std::unique_ptr<BenchCommands> commands_;
};

double timed(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

struct Row {
    QString what;
    qint64 bytes = 0;
    double seconds = 0;
    double ceiling = 0;   // bytes/s the wire allows; 0: none
    double cpu_share = 0; // CPU time over wall time while it ran, 1 = one core
    bool ok = false;
};

// Runs one transfer; its bytes/s and the ceiling from the device's byte counts.
// run returns the transfer's seconds.
Row measure(SimRun& s, const QString& what, qint64 file_bytes, int bits_per_byte, int baud,
            const std::function<double()>& run, const std::function<bool()>& check) {
    const DeviceCounts before = s.counts();
    Row row;
    row.what = what;
    row.bytes = file_bytes;
    const double cpu0 = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    row.seconds = run();
    const double wall_seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    if (wall_seconds > 0)
        row.cpu_share = (cpu_seconds() - cpu0) / wall_seconds;
    const DeviceCounts after = s.counts();
    const qint64 wire = (after.from_pc - before.from_pc) + (after.to_pc - before.to_pc);
    if (baud > 0 && wire > 0)
        row.ceiling = static_cast<double>(file_bytes) /
                      (static_cast<double>(wire) * bits_per_byte / static_cast<double>(baud));
    row.ok = check();
    if (!row.ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(s.verdict()));
    s.press_close();
    return row;
}

// Upload, download, framed send and framed receive on one kind of line.
QList<Row> four_transfers(const QString& root, bool paced, qint64 pclink_bytes, qint64 ir_bytes,
                          DeviceCounts* cable_counts, DeviceCounts* ir_counts) {
    QList<Row> rows;
    const QString tag = paced ? QString() : QStringLiteral(" (unpaced)");
    QDir().mkpath(root);
    const QString file = root + "/reference.dat";
    const QString with_mark = root + "/reference.txt";
    write_file(file, binary_data(pclink_bytes));
    write_file(with_mark, text_data(ir_bytes) + QByteArray("\x1A\r\n", 3));
    {
        SimRun s(root + (paced ? "/cable" : "/cable-unpaced"),
                 paced ? QStringList{} : QStringList{"--pace", "off"});
        QFile::copy(file, s.device_path("UP.DAT"));
        QFile::copy(file, s.root_path("DOWN.DAT"));
        if (!s.start(0, 6))
            return rows;
        s.list_and_select(QStringLiteral("UP.DAT"));
        rows << measure(
            s, QStringLiteral("upload RFU, %1 KB%2").arg(pclink_bytes / 1024).arg(tag),
            pclink_bytes, 10, paced ? 19200 : 0, [&] { return timed([&] { s.upload(); }); },
            [&] { return same_file(s.working_path("UP.DAT"), file); });
        rows << measure(
            s, QStringLiteral("download RFD, %1 KB%2").arg(pclink_bytes / 1024).arg(tag),
            pclink_bytes, 10, paced ? 19200 : 0,
            [&] { return timed([&] { s.download(s.root_path("DOWN.DAT")); }); },
            [&] { return same_file(s.device_path("DOWN.DAT"), file); });
        if (cable_counts)
            *cable_counts = s.counts();
    }
    {
        SimRun s(root + (paced ? "/infrared" : "/infrared-unpaced"),
                 QStringList{"--data", root + "/ir-data.txt", "--save-received",
                             root + "/ir-received.txt"} +
                     (paced ? QStringList{} : QStringList{"--pace", "off"}));
        write_file(root + "/ir-data.txt", text_data(ir_bytes));
        QFile::copy(root + "/ir-data.txt", s.root_path("SEND.TXT"));
        if (!s.start(1, 5))
            return rows;
        s.dialogs_.open_answers.push_back(s.root_path("SEND.TXT"));
        rows << measure(
            s, QStringLiteral("framed send, %1 KB%2").arg(ir_bytes / 1024).arg(tag), ir_bytes, 11,
            paced ? 9600 : 0, [&] { return s.data_transfer(17, "receive-framed"); },
            [&] {
                return s.wait_until([&] { return same_file(root + "/ir-received.txt", with_mark); },
                                    5000);
            });
        rows << measure(
            s, QStringLiteral("framed receive, %1 KB%2").arg(ir_bytes / 1024).arg(tag), ir_bytes,
            11, paced ? 9600 : 0, [&] { return s.data_transfer(18, "send-framed"); },
            [&] { return same_file(s.working_path("rec_data.txt"), with_mark); });
        QFile::remove(root + "/ir-received.txt");
        if (ir_counts)
            *ir_counts = s.counts();
    }
    return rows;
}

// 完全ﾊﾞｯｸｱｯﾌﾟ of a device with 3 drives and 40 files on the paced cable. Its ceiling counts
// every byte of the whole backup: the listings of all the bench's drives (most of them absent)
// and each file's command exchange as well as the files themselves.
Row whole_device_backup(const QString& root, qint64 total_bytes) {
    const QStringList drives = {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("FM0")};
    constexpr int kFiles = 40;
    SimRun s(root, {});
    std::map<QString, QByteArray> files; // "S1/F00.DAT" -> bytes
    for (int n = 0; n < kFiles; ++n) {
        const QString drive = drives[n % drives.size()];
        // Sizes from a quarter to about 1.7 times the mean, so blocks end everywhere.
        const qint64 mean = total_bytes / kFiles;
        const qint64 size = mean / 4 + (mean * 3 / 2) * ((n * 37) % kFiles) / kFiles;
        QByteArray data = binary_data(size + n);
        data.remove(0, n);
        files[drive + QStringLiteral("/F%1.DAT").arg(n, 2, 10, QLatin1Char('0'))] = data;
    }
    qint64 bytes = 0;
    for (const auto& [path, data] : files) {
        QDir().mkpath(s.root_path("device/" + path.section('/', 0, 0)));
        write_file(s.root_path("device/" + path), data);
        bytes += data.size();
    }
    Row failed;
    failed.what = QStringLiteral("whole-device backup");
    if (!s.start(0, 6))
        return failed;
    return measure(
        s,
        QStringLiteral("whole-device backup, %1 drives, %2 files, %3 KB")
            .arg(drives.size())
            .arg(kFiles)
            .arg(bytes / 1024),
        bytes, 10, 19200, [&] { return timed([&] { s.press(15); }); },
        [&] {
            const QDir backups(s.working_path("backup"));
            const QStringList made = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (made.size() != 1)
                return false;
            const QString folder = backups.filePath(made.first());
            QFile manifest(folder + "/manifest.tsv");
            if (!manifest.open(QIODevice::ReadOnly) ||
                !manifest.readAll().endsWith("#end\tcomplete\n"))
                return false;
            for (const auto& [path, data] : files) {
                QFile f(folder + "/" + path);
                if (!f.open(QIODevice::ReadOnly) || f.readAll() != data)
                    return false;
            }
            return true;
        });
}

// One figure over the runs: the median and how far the runs strayed from it.
struct Figure {
    QList<double> values;
    double median() const {
        if (values.isEmpty())
            return 0;
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const qsizetype n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    // The largest distance of a run from the median, in per cent of the median.
    double spread_percent() const {
        const double m = median();
        double most = 0;
        for (double v : values)
            most = std::max(most, std::abs(v - m));
        return m != 0 ? 100.0 * most / std::abs(m) : 0;
    }
    QString runs(int precision) const {
        QStringList texts;
        for (double v : values)
            texts << QString::number(v, 'f', precision);
        return texts.join(QStringLiteral(" / "));
    }
    // Marks a figure that moved more than a quarter between runs.
    QString note() const {
        return spread_percent() > 25
                   ? QStringLiteral("  varies ±%1%").arg(spread_percent(), 0, 'f', 0)
                   : QString();
    }
};

constexpr int kRuns = 3;

void print_rows(const QList<QList<Row>>& runs) {
    std::printf("\n%-40s %10s %-26s %8s %8s %6s  %s\n", "transfer (median of runs)", "bytes/s",
                "runs", "ceiling", "of ceil", "CPU", "result");
    if (runs.isEmpty())
        return;
    for (qsizetype i = 0; i < runs.first().size(); ++i) {
        Figure rate, share, cpu, ceiling;
        bool ok = true;
        for (const QList<Row>& run : runs) {
            if (i >= run.size()) {
                ok = false;
                continue;
            }
            const Row& r = run[i];
            const double bps = r.seconds > 0 ? static_cast<double>(r.bytes) / r.seconds : 0;
            rate.values << bps;
            cpu.values << 100.0 * r.cpu_share;
            if (r.ceiling > 0) {
                ceiling.values << r.ceiling;
                share.values << 100.0 * bps / r.ceiling;
            }
            ok = ok && r.ok;
        }
        const QString of_ceiling = share.values.isEmpty()
                                       ? QStringLiteral("-")
                                       : QString::number(share.median(), 'f', 1) + "%";
        const QString ceiling_text = ceiling.values.isEmpty()
                                         ? QStringLiteral("-")
                                         : QString::number(ceiling.median(), 'f', 0);
        std::printf("%-40s %10.0f %-26s %8s %8s %5.1f%%  %s%s\n", qPrintable(runs.first()[i].what),
                    rate.median(), qPrintable(rate.runs(0)), qPrintable(ceiling_text),
                    qPrintable(of_ceiling), cpu.median(), ok ? "byte-exact" : "FAILED",
                    qPrintable(rate.note()));
        if (!share.values.isEmpty())
            std::printf("%-40s %10s %-26s\n", "", "of ceil", qPrintable(share.runs(1)));
        std::printf("%-40s %10s %-26s\n", "", "CPU %", qPrintable(cpu.runs(1)));
    }
}

// The cost per line of the window's log once it holds its 2000 lines, against the first 2000.
double log_cost_ratio(const QString& root) {
    SimRun s(root, {});
    if (!s.start(0, 6))
        return 0;
    frm_tevo* window = s.window();
    const auto per_line_ns = [&](int lines, int from) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < lines; ++i)
            window->link_view().append_log(QStringLiteral("retry = ") + QString::number(from + i));
        QCoreApplication::processEvents(); // a batch of rows follows
        return static_cast<double>(t.nsecsElapsed()) / lines;
    };
    const double first = per_line_ns(2000, 0);
    const double many = per_line_ns(100000, 2000);
    return first > 0 ? many / first : 0;
}

// korinte-cli's get and put of one file, each a whole run of the program.
QList<Row> cli_transfers(const QString& root, bool paced, qint64 bytes) {
    QList<Row> rows;
    const QString tag = paced ? QString() : QStringLiteral(" (unpaced)");
    SimRun s(root, paced ? QStringList{} : QStringList{"--pace", "off"});
    const QString file = s.root_path("reference.dat");
    write_file(file, binary_data(bytes));
    QFile::copy(file, s.device_path("UP.DAT"));
    QFile::copy(file, s.root_path("DOWN.DAT"));
    if (!s.start(0, 6))
        return rows;
    QDir().mkpath(s.root_path("got"));
    rows << measure(
        s, QStringLiteral("korinte-cli get, %1 KB%2").arg(bytes / 1024).arg(tag), bytes, 10,
        paced ? 19200 : 0,
        [&] {
            return timed([&] { s.run_cli({"get", "S1", "UP.DAT", "-o", s.root_path("got")}); });
        },
        [&] { return same_file(s.root_path("got/UP.DAT"), file); });
    rows << measure(
        s, QStringLiteral("korinte-cli put, %1 KB%2").arg(bytes / 1024).arg(tag), bytes, 10,
        paced ? 19200 : 0,
        [&] { return timed([&] {
                  s.run_cli({"put", "S1", s.root_path("DOWN.DAT")});
              }); },
        [&] { return same_file(s.device_path("DOWN.DAT"), file); });
    return rows;
}

// Milliseconds from starting korinte-cli to its first byte on the line, the median of runs.
double cli_start_to_first_byte_ms(const QString& root, int runs) {
    SimRun s(root, {"--pace", "off"});
    if (!s.start(0, 6))
        return -1;
    static const QRegularExpression header(QStringLiteral("milliseconds since (\\S+)"));
    static const QRegularExpression first_out(QStringLiteral("\\n *([0-9.]+) out "));
    QList<double> delays;
    for (int run = 0; run < runs; ++run) {
        const QString trace = s.root_path(QStringLiteral("trace%1.txt").arg(run));
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        if (!s.run_cli({"--trace", trace, "raw", "CFV"}))
            continue;
        QFile f(trace);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        const QRegularExpressionMatch h = header.match(text);
        const QRegularExpressionMatch o = first_out.match(text);
        if (!h.hasMatch() || !o.hasMatch())
            continue;
        const qint64 main_began =
            QDateTime::fromString(h.captured(1), Qt::ISODateWithMs).toMSecsSinceEpoch();
        delays << static_cast<double>(main_began - started) + o.captured(1).toDouble();
    }
    if (delays.isEmpty())
        return -1;
    std::sort(delays.begin(), delays.end());
    return delays[delays.size() / 2];
}

// KORINTE_BENCH_SLOW_EVENTS=us names every event the window took longer than that over
// (empty: 2000), so a slow answer can be traced to what the window was doing.
class TimedApplication : public QApplication {
public:
    TimedApplication(int& argc, char** argv)
        : QApplication(argc, argv),
          report_(qEnvironmentVariableIsSet("KORINTE_BENCH_SLOW_EVENTS")) {
        bool ok = false;
        const qint64 us = qEnvironmentVariableIntValue("KORINTE_BENCH_SLOW_EVENTS", &ok);
        if (ok)
            slow_us_ = us;
    }
    bool notify(QObject* receiver, QEvent* event) override {
        if (!report_)
            return QApplication::notify(receiver, event);
        const int type = event->type();
        QElapsedTimer took;
        took.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 us = took.nsecsElapsed() / 1000;
        if (us >= slow_us_)
            std::fprintf(stderr, "%s slow event: %lld us, type %d, to %s \"%s\"\n",
                         qPrintable(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"))),
                         static_cast<long long>(us), type, receiver->metaObject()->className(),
                         qPrintable(receiver->objectName()));
        return result;
    }

private:
    bool report_;
    qint64 slow_us_ = 2000;
};

// The pseudo-terminal's own answer floor (an echo with both ends asleep), median and p99 in
// milliseconds; nullopt when the helper is missing or fails.
std::optional<std::pair<double, double>> pty_answer_floor_ms() {
    QProcess floor;
    floor.start(QStringLiteral(KORINTE_PTY_FLOOR_PROGRAM), {QStringLiteral("1000")});
    if (!floor.waitForFinished(60000) || floor.exitCode() != 0)
        return std::nullopt;
    const QStringList parts =
        QString::fromLatin1(floor.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
    if (parts.size() != 2)
        return std::nullopt;
    return std::pair{parts[0].toDouble(), parts[1].toDouble()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QTemporaryDir temp;
    if (!temp.isValid())
        return 1;

    const qint64 paced_bytes = quick ? 10 * 1024 : 50 * 1024;
    const qint64 ir_bytes = quick ? 4 * 1024 : 16 * 1024;
    const qint64 big_bytes = quick ? 200 * 1024 : 1024 * 1024;
    const qint64 backup_bytes = quick ? 60 * 1024 : 300 * 1024;

    if (app.arguments().contains(QStringLiteral("--backup"))) {
        const Row r = whole_device_backup(temp.path() + "/backup", backup_bytes);
        print_rows({{r}});
        return r.ok ? 0 : 1;
    }

    const bool with_backup = !app.arguments().contains(QStringLiteral("--no-backup"));
    const bool with_cli = !app.arguments().contains(QStringLiteral("--no-cli"));
    const bool with_paced = !app.arguments().contains(QStringLiteral("--no-paced"));
    const bool with_unpaced = !app.arguments().contains(QStringLiteral("--no-unpaced"));
    QList<QList<Row>> paced, unpaced, backup, cli_paced, cli_unpaced;
    QList<DeviceCounts> cable_counts, ir_counts, paced_cable_counts, paced_ir_counts;
    Figure idle_cpu, floor_median, floor_p99;
    for (int run = 0; run < kRuns; ++run) {
        if (with_paced) {
            if (const auto floor = pty_answer_floor_ms()) {
                floor_median.values << floor->first;
                floor_p99.values << floor->second;
            }
        }
        const QString root = temp.path() + QStringLiteral("/run%1").arg(run);
        DeviceCounts paced_cable, paced_ir;
        if (with_paced)
            paced << four_transfers(root + "/paced", true, paced_bytes, ir_bytes, &paced_cable,
                                    &paced_ir);
        paced_cable_counts << paced_cable;
        paced_ir_counts << paced_ir;
        DeviceCounts cable, ir;
        if (with_unpaced)
            unpaced << four_transfers(root + "/unpaced", false, big_bytes, big_bytes, &cable, &ir);
        cable_counts << cable;
        ir_counts << ir;
        if (with_backup)
            backup << QList<Row>{whole_device_backup(root + "/backup", backup_bytes)};
        if (with_cli) {
            cli_paced << cli_transfers(root + "/cli-paced", true, paced_bytes);
            cli_unpaced << cli_transfers(root + "/cli-unpaced", false, big_bytes);
        }
        // A device that says nothing: the check command waits out the PC link's silence limit.
        SimRun s(root + "/silent", {"--fault", "silence-after=0"});
        if (s.start(0, 6)) {
            const double cpu0 = cpu_seconds();
            QElapsedTimer t;
            t.start();
            s.check(QStringLiteral("NONE.DAT")); // the CFF is never acknowledged
            const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
            idle_cpu.values << 100.0 * (cpu_seconds() - cpu0) / seconds;
        }
    }
    const qint64 peak_kb = peak_resident_kb();
    const double log_ratio = log_cost_ratio(temp.path() + "/log");
    const double cli_start_ms =
        with_cli ? cli_start_to_first_byte_ms(temp.path() + "/cli-start", 9) : -1;

    std::printf("\n%d runs of every figure; each row shows the median and, below it, the runs.\n",
                kRuns);
    print_rows(paced);
    print_rows(unpaced);
    if (with_backup)
        print_rows(backup);
    if (with_cli) {
        print_rows(cli_paced);
        print_rows(cli_unpaced);
    }

    std::printf("\n%-52s %10s  %s\n", "measure (median of runs)", "median", "runs");
    std::printf("%-52s %9.2f%%  %s%s\n", "CPU while waiting 10 s for a silent device",
                idle_cpu.median(), qPrintable(idle_cpu.runs(2)), qPrintable(idle_cpu.note()));
    for (const auto& [what, counts] : {std::pair{"PC link (paced)", paced_cable_counts},
                                       std::pair{"infrared (paced)", paced_ir_counts},
                                       std::pair{"PC link (unpaced)", cable_counts},
                                       std::pair{"infrared (unpaced)", ir_counts}}) {
        Figure median, p99, slow;
        qint64 answers = 0;
        for (const DeviceCounts& c : counts) {
            median.values << static_cast<double>(c.median_answer_us) / 1000.0;
            p99.values << static_cast<double>(c.p99_answer_us) / 1000.0;
            slow.values << static_cast<double>(c.slow_answers);
            answers += c.answers;
        }
        if (answers == 0) // those transfers were left out
            continue;
        std::printf("%-52s %7.3f ms  %s%s\n",
                    qPrintable(QStringLiteral("median answer time, %1").arg(what)), median.median(),
                    qPrintable(median.runs(3)), qPrintable(median.note()));
        std::printf("%-52s %7.3f ms  %s%s\n",
                    qPrintable(QStringLiteral("p99 answer time, %1").arg(what)), p99.median(),
                    qPrintable(p99.runs(3)), qPrintable(p99.note()));
        std::printf("%-52s %10.0f  %s   (of %lld answers in all runs)\n",
                    qPrintable(QStringLiteral("answers over 2 ms, %1").arg(what)), slow.median(),
                    qPrintable(slow.runs(0)), static_cast<long long>(answers));
    }
    if (!floor_median.values.isEmpty()) {
        std::printf("%-52s %7.3f ms  %s%s\n", "median answer of a bare echo, both ends asleep",
                    floor_median.median(), qPrintable(floor_median.runs(3)),
                    qPrintable(floor_median.note()));
        std::printf("%-52s %7.3f ms  %s%s\n", "p99 answer of a bare echo, both ends asleep",
                    floor_p99.median(), qPrintable(floor_p99.runs(3)),
                    qPrintable(floor_p99.note()));
    }
    std::printf("%-52s %7.1f MB\n", "peak memory (VmHWM) after all runs",
                static_cast<double>(peak_kb) / 1024.0);
    std::printf("%-52s %10.2f\n", "log: cost per line of 100 000 lines / of the first 2 000",
                log_ratio);
    if (with_cli)
        std::printf("%-52s %7.1f ms (median of 9)\n",
                    "korinte-cli start to its first byte on the line", cli_start_ms);
    return 0;
}
