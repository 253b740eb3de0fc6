#pragma once

// The korinte-cli program run as a script would run it, against the korinte-sim program on a
// pseudo-terminal serving a copy of the sample device, each in temporary XDG folders where every
// COM port but the sim's leads to a path that does not exist.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace korinte::testing {

#ifdef KORINTE_CLI_PROGRAM
inline const char* const kCliProgram = KORINTE_CLI_PROGRAM;
inline const char* const kCliSimProgram = KORINTE_SIM_PROGRAM;
inline const char* const kCliSampleDevice = KORINTE_SAMPLE_DEVICE;
#else
inline const char* const kCliProgram = "";
inline const char* const kCliSimProgram = "";
inline const char* const kCliSampleDevice = "";
#endif

struct CliResult {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
    QString out_text() const { return QString::fromUtf8(out); }
    QString err_text() const { return QString::fromUtf8(err); }
};

inline QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write_all(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class CliProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo(QString::fromLocal8Bit(kCliProgram)).isExecutable() ||
            !QFileInfo(QString::fromLocal8Bit(kCliSimProgram)).isExecutable())
            GTEST_SKIP() << "korinte-cli or korinte-sim was not built";
        ASSERT_TRUE(temp.isValid());
        settings_folder = temp.filePath(QStringLiteral("config/korinte/"));
        working_folder = temp.filePath(QStringLiteral("data/korinte/"));
        device_folder = temp.filePath(QStringLiteral("device"));
        ASSERT_TRUE(QDir().mkpath(settings_folder + QStringLiteral("dosdevices")));
        ASSERT_TRUE(QDir().mkpath(working_folder));
        for (int n = 1; n <= 8; ++n)
            ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("absent/com%1").arg(n)),
                                    settings_folder + QStringLiteral("dosdevices/com%1").arg(n)));
        ASSERT_TRUE(copy_folder(QString::fromLocal8Bit(kCliSampleDevice), device_folder));
    }

    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(5000))
                sim.kill();
            sim.waitForFinished(2000);
        }
        if (HasFailure())
            std::fprintf(stderr, "korinte-sim said:\n%s\n", sim_log.constData());
    }

    static bool copy_folder(const QString& from, const QString& to) {
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
            if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
                return false;
        }
        return true;
    }

    bool wait_for(const std::function<bool()>& cond, int ms) {
        const QDeadlineTimer deadline(ms);
        while (!cond()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return true;
    }

    // korinte-sim on COM1, in place on the device folder, with the options given.
    void start_sim(const QStringList& extra = {}) {
        sim.setProgram(QString::fromLocal8Bit(kCliSimProgram));
        sim.setArguments(QStringList{"--device", device_folder, "--in-place", "--port", "1",
                                     "--settings-folder", settings_folder} +
                         extra);
        if (!sim_time_zone.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TZ"), sim_time_zone);
            sim.setProcessEnvironment(env);
        }
        QObject::connect(&sim, &QProcess::readyReadStandardError,
                         [this] { sim_log += sim.readAllStandardError(); });
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(wait_for([this] { return sim_log.contains("COM1 is"); }, 5000))
            << sim_log.constData();
        pty_path = QFileInfo(settings_folder + QStringLiteral("dosdevices/com1")).symLinkTarget();
        ASSERT_TRUE(pty_path.startsWith(QStringLiteral("/dev/pts/"))) << pty_path.toStdString();
    }
    // A line typed on the sim's standard input (the device's user pressing a key), handed to
    // the pipe now: the waits for korinte-cli run no event loop that would write it later.
    void tell_sim(const char* line) {
        sim.write(line);
        sim.write("\n");
        sim.waitForBytesWritten(2000);
    }

    QProcessEnvironment environment(const QString& language = QStringLiteral("C")) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), temp.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), temp.filePath(QStringLiteral("state")));
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_MESSAGES"));
        env.insert(QStringLiteral("LANG"), language);
        env.insert(QStringLiteral("LANGUAGE"), language);
        if (!cli_time_zone.isEmpty())
            env.insert(QStringLiteral("TZ"), cli_time_zone);
        return env;
    }

    // Sets up a korinte-cli process with the arguments; the caller starts it.
    void prepare(QProcess& cli, const QStringList& arguments,
                 const QString& language = QStringLiteral("C")) const {
        cli.setProgram(QString::fromLocal8Bit(kCliProgram));
        cli.setArguments(arguments);
        cli.setProcessEnvironment(environment(language));
        cli.setWorkingDirectory(temp.path());
    }

    static CliResult finish(QProcess& cli, int ms = 30000) {
        CliResult result;
        if (!cli.waitForFinished(ms)) {
            cli.kill();
            cli.waitForFinished(2000);
        }
        result.exit_code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        result.out = cli.readAllStandardOutput();
        result.err = cli.readAllStandardError();
        return result;
    }

    // Runs korinte-cli to its end with standard input closed, as from cron.
    CliResult run_cli(const QStringList& arguments, const QString& language = QStringLiteral("C"),
                      int ms = 30000) const {
        QProcess cli;
        prepare(cli, arguments, language);
        cli.start();
        cli.closeWriteChannel();
        if (!cli.waitForStarted(5000))
            return {};
        return finish(cli, ms);
    }

    QString device_file(const QString& drive_and_name) const {
        return device_folder + QLatin1Char('/') + drive_and_name;
    }

    QTemporaryDir temp;
    QString settings_folder, working_folder, device_folder, pty_path;
    // The zones the programs run in, as TZ gives them; empty: this process's own.
    QString cli_time_zone, sim_time_zone;
    QProcess sim;
    QByteArray sim_log;
};

inline void PrintTo(const CliResult& r, std::ostream* out) {
    *out << "exit " << r.exit_code << ", stdout:\n"
         << r.out.toStdString() << "stderr:\n"
         << r.err.toStdString();
}

} // namespace korinte::testing
