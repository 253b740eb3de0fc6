// Runs the korinte-sim program on a real pseudo-terminal and talks to it through its COM link,
// first with plain termios, then with the program's own serial port layer and PC-link operations.

#include "link/cp932.h"
#include "link/frames.h"
#include "pclink/command_exchange.h"
#include "pclink/download.h"
#include "pclink/file_requests.h"
#include "pclink/upload.h"
#include "platform/qt_event_pump.h"
#include "platform/qt_one_shot_timer.h"
#include "platform/qt_serial_port.h"
#include "platform/system_clock.h"
#include "tests/pclink/recording_pclink_view.h"
#include "tests/support/virtual_world.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace korinte {
namespace {

#ifdef KORINTE_SIM_PROGRAM
const char* const kProgram = KORINTE_SIM_PROGRAM;
#else
const char* const kProgram = "";
#endif

// The explicit length keeps NUL bytes, which the frames compared below contain.
QByteArray bytes(const char* s, qsizetype n) {
    return QByteArray(s, n);
}

class SimProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs and therefore has to
        // cope with a process that was never started.
        if (!QFileInfo(QString::fromLocal8Bit(kProgram)).isExecutable())
            GTEST_SKIP() << "korinte-sim was not built";
        ASSERT_TRUE(QDir(device_dir.path()).mkpath("S1"));
        QFile jp(device_dir.filePath(QString::fromUtf8("S1/予定表.TXT")));
        ASSERT_TRUE(jp.open(QIODevice::WriteOnly));
        jp.write(schedule);
        jp.close();
        // The hook sits before the start so that a derived fixture can prepare the settings folder
        // as the program will find it.
        before_start();
        sim.setProgram(QString::fromLocal8Bit(kProgram));
        sim.setArguments({"--device", device_dir.path(), "--in-place", "--port", "3",
                          "--settings-folder", settings_dir.path(), "--pace", "off"});
        // Waiting for output follows the current read channel; without this the loop below would
        // wait on standard output and miss the message.
        sim.setReadChannel(QProcess::StandardError);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000));
        // The link exists once the program has said where the terminal is.
        QByteArray said;
        // The five seconds apply to each wait for more output, not to the whole loop.
        while (!said.contains("COM3 is") && sim.waitForReadyRead(5000))
            said += sim.readAllStandardError();
        ASSERT_TRUE(said.contains("COM3 is")) << said.toStdString();
        link = settings_dir.filePath("dosdevices/com3");
        ASSERT_TRUE(QFileInfo(link).isSymLink());
    }
    virtual void before_start() {}
    void TearDown() override {
        if (sim.state() == QProcess::NotRunning)
            return;
        sim.terminate();
        sim.waitForFinished(5000);
    }

    const QByteArray schedule = to_cp932(QString::fromUtf8("5月12日 企画会議\r\n")).value();
    // The folders are declared before sim, so they are destroyed after it, and the process is gone
    // before its folders are deleted.
    QTemporaryDir device_dir, settings_dir, local_dir;
    QProcess sim;
    QString link;
};

// Reads exactly n bytes within a second.
QByteArray read_exactly(int fd, qsizetype n) {
    QByteArray got;
    while (got.size() < n) {
        pollfd p{fd, POLLIN, 0};
        // The second is allowed anew for each wait. On a timeout or a closed line the bytes so far
        // are returned, and the caller's comparison fails on the short result.
        if (poll(&p, 1, 1000) <= 0)
            break;
        char buf[256];
        // Asks for no more than is still missing, so bytes beyond n stay in the terminal for the
        // next call.
        const ssize_t k =
            ::read(fd, buf, std::min<size_t>(sizeof buf, static_cast<size_t>(n - got.size())));
        if (k <= 0)
            break;
        got.append(buf, k);
    }
    return got;
}

TEST_F(SimProgramTest, AnswersACommandByteForByteOverTheTerminal) {
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
    const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    // Without raw mode the terminal would act on control bytes itself: a 04 from the device would
    // be taken as end of file and not delivered.
    cfmakeraw(&t);
    cfsetspeed(&t, B19200);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
    const auto send = [fd](const QByteArray& b) {
        ASSERT_EQ(::write(fd, b.constData(), static_cast<size_t>(b.size())), b.size());
    };
    send(wire_packets().cfv);
    EXPECT_EQ(read_exactly(fd, 1), bytes("\x06", 1));
    send(bytes("\x04", 1));
    EXPECT_EQ(read_exactly(fd, 1), bytes("\x06", 1));
    send(bytes("\x05", 1));
    // Block number 01 and FE add up to FF, 03 00 is the length of DOK with the low byte first, and
    // the letters sum to 44 + 4F + 4B = DE hex. The literal is split before DOK because the D
    // would otherwise be read as part of the hex escape.
    EXPECT_EQ(read_exactly(fd, 10), bytes("\x01\x01\xFE\x03\x00"
                                          "DOK\xDE\x00",
                                          10));
    // The exchange goes on in single bytes: the first 06 is answered with 04, the second with 05.
    send(bytes("\x06", 1));
    EXPECT_EQ(read_exactly(fd, 1), bytes("\x04", 1));
    send(bytes("\x06", 1));
    EXPECT_EQ(read_exactly(fd, 1), bytes("\x05", 1));
    ::close(fd);
}

TEST_F(SimProgramTest, ServesThePcLinkThroughTheProgramsOwnSerialPortAndStopsCleanly) {
    QtEventPump pump;
    SystemClock clock;
    QtOneShotTimer tim_out;
    QtSerialPort port(pump, settings_dir.path() + QLatin1Char('/'));
    LinkFlags flags;
    Settings settings;
    settings.PORT = 2; // COM3
    settings.SPEED = 6;
    testing::RecordingLinkView view;
    testing::RecordingDialogs dialogs;
    testing::RecordingMonitor monitor;
    testing::RecordingPcLinkView bench;
    SerialChannel channel(LinkContext{port, pump, clock, tim_out, flags, settings, view, dialogs});
    // Set once the channel exists, since the handler calls into it whenever the timer fires.
    tim_out.set_handler([&channel] { channel.tim_out_Timer(); });

    ASSERT_TRUE(channel.init_port(0)) << dialogs.messages().join("\n").toStdString();
    QByteArray answer;
    ASSERT_TRUE(send_command(channel, bench, wire_packets().cff, answer));
    ASSERT_TRUE(file_request(channel, bench, monitor, local_dir.filePath("KORINTE.$$$"),
                             FileRequest::kRff, "S1:", {}, "*.*"));
    ASSERT_EQ(bench.file_list.size(), 1);
    // The name is padded by bytes, so three full-width characters are followed by three spaces:
    // two of padding and one separator.
    EXPECT_TRUE(bench.file_list[0].text.startsWith(QString::fromUtf8("予定表   TXT")));

    const QString uploaded = local_dir.filePath("up.txt");
    ASSERT_TRUE(upload_file(channel, bench, monitor,
                            "S1:", to_cp932(QString::fromUtf8("予定表.TXT")).value(), uploaded));
    QFile up(uploaded);
    ASSERT_TRUE(up.open(QIODevice::ReadOnly));
    EXPECT_EQ(up.readAll(), schedule);

    const QString local = local_dir.filePath("new.bin");
    QFile out(local);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Because 7 is odd, i * 7 runs through all 256 byte values before repeating, so the data
    // includes the control bytes the link itself uses.
    QByteArray data(3000, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    out.write(data);
    out.close();
    ASSERT_TRUE(download_file(channel, bench, monitor, local, "S1:"));
    // The program runs with --in-place, so the download shows up in the device folder, under the
    // upper-case device name.
    QFile stored(device_dir.filePath("S1/NEW.BIN"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), data);
    channel.close_port();

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    // A normal exit with code 0 means the program handled the termination signal and was not
    // killed by it.
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    // There was no link before the program started, so none may be left behind.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

// The port was linked somewhere before the sim came; while the line is down and after the sim
// ends, COM3 must never fall back to the platform's default device.
class SimProgramOverAnEarlierLink : public SimProgramTest {
protected:
    void before_start() override {
        ASSERT_TRUE(QDir(settings_dir.path()).mkpath("dosdevices"));
        earlier = settings_dir.filePath("no-such-port");
        // The target does not exist on purpose: the link dangles, and the program still has to
        // remember it and put it back.
        ASSERT_EQ(
            ::symlink(QFile::encodeName(earlier).constData(),
                      QFile::encodeName(settings_dir.filePath("dosdevices/com3")).constData()),
            0);
    }
    QString earlier;
};

TEST_F(SimProgramOverAnEarlierLink, ADroppedLineLeavesTheLinkOnAMissingPathAndTheEndRestoresIt) {
    // Noted before the drop, to tell the later target from the terminal.
    const QString pty = QFileInfo(link).symLinkTarget();
    sim.write("drop\n");
    QByteArray said;
    while (!said.contains("line dropped") && sim.waitForReadyRead(5000))
        said += sim.readAllStandardError();
    ASSERT_TRUE(said.contains("line dropped")) << said.toStdString();
    // The link changes just after the message; it is never missing meanwhile.
    QElapsedTimer waited;
    waited.start();
    // Polls for up to two seconds. A link that was removed and then created again, not replaced in
    // one step, could be caught missing by the check inside.
    while (QFileInfo(link).symLinkTarget() == pty && waited.elapsed() < 2000) {
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        QThread::msleep(1);
    }
    // A new QFileInfo is needed for each look, as an existing one may return cached details.
    const QFileInfo during(link);
    EXPECT_TRUE(during.isSymLink());
    EXPECT_NE(during.symLinkTarget(), pty);
    // The link has to point to a path that does not exist, so that opening COM3 fails while the
    // line is down.
    EXPECT_FALSE(QFileInfo::exists(during.symLinkTarget()));

    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), earlier);
}

} // namespace
} // namespace korinte
