// korinte-sim serving on a serial port given with --line, here the slave of a pseudo-terminal
// opened as if it were a port: it sets the speed and framing it simulates on it, and a PC on
// the other end is understood at that setting and only at it.

#include "link/frames.h"
#include "pclink/command_buttons.h"
#include "sim/program/device_line.h"
#include "tests/platform/pty_pair.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <termios.h>

namespace korinte {
namespace {

#ifdef KORINTE_SIM_PROGRAM
const char* const kProgram = KORINTE_SIM_PROGRAM;
#else
const char* const kProgram = "";
#endif

class SimSerialLineTest : public ::testing::Test {
protected:
    void start(const QStringList& extra) {
        if (!QFileInfo(QString::fromLocal8Bit(kProgram)).isExecutable())
            GTEST_SKIP() << "korinte-sim was not built";
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(QDir(device.path()).mkpath(QStringLiteral("S1")));
        sim.setProgram(QString::fromLocal8Bit(kProgram));
        sim.setArguments(QStringList{"--device", device.path(), "--settings-folder",
                                     settings.path(), "--line", pty.slave_path()} +
                         extra);
        QObject::connect(&sim, &QProcess::readyReadStandardError,
                         [this] { log += sim.readAllStandardError(); });
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        const QDeadlineTimer deadline(5000);
        while (!log.contains("serving the line") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_TRUE(log.contains("serving the line")) << log.constData();
    }
    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            sim.waitForFinished(5000);
        }
    }
    // The line as the far end reads it: the master reports what the slave was set to.
    std::optional<sim::DeviceLine> far_end() const { return sim::line_seen(pty.master()); }

    // The CLE packet, and whether its ACK comes back.
    bool device_acknowledges_cle() {
        log.clear();
        if (!pty.write_master(command_packet(DeviceCommand::kCle)))
            return false;
        const QByteArray answer = pty.read_master(1, std::chrono::milliseconds(2000));
        return answer == QByteArray(1, ctl::ACK);
    }

    testing::PtyPair pty;
    QTemporaryDir device, settings;
    QProcess sim;
    QByteArray log;
};

TEST_F(SimSerialLineTest, OpensThePortAtItsSpeedAndAnswersThere) {
    ASSERT_NO_FATAL_FAILURE(start({"--device-speed", "2400"}));
    ASSERT_EQ(far_end(), (sim::DeviceLine{2400, false}));
    EXPECT_TRUE(device_acknowledges_cle()) << log.constData();
    // No COM link is made for a real line.
    EXPECT_FALSE(QFileInfo(settings.filePath(QStringLiteral("dosdevices/com1"))).isSymLink());
}

TEST_F(SimSerialLineTest, InfraredFramingIsSetAsOddParity) {
    ASSERT_NO_FATAL_FAILURE(start({"--device-speed", "9600:8o1"}));
    EXPECT_EQ(far_end(), (sim::DeviceLine{9600, true}));
    EXPECT_TRUE(device_acknowledges_cle()) << log.constData();
}

TEST_F(SimSerialLineTest, ModemLinesThatCannotBeSetAreSaidAndServingGoesOn) {
    ASSERT_NO_FATAL_FAILURE(start({"--device-speed", "19200", "--modem-lines", "down"}));
    EXPECT_TRUE(log.contains("the modem lines of")) << log.constData();
    EXPECT_TRUE(device_acknowledges_cle()) << log.constData();
}

} // namespace
} // namespace korinte
