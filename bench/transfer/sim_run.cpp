/*
 * Sets up a simulated device and the program's window in one folder, and drives both for a
 * measured transfer. The simulator is a child process: commands go to its standard input, and its
 * standard error is gathered in log_, where start looks for the ready line and counts for the
 * status answer. The window lives in this process and is worked by clicking its buttons, so
 * waiting means running the event loop. start has to succeed before a method that touches window_
 * is called, since it creates the window.
 */
#include "bench/transfer/sim_run.h"

#include "bench/transfer/bench_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace korinte::bench {

namespace {

#ifdef KORINTE_SIM_PROGRAM
const char* const kSimProgram = KORINTE_SIM_PROGRAM;
#else
// Without a path from the build, the bare name leaves QProcess to find the program through PATH.
const char* const kSimProgram = "korinte-sim";
#endif
#ifdef KORINTE_CLI_PROGRAM
const char* const kCliProgram = KORINTE_CLI_PROGRAM;
#else
const char* const kCliProgram = "korinte-cli";
#endif

} // namespace

void ScriptedDialogs::message(const QString& text, const QString&) {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
}

std::optional<QString> ScriptedDialogs::open_file(const OpenFileRequest&) {
    if (open_answers.empty())
        return std::nullopt;
    QString path = open_answers.front();
    open_answers.pop_front();
    return path;
}

SimRun::SimRun(const QString& root, const QStringList& sim_options)
    : root_(root), settings_folder_(root + "/config/korinte/"),
      working_folder_(root + "/data/korinte/"), sim_options_(sim_options),
      platform_(settings_folder_, working_folder_) {
    // These change the environment of the whole process, and programs started later inherit it.
    // The SimRun built last decides the folders, so two of them should not be used in turn.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
    QDir().mkpath(settings_folder_ + "dosdevices");
    QDir().mkpath(working_folder_);
    QDir().mkpath(root + "/device/S1");
    for (int n = 2; n <= 8; ++n) // nothing but COM1 leads anywhere
        QFile::link(root + QStringLiteral("/absent/com%1").arg(n),
                    settings_folder_ + QStringLiteral("dosdevices/com%1").arg(n));
}

SimRun::~SimRun() {
    // The commands were built on a reference to the window, so they go first.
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
        // A copy, because replace() changes the string it is called on: a root of "/tmp/run0"
        // gives "_tmp_run0.log".
        QString name = root_;
        write_file(logs + "/" + name.replace('/', '_') + ".log", log_);
    }
}

bool SimRun::start(int type, int speed) {
    sim_.setProgram(QString::fromLocal8Bit(kSimProgram));
    sim_.setArguments(QStringList{"--device", root_ + "/device", "--in-place", "--port", "1",
                                  "--settings-folder", settings_folder_} +
                      sim_options_);
    // Connected before the process starts, so that the ready line awaited below reaches log_.
    QObject::connect(&sim_, &QProcess::readyReadStandardError,
                     [this] { log_ += sim_.readAllStandardError(); });
    sim_.start();
    if (!sim_.waitForStarted(5000) || !wait_for_log("COM1 is", 5000)) {
        std::fprintf(stderr, "korinte-sim did not start: %s\n", log_.constData());
        return false;
    }
    window_ = std::make_unique<frm_tevo>(session_services(platform_.services(), dialogs_),
                                         platform_.port_setup);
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
    // The condition does not come true, so this simply runs the event loop for 200 ms; the false
    // it returns means nothing.
    wait_until([] { return false; }, 200);
    return true;
}

void SimRun::tell_sim(const QByteArray& line) {
    if (qEnvironmentVariableIsSet("KORINTE_BENCH_SLOW_EVENTS"))
        std::fprintf(stderr, "device told: %s\n", line.constData());
    sim_.write(line + "\n");
}

DeviceCounts SimRun::counts() {
    // Only the log from here on is searched, or the answer to an earlier status would match at
    // once and give old counts.
    const qsizetype from = log_.size();
    tell_sim("status");
    static const QRegularExpression re(
        QStringLiteral("(\\d+) bytes from the PC, (\\d+) to it, (\\d+) answers, median "
                       "answer (\\d+) us, p99 (\\d+) us, (\\d+) over"));
    QRegularExpressionMatch m;
    // The answer can arrive in pieces, so the match is tried again on the grown log until the
    // whole line fits. Without one in 5 s the counts stay as constructed.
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

bool SimRun::wait_until(const std::function<bool()>& cond, int ms) {
    const QDeadlineTimer deadline(ms);
    QTimer tick; // wakes the sleeping processEvents to look at cond again
    tick.start(10);
    // The condition is looked at before the deadline, so one that already holds succeeds even with
    // 0 ms. An event handler that runs long can carry the wait past its limit.
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool SimRun::wait_for_log(const char* text, int ms) {
    return wait_until([&] { return log_.contains(text); }, ms);
}

void SimRun::list_and_select(const QString& name) {
    BenchPanel* bench = window_->bench_panel();
    bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
    bench->cmb_file()->setEditText(name);
    bench->cmd_cmd(CommandButton::kList)->click();
    // Reads the list straight after the click, which relies on the listing being complete when
    // click() returns.
    for (int row = 0; row < bench->lst_file()->count(); ++row)
        bench->lst_file()->item(row)->setSelected(true);
}

void SimRun::upload() {
    window_->bench_panel()->cmd_cmd(CommandButton::kUpload)->click();
}

void SimRun::press(CommandButton button) {
    window_->bench_panel()->cmd_cmd(button)->click();
}

void SimRun::check(const QString& name) {
    BenchPanel* bench = window_->bench_panel();
    bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
    bench->cmb_file()->setEditText(name);
    bench->cmd_cmd(CommandButton::kCheck)->click();
}

void SimRun::download(const QString& path) {
    BenchPanel* bench = window_->bench_panel();
    bench->cmd_lst_File()->click();
    bench->add_send_path(path);
    bench->cmb_drive()->setEditText(QStringLiteral("S1:"));
    bench->cmd_cmd(CommandButton::kDownload)->click();
}

// Times one transfer that goes through the DISPATCH panel. The click on the command at the end is
// expected to return once the transfer is over, so the start button has to be pressed from inside
// it: a timer set beforehand looks every 5 ms whether the panel is shown, then stops itself and
// clicks. When the device is told to act depends on index: before the command for 17, 200 ms after
// the start button for 18, and not at all for others.
double SimRun::data_transfer(int index, const QByteArray& device_action) {
    QElapsedTimer since_start;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (window_->panel(QStringLiteral("DISPATCH"))->isHidden())
            return;
        timer.stop();
        window_->dispatch_panel()->cmd_start(0)->click();
        if (index == 18) {
            // The clock starts with the device's action, so these 200 ms are not counted. The
            // callback holds a reference to since_start and must have run before this method
            // returns.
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
    // Read before the wait below, so its 300 ms stay out of the transfer's seconds, though
    // measure's wall time includes them.
    const double seconds = static_cast<double>(since_start.nsecsElapsed()) / 1e9;
    // The device's side may still be closing its last exchange.
    wait_until([] { return false; }, 300);
    return seconds;
}

bool SimRun::run_cli(const QStringList& arguments) {
    QProcess cli;
    cli.setProgram(QString::fromLocal8Bit(kCliProgram));
    cli.setArguments(QStringList{"--port", "COM1", "--speed", "19200", "-q"} + arguments);
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start();
    // Gives the program an end of file at once should it read its standard input, instead of
    // leaving it waiting for the bench.
    cli.closeWriteChannel();
    // Blocks without running the window's event loop, for up to ten minutes. The child has ended
    // when this succeeds, which measure needs to find its CPU time among the ended children.
    if (!cli.waitForStarted(5000) || !cli.waitForFinished(600000))
        return false;
    cli.readAllStandardOutput();
    return cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
}

void SimRun::press_close() {
    window_->monitor_panel()->cmd_cancel()->click();
}

QString SimRun::verdict() const {
    return window_->monitor_panel()->lbl_status()->text();
}

} // namespace korinte::bench
