#pragma once

// The world every test against the korinte-sim program starts from: temporary XDG folders
// (settings, working folder) where every COM port leads to a path that does not exist, a copy
// of the sample device, and korinte-sim serving it in place on COM1 over a pseudo-terminal.
// The programs under test run in it as processes (sim_process_fixture.h) or in this process
// (tests/e2e/sim_window_fixture.h). The test target defines KORINTE_SIM_PROGRAM and
// KORINTE_SAMPLE_DEVICE.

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

#ifdef KORINTE_SIM_PROGRAM
inline constexpr const char* kSimProgram = KORINTE_SIM_PROGRAM;
inline constexpr const char* kSampleDevice = KORINTE_SAMPLE_DEVICE;
#else
inline constexpr const char* kSimProgram = "";
inline constexpr const char* kSampleDevice = "";
#endif

inline QByteArray read_all(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write_all(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class SimWorldTest : public ::testing::Test {
protected:
    // The folders, the COM links and the device's copy; a fixture's SetUp calls it after its
    // own skips.
    void make_world() {
        ASSERT_TRUE(temp.isValid());
        settings_folder = temp.filePath(QStringLiteral("config/korinte/"));
        working_folder = temp.filePath(QStringLiteral("data/korinte/"));
        device_folder = temp.filePath(QStringLiteral("device"));
        ASSERT_TRUE(QDir().mkpath(settings_folder + QStringLiteral("dosdevices")));
        ASSERT_TRUE(QDir().mkpath(working_folder));
        // Every COM port the programs can reach leads nowhere until the sim links COM1.
        for (int n = 1; n <= 8; ++n)
            ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("absent/com%1").arg(n)),
                                    settings_folder + QStringLiteral("dosdevices/com%1").arg(n)));
        ASSERT_TRUE(copy_folder(QString::fromLocal8Bit(kSampleDevice), device_folder));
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

    // korinte-sim on COM1, in place on the device folder, with the options given; what it says
    // is added to sim_log. Returns once COM1's link names the pseudo-terminal (pty_path).
    void start_sim(const QStringList& extra = {}) {
        sim.setProgram(QString::fromLocal8Bit(kSimProgram));
        sim.setArguments(QStringList{"--device", device_folder, "--in-place", "--port", "1",
                                     "--settings-folder", settings_folder} +
                         extra);
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        if (!sim_time_zone.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TZ"), sim_time_zone);
            sim.setProcessEnvironment(env);
        }
        QObject::disconnect(&sim, nullptr, nullptr, nullptr);
        QObject::connect(&sim, &QProcess::readyReadStandardError,
                         [this] { sim_log += sim.readAllStandardError(); });
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(wait_for([this] { return sim_log.contains("COM1 is"); }, 5000))
            << sim_log.constData();
        const QFileInfo link(settings_folder + QStringLiteral("dosdevices/com1"));
        ASSERT_TRUE(link.isSymLink());
        pty_path = link.symLinkTarget();
        ASSERT_TRUE(pty_path.startsWith(QStringLiteral("/dev/pts/"))) << pty_path.toStdString();
    }

    void end_sim() {
        if (sim.state() == QProcess::NotRunning)
            return;
        sim.terminate();
        if (!sim.waitForFinished(5000))
            sim.kill();
        sim.waitForFinished(2000);
    }

    QString device_file(const QString& relative) const {
        return device_folder + QLatin1Char('/') + relative;
    }

    QTemporaryDir temp;
    QString settings_folder, working_folder, device_folder, pty_path;
    QString sim_time_zone; // the zone the sim runs in, as TZ gives it; empty: this process's own
    QProcess sim;
    QByteArray sim_log;
};

} // namespace korinte::testing
